/*
 * Runs one item store through opening, adding, changing, deleting, filtering, reading and packing,
 * and checks what each leaves behind. Most tests open a book in store_, call Record() so that
 * events_ holds just what follows, act once, and compare the events, the current item and the
 * keys. Refusals come in two forms: a warning event that lets the call return, or an exception,
 * which the tests compare by type and number or by its text. Failing or nearly full files are
 * simulated by swapping the file system for the length of a scope. The last test checks the
 * message texts without a store.
 */
#include <filesystem>
#include <limits>

#include "tests/store/StoreFixture.h"

namespace lumbrel {
namespace {

using testing::BookBytes;
using testing::kExampleBook;
using testing::StoreErrorOf;

class Engine : public testing::StoreTest {
 protected:
  // Opens a new book holding the given keys, each with its key as data.
  void OpenWith(std::initializer_list<const char*> keys) {
    // The adds below need a book without these keys. A test that calls this more than once
    // therefore closes the store and removes the file first, or the second round would meet
    // duplicates.
    store_.SetFileName(Book());
    for (const char* key : keys) {
      Add(key, key);
    }
  }
};

TEST_F(Engine, FindingAKeyInAnyLetterCaseMakesItsItemCurrent) {
  OpenBook(kExampleBook);
  Record();
  EXPECT_TRUE(store_.FindKey("bOB"));
  EXPECT_EQ(events_, (std::vector<std::string>{"OnNavigate", "OnFound"}));
  EXPECT_EQ(store_.ItemIndex(), 1);
  EXPECT_EQ(store_.CurrentKey(), "Bob");
  EXPECT_EQ(store_.ItemSize(), 2);
  // The block holds a zero byte, so the expected string is given its length; a bare literal would
  // end after "c".
  EXPECT_EQ(Data(), std::string("c\0", 2));

  // Starts the event list afresh; without it the two events of the successful search would still
  // be in it. A search that finds nothing must be silent and leave Bob current.
  Record();
  EXPECT_FALSE(store_.FindKey("Cy"));
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(store_.CurrentKey(), "Bob");
}

TEST_F(Engine, AKeyAlreadyPresentInAnyLetterCaseIsRefusedAndNothingChanges) {
  OpenBook(kExampleBook);
  for (const char* key : {"Ann", "ANN", "aNn", "bob"}) {
    try {
      Add(key, "new data");
      ADD_FAILURE() << key << " was added";
    } catch (const EStoreIndexError& error) {
      EXPECT_EQ(error.Number(), 12);
      EXPECT_EQ(error.Message(), "Duplicate keys are not allowed");
    }
    EXPECT_EQ(store_.ItemCount(), 2) << key;
  }
  EXPECT_EQ(Keys(), (std::vector<std::string>{"Ann", "Bob"}));
  EXPECT_TRUE(folder_.WorkFiles().empty()) << "nothing was copied for the refused adds";
  ASSERT_TRUE(store_.FindKey("ann"));
  EXPECT_EQ(Data(), std::string("ab\0", 3));
}

TEST_F(Engine, AnEmptyKeyOrOneWithAZeroByteIsRefused) {
  OpenWith({"Ann"});
  // The explicit length 5 keeps the zero byte inside the key. Without it the string would be just
  // "Jo", which can be stored.
  for (const std::string& key : {std::string(), std::string("Jo\0hn", 5)}) {
    try {
      Add(key, "data");
      ADD_FAILURE() << "an unstorable key was added";
    } catch (const EStoreIndexError& error) {
      EXPECT_EQ(error.Message(), "An item's key cannot be empty or contain a zero byte");
    }
  }
  EXPECT_EQ(Keys(), (std::vector<std::string>{"Ann"}));
}

TEST_F(Engine, EveryItemIsReadInKeyOrderWhereverItsBlockLiesAndTheCurrentOneStays) {
  // Big's block is larger than one read; the others lie after it, out of key order.
  const std::string big(1536 * 1024, 'x');
  // The offset where the small blocks begin: "bob\0" at b, "ann\0" at b + 4 and "cy\0" at b + 8,
  // 11 bytes in all. File order is thus Big, Bob, Ann, Cy, while key order is Ann, Big, Bob, Cy.
  const std::int32_t b = static_cast<std::int32_t>(big.size());
  OpenBook(BookBytes(big + std::string("bob\0ann\0cy\0", 11),
                     {{"Cy", b + 8, 3}, {"Bob", b, 4}, {"Big", 0, b}, {"Ann", b + 4, 4}}));
  ASSERT_TRUE(store_.FindKey("Bob"));
  // Recording starts after the search, whose own events would otherwise hide whether the walk over
  // the items raises any.
  Record();
  std::vector<std::string> read;
  store_.ForEachItem([&](int position, std::span<const char> data) {
    read.push_back(std::to_string(position) + " " + std::string(data.begin(), data.end()));
  });
  EXPECT_EQ(read, (std::vector<std::string>{std::string("0 ann\0", 6), "1 " + big,
                                            std::string("2 bob\0", 6), std::string("3 cy\0", 5)}));
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(store_.CurrentKey(), "Bob");
  EXPECT_EQ(Data(), std::string("bob\0", 4));

  OpenBook(BookBytes("ab", {{"Bob", 1, 5}, {"Ann", 0, 2}}), "damaged.rir");  // Bob's lies outside
  // Ann's block is whole, but Bob's would run from 1 to 6 in two bytes of data. The callback does
  // nothing, so the error comes from the store's own range check.
  EXPECT_EQ(StoreErrorOf([&] { store_.ForEachItem([](int, std::span<const char>) {}); }),
            "EStoreIndexError 2");
}

TEST_F(Engine, AKeyIsCutTo255Characters) {
  OpenWith({});
  const std::string longName(300, 'n');
  Add(longName, "data");
  EXPECT_EQ(store_.CurrentKey(), longName.substr(0, 255));
  // The key searched for is 300 characters and the stored one 255, so a search has to cut its key
  // as an add does.
  EXPECT_TRUE(store_.FindKey(longName));
  // This key has 256 characters and differs from the stored one only in the last. The cut drops
  // the "x", which leaves an equal key and so the duplicate error.
  EXPECT_EQ(StoreErrorOf([&] { Add(longName.substr(0, 255) + "x", "other"); }),
            "EStoreIndexError 12");
}

TEST_F(Engine, AnAddedItemBecomesCurrentAtItsPlaceInKeyOrder) {
  OpenWith({"Ann", "Cy"});
  Record();
  Add("bob", "Bob's data");
  EXPECT_EQ(events_, (std::vector<std::string>{"OnAdded", "OnNavigate"}));
  EXPECT_EQ(store_.ItemIndex(), 1);
  // Letter case does not count for the order: by byte values "bob" would stand after "Cy", but it
  // belongs between the two.
  EXPECT_EQ(store_.CurrentKey(), "bob");
  EXPECT_EQ(store_.ItemSize(), 10);
  EXPECT_EQ(store_.ItemCount(), 3);
  EXPECT_EQ(Data(), "Bob's data");
  EXPECT_EQ(Keys(), (std::vector<std::string>{"Ann", "bob", "Cy"}));
}

// An import's people added in one go: each where an add would put it, the last one current;
// a key the book has, two equal keys or an empty one change nothing, copying nothing either.
TEST_F(Engine, ItemsAddedTogetherStandInKeyOrderAndTheLastBecomesCurrent) {
  OpenBook(kExampleBook);
  auto item = [](const std::string& key) {
    return TItemStore::TNewItem{key, std::vector<std::uint8_t>(key.begin(), key.end())};
  };
  const struct {
    std::vector<TItemStore::TNewItem> items;
    const char* error;
  } refused[] = {
      {{item("Dan"), item("ANN")}, "EStoreIndexError 12"},
      {{item("Dan"), item("Eve"), item("dan")}, "EStoreIndexError 12"},
      {{item("Dan"), item("")}, "EStoreIndexError 17"},
  };
  // Each list begins with "Dan", which could be added by itself. Checking the items one at a time
  // while adding them would leave Dan behind, so the whole list has to be checked first.
  for (const auto& c : refused) {
    EXPECT_EQ(StoreErrorOf([&] { store_.AddItems(c.items); }), c.error);
    EXPECT_EQ(Keys(), (std::vector<std::string>{"Ann", "Bob"}));
    EXPECT_TRUE(folder_.WorkFiles().empty());
  }

  Record();
  store_.AddItems(std::vector<TItemStore::TNewItem>{item("Zed"), item("Al"), item("cy")});
  // Three items raise a single pair of events, not one pair for each.
  EXPECT_EQ(events_, (std::vector<std::string>{"OnAdded", "OnNavigate"}));
  EXPECT_EQ(Keys(), (std::vector<std::string>{"Al", "Ann", "Bob", "cy", "Zed"}));
  // "cy" is the last item given, not the last in key order: among Al, Ann, Bob, cy, Zed it has
  // index 3.
  EXPECT_EQ(store_.ItemIndex(), 3);
  EXPECT_EQ(store_.CurrentKey(), "cy");
  EXPECT_EQ(Data(), "cy");
  for (const char* key : {"Al", "Zed"}) {
    ASSERT_TRUE(store_.FindKey(key));
    EXPECT_EQ(Data(), key);
  }
  // The items put in front of Bob moved his index from 1 to 2; his entry must still lead to his
  // old block.
  ASSERT_TRUE(store_.FindKey("Bob"));
  EXPECT_EQ(Data(), std::string("c\0", 2));
  EXPECT_TRUE(store_.Changed());

  store_.SetReadOnly(true);
  // Read-only is answered by a warning instead of an exception, and the call returns with the five
  // items untouched.
  Record();
  store_.AddItems(std::vector<TItemStore::TNewItem>{item("Dan")});
  EXPECT_EQ(events_, (std::vector<std::string>{"WarnReadOnly"}));
  EXPECT_EQ(store_.ItemCount(), 5);
}

// The cases fix which check comes first when a store is both empty and read-only: a change reports
// the missing data, while a delete or an add reports the read-only state.
TEST_F(Engine, AnEmptyOrReadOnlyStoreRefusesWithAWarning) {
  struct Case {
    const char* what;
    bool empty;
    std::function<void()> action;
    const char* warning;
  } cases[] = {
      {"change, empty and read-only", true, [this] { Change("x"); }, "WarnNoData"},
      {"delete, empty and read-only", true, [this] { store_.DeleteItem(); }, "WarnReadOnly"},
      {"add, empty and read-only", true, [this] { Add("Zed", "x"); }, "WarnReadOnly"},
      {"read, empty", true, [this] { Data(); }, "WarnNoData"},
      {"change, read-only", false, [this] { Change("x"); }, "WarnReadOnly"},
      {"delete, read-only", false, [this] { store_.DeleteItem(); }, "WarnReadOnly"},
  };
  for (const Case& c : cases) {
    // The book is closed before its file is removed, since a close can write the book. Opening it
    // again also clears the read-only mark left by the case before.
    store_.SetFileName("");
    std::filesystem::remove(Book());
    OpenWith({});
    if (!c.empty) {
      Add("Ann", "Ann's data");
    }
    // Set only after Ann is in, as an add to a read-only store is refused.
    store_.SetReadOnly(true);
    Record();
    c.action();
    EXPECT_EQ(events_, (std::vector<std::string>{c.warning})) << c.what;
    EXPECT_EQ(store_.ItemCount(), c.empty ? 0 : 1) << c.what;
    if (!c.empty) {
      store_.SetReadOnly(false);
      EXPECT_EQ(Data(), "Ann's data") << c.what;
    }
  }
}

TEST_F(Engine, OpeningAStoreClearsReadOnly) {
  OpenWith({"Ann"});
  store_.SetReadOnly(true);
  store_.SetFileName(Book("other.rir"));
  EXPECT_FALSE(store_.ReadOnly());
}

TEST_F(Engine, DeletingTheOnlyItemLeavesAnEmptyStore) {
  OpenWith({"Ann"});
  Record();
  store_.DeleteItem();
  // With no item left to move to, the warning takes the place of OnNavigate, and OnDeleted still
  // comes last.
  EXPECT_EQ(events_, (std::vector<std::string>{"WarnNoData", "OnDeleted"}));
  EXPECT_EQ(store_.ItemCount(), 0);
  EXPECT_FALSE(store_.FindKey("Ann"));
}

TEST_F(Engine, AfterADeleteThePreviousItemIsCurrentOrTheNewFirstOne) {
  struct Case {
    int deleted;
    int index;
    const char* current;
  } cases[] = {{0, 0, "Bob"}, {1, 0, "Ann"}, {2, 1, "Bob"}};
  // The new index is the deleted one less one, but not below 0: deleting 2 gives 1 (Bob), deleting
  // 1 gives 0 (Ann), and deleting 0 stays at 0, where Bob has moved up.
  for (const Case& c : cases) {
    store_.SetFileName("");
    std::filesystem::remove(Book());
    OpenWith({"Ann", "Bob", "Cy"});
    ASSERT_TRUE(store_.FindKey(std::vector<std::string>{"Ann", "Bob", "Cy"}[c.deleted]));
    Record();
    store_.DeleteItem();
    EXPECT_EQ(events_, (std::vector<std::string>{"OnNavigate", "OnDeleted"}));
    EXPECT_EQ(store_.ItemIndex(), c.index) << "deleted " << c.deleted;
    EXPECT_EQ(store_.CurrentKey(), c.current) << "deleted " << c.deleted;
    EXPECT_EQ(Data(), c.current);
    EXPECT_EQ(store_.ItemCount(), 2);
  }
}

TEST_F(Engine, ChangingAnItemKeepsItsKeyAndPlaceAndAppendsTheNewData) {
  OpenWith({"Ann", "Bob", "Cy"});
  // A longer block, then a shorter one. The one-byte block would fit into the space of the old
  // one, yet it too must be appended.
  for (const std::string& data : {std::string("a much longer block for Bob"), std::string("b")}) {
    ASSERT_TRUE(store_.FindKey("bob"));
    const std::uintmax_t before = WorkFileSize("RIR");
    Record();
    Change(data);
    EXPECT_EQ(events_, (std::vector<std::string>{"OnChanged"}));
    EXPECT_EQ(store_.ItemIndex(), 1);
    EXPECT_EQ(store_.CurrentKey(), "Bob");
    EXPECT_EQ(store_.ItemSize(), static_cast<int>(data.size()));
    // The working file grows by the whole new block, 27 bytes and then 1; the old block stays in
    // it as dead space.
    EXPECT_EQ(WorkFileSize("RIR"), before + data.size());
    EXPECT_EQ(Data(), data);
    store_.SetCacheSize(0);  // and from the file, too
    EXPECT_EQ(Data(), data);
    store_.SetCacheSize(16384);
  }
  EXPECT_EQ(Keys(), (std::vector<std::string>{"Ann", "Bob", "Cy"}));
}

TEST_F(Engine, TheFilterListsOnlyTheKeysThatMatchIt) {
  // Unlike searching, filtering heeds letter case: "smith" lists nothing and "<son" leaves out
  // Sonia. The order of the list still ignores case, which puts Smithers before SmithSmith.
  OpenWith({"Jackson", "Sonia", "Smith", "Smithers", "SmithSmith", "Blacksmith", "Goldsmith"});
  using Keys_ = std::vector<std::string>;
  struct Case {
    const char* filter;
    Keys_ keys;
  } cases[] = {
      {"<son", {"Jackson"}},
      {">", {"Blacksmith", "Goldsmith", "Jackson", "Smith", "Smithers", "SmithSmith", "Sonia"}},
      {"<", {"Blacksmith", "Goldsmith", "Jackson", "Smith", "Smithers", "SmithSmith", "Sonia"}},
      {"", {"Blacksmith", "Goldsmith", "Jackson", "Smith", "Smithers", "SmithSmith", "Sonia"}},
      {"Smith", {"Smith"}},
      {"smith", {}},
      {"<Smith", {"Smith", "SmithSmith"}},
      {"Smith>", {"Smith", "Smithers"}},
      {"<mit>", {"Blacksmith", "Goldsmith", "Smith", "Smithers", "SmithSmith"}},
      {"<smith>", {"Blacksmith", "Goldsmith"}},
  };
  for (const Case& c : cases) {
    store_.SetFilter(c.filter);
    EXPECT_EQ(Keys(), c.keys) << "filter " << c.filter;
  }
}

TEST(KeyFilter, MarkersCountOnlyAtTheirEnds) {
  struct Case {
    const char* key;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"a>b", "a>b", true},   // '>' inside is literal text, but lets anything follow
      {"a>bc", "a>b", true},  //
      {"xa<b", "a<b", true},  // '<' anywhere frees the start; only a leading one is removed
      {"a<b", "<a<b", true},  // the leading '<' goes, the inner one is text
      {"aaa", "aa", false},   // the last occurrence decides: it does not start the key
      {"aaa", "aa>", false}, {"aaa", "<aa", true},
  };
  // In "aaa" the last "aa" starts at index 1. A pattern that ties the start, "aa" or "aa>",
  // therefore fails, while "<aa" asks only that the match end the key, and 1 + 2 is its length.
  for (const Case& c : cases) {
    EXPECT_EQ(KeyMatches(c.key, c.pattern), c.matches) << c.key << " / " << c.pattern;
  }
}

TEST_F(Engine, FillingTheKeyListReportsProgressInTenths) {
  OpenWith({});
  for (int i = 0; i < 25; ++i) {
    Add("key" + std::to_string(100 + i), "data");
  }
  std::vector<int> percents;
  // Attached after the adds, so that only the listing by Keys() below is reported.
  store_.ProgressUpdate = [&](TObject* sender, TPercentage percent, TProgressOrigin kind) {
    EXPECT_EQ(sender, &store_);
    EXPECT_EQ(kind, poFillList);
    percents.push_back(percent);
  };
  EXPECT_EQ(Keys().size(), 25u);
  // For 25 keys the reports stop at 80, with no 90 or 100, and a final 0 sets the display back.
  EXPECT_EQ(percents, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 0}));
}

TEST_F(Engine, ReadsAreServedFromTheCacheAndCounted) {
  OpenBook(kExampleBook);
  ASSERT_TRUE(store_.FindKey("Ann"));
  Data();  // from the file
  Data();  // from the cache
  // One of two reads came from the cache, hence 50 percent.
  EXPECT_EQ(store_.CacheFrequency(), 50);
  // The value passed is not kept: setting the frequency starts the count again. The next read,
  // served from the cache, is then one of one, or 100 percent.
  store_.SetCacheFrequency(77);
  EXPECT_EQ(store_.CacheFrequency(), 0);
  Data();
  EXPECT_EQ(store_.CacheFrequency(), 100);
}

TEST_F(Engine, AfterSwitchingBooksAKeyInBothReadsTheNewBooksData) {
  store_.SetFileName(Book("first.rir"));
  Add("Ann", "first");
  store_.SetFileName(Book("second.rir"));
  Add("Ann", "second");
  store_.SetFileName(Book("first.rir"));
  ASSERT_TRUE(store_.FindKey("Ann"));
  // Ann is item 0 in both books, so a block cached under its key or index and kept over the switch
  // would give "second" here.
  EXPECT_EQ(Data(), "first");
}

TEST_F(Engine, ABlockOutsideTheDataSectionIsReportedNotReadPast) {
  // Data "ab" + 3 bytes; Bob's entry points past the data's end, Cy's before its start, Dan's
  // and Ed's sizes are the largest and a negative int32.
  OpenBook(testing::BookBytes("abXYZ", {{"Ed", 0, -5},
                                        {"Dan", 0, std::numeric_limits<std::int32_t>::max()},
                                        {"Cy", -1, 2},
                                        {"Bob", 4, 5},
                                        {"Ann", 0, 2}}));
  // Finding a key uses the index alone, so a damaged item can still be made current; only reading
  // its block fails.
  for (const char* key : {"Bob", "Cy", "Dan", "Ed"}) {
    ASSERT_TRUE(store_.FindKey(key));
    EXPECT_EQ(store_.ItemSize(), 0) << key << ": no caller is asked for more than the data holds";
    try {
      Data();
      ADD_FAILURE() << key << " was read";
    } catch (const EStoreIndexError& error) {
      EXPECT_EQ(error.Number(), 2);
      EXPECT_EQ(error.Message(), "The file " + Book() + " is not a valid RIR file");
    }
  }
  // Packing has to copy the blocks, so it meets the damaged ones and gives up. The open book must
  // stay usable afterwards, as the read of Ann shows.
  EXPECT_EQ(StoreErrorOf([&] { store_.Pack(); }), "EStoreIndexError 2");
  ASSERT_TRUE(store_.FindKey("Ann"));
  EXPECT_EQ(Data(), "ab");
  EXPECT_TRUE(folder_.WorkFiles().empty()) << "the pack file is gone";
  // New data mends a damaged item.
  ASSERT_TRUE(store_.FindKey("Dan"));
  // A change appends a block and points the entry at it without needing the old one, so it works
  // where a read fails.
  Change("Dan's");
  EXPECT_EQ(store_.ItemSize(), 5);
  EXPECT_EQ(Data(), "Dan's");
}

TEST_F(Engine, ABlockPastTheDataStaysDamagedWhenDataIsAddedAfterIt) {
  // Bob's block (offset 4, size 5) lies past the 5 bytes of data until Cy's block is appended.
  OpenBook(testing::BookBytes("abXYZ", {{"Bob", 4, 5}, {"Ann", 0, 2}}));
  // Bob's block would end at 9. The data grows from 5 to 13 bytes here, so a check against the
  // present size would pass and hand out part of Cy's block as Bob's.
  Add("Cy", "12345678");
  ASSERT_TRUE(store_.FindKey("Bob"));
  EXPECT_EQ(StoreErrorOf([&] { Data(); }), "EStoreIndexError 2");
  EXPECT_EQ(StoreErrorOf([&] { store_.Pack(); }), "EStoreIndexError 2");
}

TEST_F(Engine, DataThatWouldTakeTheDataSectionPast2GiBIsRefused) {
  OpenWith({"Ann"});
  testing::FaultyFileSystem files;
  // The end of the file is reported as two bytes below the largest int32. Two more bytes would
  // reach that limit; the three of "abc" go one past it.
  files.fakeEnd = std::numeric_limits<std::int32_t>::max() - 2;
  {
    ScopedFileSystem seam(files);
    EXPECT_EQ(StoreErrorOf([&] { Add("Bob", "abc"); }), "EStoreIndexError 11");
    ASSERT_TRUE(store_.FindKey("Ann"));
    // The same number 11 as for the add, but a different exception type, so a handler for one does
    // not catch the other.
    EXPECT_EQ(StoreErrorOf([&] { Change("abc"); }), "EStoreFileError 11");
  }
  // The size is checked before writing, so a refused block leaves no bytes behind.
  EXPECT_EQ(files.writes, 0);
  EXPECT_EQ(Keys(), (std::vector<std::string>{"Ann"}));
  EXPECT_EQ(Data(), "Ann");
}

TEST_F(Engine, AFailedWriteOfNewDataChangesNothing) {
  OpenWith({"Ann"});
  testing::FaultyFileSystem files;
  // The first write through this file system fails, which is the one that would append Bob's
  // block.
  files.failWrite = 1;
  ScopedFileSystem seam(files);
  try {
    Add("Bob", "Bob's data");
    ADD_FAILURE() << "the add went through";
  } catch (const EStoreIndexError& error) {
    EXPECT_EQ(error.Message(), "Unable to extend the file " + Book());
  }
  EXPECT_FALSE(store_.FindKey("Bob"));
  EXPECT_EQ(store_.CurrentKey(), "Ann");

  // Counting starts again, so that the first write of the change is the one that fails.
  files.writes = 0;
  EXPECT_EQ(StoreErrorOf([&] { Change("new"); }), "EStoreFileError 11");
  EXPECT_EQ(Data(), "Ann");
  // Still the size of "Ann", not of "new data" half recorded: the entry may be updated only once
  // the block is written.
  EXPECT_EQ(store_.ItemSize(), 3);
}

TEST_F(Engine, AnItemCannotBeAddedToAClosedStore) {
  // A store without a file raises an exception, where an empty or read-only one only warns.
  EXPECT_EQ(StoreErrorOf([&] { Add("Ann", "data"); }), "EStoreFileError 2");
  EXPECT_EQ(store_.ItemCount(), 0);
  try {
    Add("Ann", "data");
  } catch (const EStoreFileError& error) {
    EXPECT_EQ(error.Message(), "The file (none open) is not a valid RIR file");
  }
}

TEST(StoreMessages, TheTextsAreTheStoresOwn) {
  struct Case {
    int number;
    const char* text;
  } cases[] = {
      {1, "Could not find the file F"},
      {2, "The file F is not a valid RIR file"},
      {3, "The drive you are trying to access is not ready"},
      {4, "F is marked as read-only"},
      {5, "No more file handles are available"},
      {6, "The file F seems to be in use by another program"},
      {7, "The drive is full"},
      {8, "Unidentified problem -  F"},
      {9, "Not enough memory to extend the index to F"},
      {10, "Unable to copy F"},
      {11, "Unable to extend the file F"},
      {12, "Duplicate keys are not allowed"},
      {13, "Cannot insert into a sorted list"},
      {14, "The list index is out of bounds"},
      {15, "Could not create a necessary temporary file"},
      {16, "RIR files (*.RIR)|*.RIR|Zir Files (*.*)|*.*"},
  };
  // "F" stands for the file name. Texts that do not mention a file ignore it, and the comparison
  // is exact, down to the two spaces in number 8.
  for (const Case& c : cases) {
    EXPECT_EQ(StoreMessageText(c.number, "F"), c.text) << c.number;
  }
}

}  // namespace
}  // namespace lumbrel
