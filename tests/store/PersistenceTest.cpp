#include <filesystem>

#include "tests/platform/TestFiles.h"
#include "tests/store/StoreFixture.h"
#include "tests/support/CaseName.h"

namespace lumbrel {
namespace {

using testing::BookBytes;
using testing::kExampleBook;
using testing::kStoredExampleBook;
using testing::PermissionsOf;
using testing::ReadBytes;
using testing::ScopedUmask;
using testing::StoredBookBytes;
using testing::StoreErrorOf;
using testing::WriteBytes;

class Persistence : public testing::StoreTest {
 protected:
  // Every item's data, in key order.
  std::vector<std::string> AllData() {
    std::vector<std::string> data;
    for (const std::string& key : Keys()) {
      EXPECT_TRUE(store_.FindKey(key));
      data.push_back(Data());
    }
    return data;
  }
  // How many files this process holds open that no longer have a name.
  static int RemovedFilesHeld() {
    int held = 0;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
      std::error_code error;
      const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
      held += target.ends_with(" (deleted)") ? 1 : 0;
    }
    return held;
  }
  // Notes every progress report as "kind:percent".
  void RecordProgress() {
    progress_.clear();
    store_.ProgressUpdate = [this](TObject*, TPercentage percent, TProgressOrigin kind) {
      progress_.push_back(std::to_string(kind) + ":" + std::to_string(percent));
    };
  }
  static std::vector<std::string> Reports(TProgressOrigin kind, std::vector<int> percents) {
    std::vector<std::string> reports;
    for (int percent : percents) {
      reports.push_back(std::to_string(kind) + ":" + std::to_string(percent));
    }
    return reports;
  }

  std::vector<std::string> progress_;
};

TEST_F(Persistence, ANameThatDoesNotExistCreatesAnEmptyStoreAtOnce) {
  Record();
  store_.SetFileName(Book());
  EXPECT_EQ(events_, (std::vector<std::string>{"OnFileAssigned"}));
  EXPECT_EQ(store_.FileName(), Book());
  EXPECT_EQ(ReadBytes(Book()), std::string(kEmptyStore));
  EXPECT_EQ(store_.ItemCount(), 0);
  EXPECT_EQ(store_.ItemIndex(), 0);
  EXPECT_EQ(store_.CurrentKey(), "");
  EXPECT_EQ(store_.ItemSize(), 0);
}

TEST_F(Persistence, ANameWithoutExtensionGetsRIRAndIsComparedBeforeIt) {
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder_.Path());
  WriteBytes(Book("book.RIR"), kExampleBook);
  Record();
  store_.SetFileName("book");
  EXPECT_EQ(store_.FileName(), Book("book.RIR"));
  EXPECT_EQ(store_.ItemCount(), 2);
  Add("Cy", "c");

  store_.SetFileName("book.RIR");  // the name that is open: nothing happens
  store_.SetFileName(Book("book.RIR"));
  EXPECT_EQ(events_, (std::vector<std::string>{"OnFileAssigned", "OnAdded", "OnNavigate"}));

  store_.SetFileName("book");  // not the same text: closed, written and opened again
  EXPECT_EQ(events_.back(), "OnFileAssigned");
  EXPECT_EQ(store_.ItemCount(), 3);
  EXPECT_NE(ReadBytes(Book("book.RIR")), kExampleBook);
  std::filesystem::current_path(previous);
}

TEST_F(Persistence, AFileThatIsNotAStoreIsRefusedQuietlyAndLeavesNothingBehind) {
  std::string example = kExampleBook;
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"shorter than the magic", "RI"},
      {"RIR and not a zero byte", "RIRX" + example.substr(4)},
      {"magic alone", "RIR" + std::string(1, '\0')},
      {"data length past the end", example.substr(0, 4) + "\x40" + example.substr(5)},
      {"negative data length", example.substr(0, 7) + "\x80" + example.substr(8)},
      {"wrong index magic", example.substr(0, 13) + "DUX" + example.substr(16)},
      {"index length past the end", example.substr(0, 17) + "\x25" + example.substr(18)},
      {"text file", "Ann, Bob\n"},
  };
  for (const Case& c : cases) {
    WriteBytes(Book(), c.bytes);
    Record();
    store_.SetFileName(Book());
    EXPECT_EQ(store_.FileName(), "") << c.what;
    EXPECT_TRUE(events_.empty()) << c.what;
    EXPECT_EQ(store_.LastOpenError(), "The file " + Book() + " is not a valid RIR file") << c.what;
    EXPECT_EQ(store_.ItemCount(), 0) << c.what;
    EXPECT_EQ(ReadBytes(Book()), c.bytes) << c.what;
    EXPECT_TRUE(folder_.WorkFiles().empty()) << c.what;
  }
  store_.SetFileName(Book("other.rir"));
  EXPECT_EQ(store_.LastOpenError(), "") << "a good open clears the message";
}

TEST_F(Persistence, TheExampleBookOpensWithAnnThenBob) {
  OpenBook(kExampleBook);
  EXPECT_EQ(Keys(), (std::vector<std::string>{"Ann", "Bob"}));
  EXPECT_EQ(store_.ItemIndex(), 0);
  EXPECT_EQ(store_.CurrentKey(), "Ann");
  EXPECT_EQ(store_.ItemSize(), 3);
  EXPECT_EQ(Data(), std::string("ab\0", 3));
  EXPECT_EQ(testing::StoreErrorOf([&] { Add("ANN", "x"); }), "EStoreIndexError 12");
}

// A key longer than a key may be (a damaged book) must not make a UTF-8 book a legacy one,
// which the next change would write back so, every other name's letters then wrong.
TEST_F(Persistence, AKeyLongerThanTheLimitLeavesAUtf8BookUtf8) {
  using testing::kAcuteE;
  using testing::Repeated;
  const std::string zoe = "Zo\xC3\xAB";
  OpenBook(StoredBookBytes("ab", {{Repeated(kAcuteE, 150), 1, 1}, {zoe, 0, 1}}));
  EXPECT_EQ(store_.CodePage(), kUtf8CodePage);
  EXPECT_EQ(Keys(), (std::vector<std::string>{Repeated(kAcuteE, 127), zoe}));
  ASSERT_TRUE(store_.FindKey(zoe));
  EXPECT_EQ(Data(), "a");
  Change("c");
  store_.SetFileName("");
  EXPECT_EQ(ReadBytes(Book()),
            StoredBookBytes("abc", {{zoe, 2, 1}, {Repeated(kAcuteE, 127), 1, 1}}));

  // A legacy book keeps the key's first 255 bytes, as it always has (its names read as UTF-8).
  OpenBook(BookBytes("ab", {{std::string(300, 'x'), 1, 1}, {"Zo\xEB", 0, 1}}));
  EXPECT_NE(store_.CodePage(), kUtf8CodePage);
  EXPECT_EQ(Keys(), (std::vector<std::string>{std::string(255, 'x'), zoe}));
}

TEST_F(Persistence, ABookThatNothingChangedIsNotWrittenWhenItCloses) {
  WriteBytes(Book(), kExampleBook);
  Age(Book());
  const auto stamp = std::filesystem::last_write_time(Book());
  store_.SetFileName(Book());
  ASSERT_TRUE(store_.FindKey("Bob"));
  Data();
  store_.SaveIndex();
  store_.Pack();
  EXPECT_TRUE(folder_.WorkFiles().empty()) << "saving the index of an unchanged book";
  store_.SetFileName("");
  EXPECT_EQ(ReadBytes(Book()), kExampleBook);
  EXPECT_EQ(std::filesystem::last_write_time(Book()), stamp);
  EXPECT_TRUE(folder_.WorkFiles().empty());

  // A new store stays the empty store it was created as.
  store_.SetFileName(Book("new.rir"));
  store_.SetFileName("");
  EXPECT_EQ(ReadBytes(Book("new.rir")), std::string(kEmptyStore));

  // A change that is taken back is a change: the book is written, without the end marker.
  store_.SetFileName(Book("new.rir"));
  Add("Ann", "a");
  store_.DeleteItem();
  store_.SetFileName("");
  EXPECT_EQ(ReadBytes(Book("new.rir")),
            testing::Bytes({0x52, 0x49, 0x52, 0x00, 0x01, 0x00, 0x00, 0x00, 0x61, 0x44, 0x55,
                            0x44, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
  store_.SetFileName(Book("new.rir"));
  EXPECT_EQ(store_.FileName(), Book("new.rir"));
  EXPECT_EQ(store_.ItemCount(), 0);

  // Nor is a book written by Commit written again at its close, or its index saved again.
  store_.SetFileName(Book());
  Add("Cy", "c");
  store_.Commit();
  Age(Book());
  const auto committed = std::filesystem::last_write_time(Book());
  RecordProgress();
  store_.SaveIndex();
  EXPECT_TRUE(progress_.empty());
  store_.SetFileName("");
  EXPECT_EQ(std::filesystem::last_write_time(Book()), committed);
}

// Each change is in the book file as soon as Commit returns, and the store stays open on it.
TEST_F(Persistence, CommitWritesEachChangeAtOnceAndTheStoreStaysOpen) {
  struct Case {
    const char* what;
    std::function<void()> change;
    std::string book;
  };
  const Case cases[] = {
      {"add", [this] { Add("Cy", "xy"); },
       StoredBookBytes(std::string("ab\0c\0xy", 7), {{"Cy", 5, 2}, {"Bob", 3, 2}, {"Ann", 0, 3}})},
      {"change",
       [this] {
         ASSERT_TRUE(store_.FindKey("Bob"));
         Change("new");
       },
       StoredBookBytes(std::string("ab\0c\0new", 8), {{"Bob", 5, 3}, {"Ann", 0, 3}})},
      {"delete",
       [this] {
         ASSERT_TRUE(store_.FindKey("Ann"));
         store_.DeleteItem();
       },
       StoredBookBytes(std::string("ab\0c\0", 5), {{"Bob", 3, 2}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenBook(kExampleBook);
    c.change();
    EXPECT_TRUE(store_.Changed());
    EXPECT_EQ(ReadBytes(Book()), kExampleBook) << "nothing before Commit";
    const std::vector<std::string> data = AllData();
    store_.Commit();
    EXPECT_EQ(ReadBytes(Book()), c.book);
    EXPECT_FALSE(store_.Changed());
    EXPECT_FALSE(store_.ChangedOnDisk());
    EXPECT_EQ(store_.FileName(), Book());
    EXPECT_EQ(AllData(), data) << c.what;
    EXPECT_EQ(RemovedFilesHeld(), 0) << c.what << ": the replaced book is let go";
    Add("Dee", "d");  // still open: one more change, written by the close
    store_.SetFileName("");
    store_.SetFileName(Book());
    EXPECT_TRUE(store_.FindKey("Dee"));
    EXPECT_EQ(Data(), "d");
    store_.SetFileName("");
    EXPECT_EQ(BookFolderFiles(), std::vector<std::string>{"book.rir"});
  }
}

// Another program's write is seen through the time stamp; the store reads the book again
// unless it holds a change of its own.
TEST_F(Persistence, ABookChangedOnDiskIsReadAgainUnlessTheStoreHoldsAChange) {
  WriteBytes(Book(), kExampleBook);
  Age(Book());
  store_.SetFileName(Book());
  EXPECT_FALSE(store_.ChangedOnDisk());
  const std::string other = BookBytes("zz", {{"Zed", 0, 2}});
  WriteBytes(Book(), other);
  EXPECT_TRUE(store_.ChangedOnDisk());
  store_.Reload();
  EXPECT_EQ(store_.LastOpenError(), "");
  EXPECT_EQ(Keys(), std::vector<std::string>{"Zed"});
  EXPECT_FALSE(store_.ChangedOnDisk());
  EXPECT_TRUE(folder_.WorkFiles().empty()) << "nothing changed: no working files";

  Age(Book());
  store_.Reload();  // no change, no stamp mismatch: the same book again
  Add("Cy", "c");
  WriteBytes(Book(), kExampleBook);
  store_.Reload();
  EXPECT_EQ(Keys(), (std::vector<std::string>{"Cy", "Zed"})) << "its own change is kept";

  // Its write then goes beside the book, which keeps the other program's version, and the user
  // can be told where.
  std::vector<std::string> written;
  store_.AfterWrittenBeside = [&](TObject*, const std::string& name) { written.push_back(name); };
  store_.Commit();
  EXPECT_EQ(written, std::vector<std::string>{Book("1.book.rir")});
  EXPECT_EQ(ReadBytes(Book()), kExampleBook);
  EXPECT_EQ(ReadBytes(Book("1.book.rir")),
            StoredBookBytes(std::string("zzc", 3), {{"Zed", 0, 2}, {"Cy", 2, 1}}));
  EXPECT_TRUE(store_.ChangedOnDisk());
  store_.Reload();
  EXPECT_EQ(Keys(), (std::vector<std::string>{"Ann", "Bob"}));
  store_.SetFileName("");
  store_.AfterWrittenBeside = nullptr;
}

TEST_F(Persistence, ANewBookIsPrivateToItsOwnerAndARewrittenOneKeepsItsPermissions) {
  namespace fs = std::filesystem;
  {
    ScopedUmask mask(022);
    store_.SetFileName(Book());
    EXPECT_EQ(PermissionsOf(Book()), 0600u);
    Add("Ann", "a");
    store_.SetFileName("");
    EXPECT_EQ(PermissionsOf(Book()), 0600u);
  }
  OpenBook(kExampleBook);
  fs::permissions(Book(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  Add("Cy", "c");
  store_.SetFileName("");
  EXPECT_EQ(fs::status(Book()).permissions() & fs::perms::mask,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(Persistence, ItemsAddedInAnyOrderAreWrittenGreatestKeyFirst) {
  store_.SetFileName(Book());
  Add("Bob", std::string("c\0", 2));
  Add("Ann", std::string("ab\0", 3));
  store_.SaveIndex();
  store_.Pack();
  store_.SetFileName("");
  EXPECT_EQ(ReadBytes(Book()), kStoredExampleBook);
}

TEST_F(Persistence, AfterSaveIndexAndPackTheClosedBookHoldsThePackedOffsets) {
  store_.SetFileName(Book());
  Add("Cy", "cc");
  Add("Ann", "aaaa");
  Add("Bob", "b");
  ASSERT_TRUE(store_.FindKey("Ann"));
  Change("AAAAAA");  // leaves 4 dead bytes
  store_.SaveIndex();
  store_.Pack();
  EXPECT_EQ(store_.CurrentKey(), "Ann") << "Pack keeps the current item";
  store_.SetFileName("");
  EXPECT_EQ(ReadBytes(Book()),
            StoredBookBytes("AAAAAAbcc", {{"Cy", 7, 2}, {"Bob", 6, 1}, {"Ann", 0, 6}}));
}

TEST_F(Persistence, PackingAThousandItemsReportsTenthsAndKeepsOnlyLiveData) {
  store_.SetFileName(Book());
  std::size_t live = 0;
  for (int i = 0; i < 1000; ++i) {
    std::string data(10 + i % 50, static_cast<char>('a' + i % 26));
    Add("name " + std::to_string(10000 + i), data);
    if (i % 3 == 0) {
      Change(data + "+");
      data += "+";
    }
    live += data.size();
  }
  RecordProgress();
  store_.Pack();
  EXPECT_EQ(progress_, Reports(poPack, {10, 20, 30, 40, 50, 60, 70, 80, 90, 0}));
  EXPECT_EQ(WorkFileSize("RIR"), live);
  ASSERT_TRUE(store_.FindKey("name 10999"));
  store_.SetCacheSize(0);
  EXPECT_EQ(Data(), std::string(10 + 999 % 50, static_cast<char>('a' + 999 % 26)) + "+");
  ASSERT_TRUE(store_.FindKey("name 10001"));
  EXPECT_EQ(Data(), std::string(11, 'b'));
}

TEST_F(Persistence, OpeningSavingAndClosingReportProgressInTenths) {
  std::vector<testing::BookEntry> entries;
  for (int i = 24; i >= 0; --i) {
    entries.push_back({"key " + std::to_string(100 + i), 0, 0});
  }
  WriteBytes(Book(), BookBytes("", entries));
  RecordProgress();
  store_.SetFileName(Book());
  EXPECT_EQ(progress_, Reports(poOpen, {10, 20, 30, 40, 50, 60, 70, 80, 0}));
  Change("changed");  // so that there is an index to save, and the close writes the book
  RecordProgress();
  store_.SaveIndex();
  EXPECT_EQ(progress_, Reports(poSaveIndex, {0, 10, 20, 30, 40, 50, 60, 70, 80, 0}));
  RecordProgress();
  store_.SetFileName("");
  EXPECT_EQ(progress_, Reports(poClose, {0, 10, 20, 30, 40, 50, 60, 70, 80, 0, 0}));
}

TEST_F(Persistence, SavingAnEmptyIndexWritesFourBytesAndAnEmptiedBookStillOpens) {
  store_.SetFileName(Book());
  Add("Ann", "data");
  store_.DeleteItem();
  store_.SaveIndex();
  EXPECT_EQ(WorkFileSize("DUD"), 4u);
  store_.Pack();
  store_.SetFileName("");
  EXPECT_EQ(ReadBytes(Book()), BookBytes("", {}));
  EXPECT_EQ(ReadBytes(Book()).size(), 20u);
  store_.SetFileName(Book());
  EXPECT_EQ(store_.FileName(), Book());
  EXPECT_EQ(store_.ItemCount(), 0);
}

// Until its first change a store reads the book itself, holding no lock on it; the change moves
// the data into a pair of working files, which the store holds.
TEST_F(Persistence, AStoreMakesItsWorkingFilesAtItsFirstChangeAndRemovesThemAtItsClose) {
  OpenBook(kExampleBook);
  ASSERT_TRUE(store_.FindKey("Bob"));
  EXPECT_EQ(Data(), std::string("c\0", 2));
  EXPECT_TRUE(folder_.WorkFiles().empty());
  TFile writer;
  ASSERT_EQ(writer.Open(Book(), OpenMode::kReadWrite), 0) << "the book is not held";
  writer.Close();

  Add("Cy", "xy");
  std::vector<std::string> files = folder_.WorkFiles();
  ASSERT_EQ(files.size(), 2u);
  const std::string& index = files[0];
  const std::string& data = files[1];
  EXPECT_EQ(data.substr(0, 3), "RIR");
  EXPECT_EQ(index, "DUD" + data.substr(3));
  EXPECT_EQ(ReadBytes(folder_.WorkFolder() + data), kExampleBook.substr(8, 5) + "xy");
  store_.SaveIndex();
  EXPECT_EQ(
      ReadBytes(folder_.WorkFolder() + index),
      StoredBookBytes(std::string("ab\0c\0xy", 7), {{"Cy", 5, 2}, {"Bob", 3, 2}, {"Ann", 0, 3}})
          .substr(23));
  TFile intruder;
  EXPECT_EQ(intruder.Open(folder_.WorkFolder() + data, OpenMode::kRead), kAccessDenied);

  store_.SetFileName("");
  EXPECT_TRUE(folder_.WorkFiles().empty());
  EXPECT_EQ(BookFolderFiles(), (std::vector<std::string>{"book.rir"}));
}

TEST_F(Persistence, AnIndexOutOfOrderOnDiskIsSortedAndKeepsEveryEntry) {
  OpenBook(BookBytes("AnnBobCyDanEd",
                     {{"Cy", 6, 2}, {"Ann", 0, 3}, {"Ed", 11, 2}, {"Bob", 3, 3}, {"Dan", 8, 3}}));
  EXPECT_EQ(Keys(), (std::vector<std::string>{"Ann", "Bob", "Cy", "Dan", "Ed"}));
  for (const char* key : {"Ann", "Bob", "Cy", "Dan", "Ed"}) {
    ASSERT_TRUE(store_.FindKey(key)) << key;
    EXPECT_EQ(Data(), key);
  }
  // Once changed, the book is written in the order a store writes.
  Change("Ed");
  store_.SetFileName("");
  EXPECT_EQ(
      ReadBytes(Book()),
      StoredBookBytes("AnnBobCyDanEdEd",
                      {{"Ed", 13, 2}, {"Dan", 8, 3}, {"Cy", 6, 2}, {"Bob", 3, 3}, {"Ann", 0, 3}}));
}

// Keys that compare equal can reach a book made under another locale or by another program.
// Each entry stays listed, found by its own spelling and read with its own data, also once its
// neighbour's data is cached, and all of them survive packing and closing.
TEST_F(Persistence, EqualKeysInALoadedBookEachKeepTheirOwnEntry) {
  struct Case {
    const char* what;
    const char* locale;
    std::vector<testing::BookEntry> entries;  // in file order; data "ab" then "WXYZ"
    std::vector<std::string> keys;            // as listed; the first owns "ab"
  } cases[] = {
      {"letter case", "en_US", {{"ANN", 2, 4}, {"Ann", 0, 2}}, {"Ann", "ANN"}},
      {"a Danish aa",
       "da_DK",
       {{"\xc5se", 2, 4}, {"Aase", 0, 2}},
       {"Aase", "\u00c5se"}},  // a book in code page 1252
      {"out of order",
       "en_US",
       {{"Ann", 0, 2}, {"Bob", 6, 1}, {"ANN", 2, 4}},
       {"Ann", "ANN", "Bob"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetCollationLocale(c.locale);
    OpenBook(BookBytes("abWXYZc", c.entries));
    EXPECT_EQ(Keys(), c.keys);
    for (int pass = 0; pass < 2; ++pass) {  // from the file, then from the cache
      for (std::size_t i = 0; i < 2; ++i) {
        ASSERT_TRUE(store_.FindKey(c.keys[i]));
        EXPECT_EQ(store_.CurrentKey(), c.keys[i]);
        EXPECT_EQ(Data(), i == 0 ? "ab" : "WXYZ") << c.keys[i] << " pass " << pass;
      }
    }
    store_.SaveIndex();
    store_.Pack();
    store_.SetFileName("");
    store_.SetFileName(Book());
    EXPECT_EQ(Keys(), c.keys);
    for (std::size_t i = 0; i < 2; ++i) {
      ASSERT_TRUE(store_.FindKey(c.keys[i]));
      EXPECT_EQ(Data(), i == 0 ? "ab" : "WXYZ") << c.keys[i] << " reopened";
    }
    store_.SetFileName("");
  }
}

// A book whose index section ends inside its last entry: the entry stays when its key is whole
// (what is cut of its fields reads as zeros) and the book is written back with the entry whole;
// when the key itself is cut, the book is refused and left as it was.
TEST_F(Persistence, AnIndexEntryCutByTheSectionsEndIsKeptOrTheBookRefused) {
  const std::string whole = BookBytes("abc", {{"Bob", 2, 1}, {"Ann", 0, 2}});
  auto cut = [&](std::size_t bytes) {
    std::string book = whole.substr(0, whole.size() - bytes);
    PutInt32(book.data() + 8 + 3 + 4, static_cast<std::int32_t>(book.size() - 8 - 3 - 8));
    return book;
  };
  // Ann's entry is 16 bytes: "Ann", its end, offset 0, size 2, reserved.
  WriteBytes(Book(), cut(8));  // size and reserved word gone: Ann's size reads as 0
  store_.SetFileName(Book());
  ASSERT_EQ(store_.LastOpenError(), "");
  EXPECT_EQ(Keys(), (std::vector<std::string>{"Ann", "Bob"}));
  Add("Cy", "");  // so that the close writes the book
  store_.SetFileName("");
  EXPECT_EQ(ReadBytes(Book()),
            StoredBookBytes("abc", {{"Cy", 3, 0}, {"Bob", 2, 1}, {"Ann", 0, 0}}));

  for (std::size_t bytes : {14, 16 - 1}) {  // into the key; all but its first letter
    SCOPED_TRACE(bytes);
    WriteBytes(Book(), cut(bytes));
    store_.SetFileName(Book());
    EXPECT_EQ(store_.FileName(), "");
    EXPECT_EQ(store_.LastOpenError(), "The file " + Book() + " is not a valid RIR file");
    EXPECT_EQ(ReadBytes(Book()), cut(bytes));
    EXPECT_TRUE(folder_.WorkFiles().empty());
  }
}

TEST_F(Persistence, ABookWithTheLongestNamesIsWritten) {
  for (std::size_t length : {200, 250, 255}) {
    const std::string name = std::string(length - 4, 'b') + ".rir";
    store_.SetFileName(Book(name));
    Add("Cy", "c");
    store_.SetFileName("");
    EXPECT_EQ(store_.LastOpenError(), "") << length;
    EXPECT_EQ(ReadBytes(Book(name)), StoredBookBytes("c", {{"Cy", 0, 1}})) << length;
    std::filesystem::remove(Book(name));
  }
  EXPECT_EQ(BookFolderFiles(), std::vector<std::string>{});
}

// A book kept through a symbolic link (in a synced folder, say) goes on receiving the changes;
// one with other names (hard links) is refused, since writing it would split it from them.
TEST_F(Persistence, ALinkedBookIsWrittenThroughItsLinkOrRefused) {
  WriteBytes(Book("real.rir"), kExampleBook);
  std::filesystem::create_symlink("real.rir", Book("link.rir"));
  store_.SetFileName(Book("link.rir"));
  Add("Cy", "c");
  store_.SetFileName("");
  EXPECT_EQ(store_.LastOpenError(), "");
  EXPECT_TRUE(std::filesystem::is_symlink(Book("link.rir")));
  EXPECT_NE(ReadBytes(Book("real.rir")).find("Cy"), std::string::npos);
  {
    TStoreEditor editor(Book("link.rir"), false);
    editor.Add("Dan", {'d'});
    editor.Commit();
  }
  EXPECT_TRUE(std::filesystem::is_symlink(Book("link.rir")));
  EXPECT_NE(ReadBytes(Book("real.rir")).find("Dan"), std::string::npos);

  std::filesystem::create_hard_link(Book("real.rir"), Book("other.rir"));
  const std::string before = ReadBytes(Book("real.rir"));
  store_.SetFileName(Book("real.rir"));
  EXPECT_EQ(store_.FileName(), "");
  EXPECT_EQ(store_.LastOpenError(), "The file " + Book("real.rir") +
                                        " has other names (hard links); open a copy of it instead");
  EXPECT_EQ(StoreErrorOf([&] { TStoreEditor editor(Book("other.rir"), false); }),
            "EStoreFileError 18");
  EXPECT_EQ(ReadBytes(Book("real.rir")), before);
  EXPECT_TRUE(folder_.WorkFiles().empty());
}

TEST_F(Persistence, ABookTouchedWhileOpenIsSavedBesideItAndLeftAlone) {
  // Each book is aged before it is opened, so that the touch below shows in its time stamp.
  WriteBytes(Book(), kExampleBook);
  Age(Book());
  store_.SetFileName(Book());
  Add("Cy", "c");
  const std::string touched = BookBytes("zz", {{"Zed", 0, 2}});
  WriteBytes(Book(), touched);
  store_.SetFileName("");
  EXPECT_EQ(ReadBytes(Book()), touched);
  const std::string saved = ReadBytes(Book("1.book.rir"));
  EXPECT_EQ(saved, StoredBookBytes(std::string("ab\0c\0c", 6),
                                   {{"Cy", 5, 1}, {"Bob", 3, 2}, {"Ann", 0, 3}}));

  // Again, with "1.book.rir" taken: "1." goes in front once more.
  Age(Book());
  store_.SetFileName(Book());
  ASSERT_EQ(store_.ItemCount(), 1);
  Add("Dy", "d");
  WriteBytes(Book(), kExampleBook);
  store_.SetFileName("");
  EXPECT_EQ(ReadBytes(Book("1.1.book.rir")), StoredBookBytes("zzd", {{"Zed", 0, 2}, {"Dy", 2, 1}}));
  EXPECT_EQ(ReadBytes(Book("1.book.rir")), saved);
  EXPECT_EQ(BookFolderFiles(),
            (std::vector<std::string>{"1.1.book.rir", "1.book.rir", "book.rir"}));
}

TEST_F(Persistence, ATouchedBookIsOverwrittenWhenTheHandlerAgrees) {
  WriteBytes(Book(), kExampleBook);
  Age(Book());
  store_.SetFileName(Book());
  int asked = 0;
  store_.BeforeOverWrite = [&](TObject* sender, bool& ok) {
    EXPECT_EQ(sender, &store_);
    EXPECT_FALSE(ok);
    ++asked;
    ok = true;
  };
  Add("Cy", "c");
  WriteBytes(Book(), "changed elsewhere");
  store_.SetFileName("");
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(ReadBytes(Book()), StoredBookBytes(std::string("ab\0c\0c", 6),
                                               {{"Cy", 5, 1}, {"Bob", 3, 2}, {"Ann", 0, 3}}));
  EXPECT_EQ(BookFolderFiles(), (std::vector<std::string>{"book.rir"}));
}

TEST_F(Persistence, DestroyingAStoreWritesItsBook) {
  {
    TItemStore store;
    store.SetFileName(Book());
    store.AddItem("data", 4, "Ann");
  }
  EXPECT_EQ(ReadBytes(Book()), StoredBookBytes("data", {{"Ann", 0, 4}}));
  EXPECT_TRUE(folder_.WorkFiles().empty());
}

TEST_F(Persistence, AFailedOpenSaysWhyAndLeavesNoWorkingFiles) {
  struct Case {
    const char* failing;  // the file whose opening fails
    int cause;
    std::string message;
  } cases[] = {
      {"book", kNotFound, "Could not find the file " + Book()},
      {"book", kPathNotFound, "The drive you are trying to access is not ready"},
      {"book", kTooManyOpenFiles, "No more file handles are available"},
      {"book", kAccessDenied, "The file " + Book() + " seems to be in use by another program"},
      {"book", EISDIR, "The file " + Book() + " is not a valid RIR file (Is a directory)"},
      {"book", EXDEV, "Unable to copy " + Book() + " (Invalid cross-device link)"},
  };
  WriteBytes(Book(), kExampleBook);
  for (const Case& c : cases) {
    testing::FaultyFileSystem files;
    files.failOpen = c.failing;
    files.openCause = c.cause;
    ScopedFileSystem seam(files);
    Record();
    store_.SetFileName(Book());
    EXPECT_EQ(store_.FileName(), "") << c.failing;
    EXPECT_EQ(store_.LastOpenError(), c.message);
    EXPECT_TRUE(events_.empty());
    EXPECT_TRUE(folder_.WorkFiles().empty()) << c.failing;
  }
  EXPECT_EQ(ReadBytes(Book()), kExampleBook);
}

// The working files are made at the first change; when they cannot be, the change is refused
// and nothing is left behind.
TEST_F(Persistence, AFailedFirstChangeSaysWhyAndChangesNothing) {
  struct Case {
    const char* failing;  // the working file whose opening fails
    int cause;
    std::string message;
  } cases[] = {
      {"RIR", kDriveFull, "The drive is full"},
      {"DUD", 22, "Unidentified problem -  -22 (Invalid argument: " + Book() + ")"},
      {"DUD", kDeviceError,
       "The drive you are trying to access is not ready (Input/output error: " + Book() + ")"},
      {"RIR", ENAMETOOLONG, "Could not find the file " + Book() + " (File name too long)"},
  };
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"add", [this] { Add("Cy", "c"); }},
      {"change", [this] { Change("new"); }},
      {"delete", [this] { store_.DeleteItem(); }},
  };
  OpenBook(kExampleBook);
  for (const Case& c : cases) {
    for (const auto& [what, change] : changes) {
      testing::FaultyFileSystem files;
      files.failOpen = c.failing;
      files.openCause = c.cause;
      ScopedFileSystem seam(files);
      ASSERT_TRUE(store_.FindKey("Ann"));
      try {
        change();
        ADD_FAILURE() << what << " worked";
      } catch (const EStoreFileError& error) {
        EXPECT_EQ(error.Message(), c.message) << what;
      }
      EXPECT_EQ(Keys(), (std::vector<std::string>{"Ann", "Bob"})) << what;
      EXPECT_EQ(Data(), std::string("ab\0", 3)) << what;
      EXPECT_FALSE(store_.Changed()) << what;
      EXPECT_TRUE(folder_.WorkFiles().empty()) << c.failing << " " << what;
    }
  }
  Add("Cy", "c");
  store_.SetFileName("");
  EXPECT_EQ(ReadBytes(Book()), StoredBookBytes(std::string("ab\0c\0c", 6),
                                               {{"Cy", 5, 1}, {"Bob", 3, 2}, {"Ann", 0, 3}}));
}

// Every write of a close, and the final rename, is made to fail in turn: each time the old
// book must stay exactly as it was and no half-written file may be left beside it.
TEST_F(Persistence, AFailedCloseLeavesTheOldBookWhole) {
  struct Fault {
    int writeCause;  // 0: the write is short
    const char* message;
  } faults[] = {{kDriveFull, "The drive is full"}, {0, "Unable to extend the file "}};
  for (const Fault& fault : faults) {
    for (int n = 1;; ++n) {
      WriteBytes(Book(), kExampleBook);
      OpenBook(kExampleBook);
      Add("Cy", std::string(5000, 'c'));
      testing::FaultyFileSystem files;
      files.failWrite = n;
      files.writeCause = fault.writeCause;
      files.shortWrite = 1;
      {
        ScopedFileSystem seam(files);
        store_.SetFileName("");
      }
      if (files.writes < n) {
        // The close ran to its end without meeting the fault.
        EXPECT_EQ(store_.LastOpenError(), "");
        EXPECT_EQ(ReadBytes(Book()).size(), kExampleBook.size() + 5000 + 2 + 13);
        EXPECT_GT(n, 5) << "a close writes the index and both sections";
        break;
      }
      EXPECT_EQ(store_.FileName(), "");
      EXPECT_EQ(store_.LastOpenError().rfind(fault.message, 0), 0u)
          << "write " << n << ": " << store_.LastOpenError();
      EXPECT_EQ(ReadBytes(Book()), kExampleBook) << "write " << n;
      EXPECT_EQ(BookFolderFiles(), (std::vector<std::string>{"book.rir"})) << "write " << n;
    }
  }

  WriteBytes(Book(), kExampleBook);
  OpenBook(kExampleBook);
  Add("Cy", "c");
  testing::FaultyFileSystem files;
  files.failRename = true;
  {
    ScopedFileSystem seam(files);
    store_.SetFileName("");
  }
  EXPECT_EQ(store_.LastOpenError(),
            "The file " + Book() + " seems to be in use by another program");
  EXPECT_EQ(ReadBytes(Book()), kExampleBook);
  EXPECT_EQ(BookFolderFiles(), (std::vector<std::string>{"book.rir"}));
}

TEST_F(Persistence, ABookHeldByAnotherProgramIsNotOverwritten) {
  OpenBook(kExampleBook);
  Add("Cy", "c");
  TFile other;
  ASSERT_EQ(other.Open(Book(), OpenMode::kRead), 0);
  store_.SetFileName("");
  EXPECT_EQ(store_.LastOpenError(),
            "The file " + Book() + " seems to be in use by another program");
  other.Close();
  EXPECT_EQ(ReadBytes(Book()), kExampleBook);
}

struct EncodingCase {
  const char* what;
  std::string data;
  std::string key;
  int codePage;
  bool marked = false;  // the entry carries the UTF-8 mark
};

std::ostream& operator<<(std::ostream& out, const EncodingCase& c) {
  return out << c.what;
}

class BookEncoding : public Persistence, public ::testing::WithParamInterface<EncodingCase> {};

// A record is read to decide only when its entry lacks the UTF-8 mark; keys are always looked at.
TEST_P(BookEncoding, IsDecidedByTheBytesOfKeysAndUnmarkedRecordsWhenTheBookOpens) {
  const EncodingCase& c = GetParam();
  OpenBook(BookBytes(c.data, {{c.key, 0, static_cast<std::int32_t>(c.data.size()), c.marked}}));
  EXPECT_EQ(store_.CodePage(), c.codePage);
  EXPECT_EQ(TStoreReader(Book()).CodePage(), c.codePage) << "read in place";
}

INSTANTIATE_TEST_SUITE_P(
    Table, BookEncoding,
    ::testing::Values(
        EncodingCase{"ASCII", "Ann", "Ann", kUtf8CodePage},
        EncodingCase{"UTF-8 key and record", "\xC3\x89mile", "\xC3\x89mile", kUtf8CodePage},
        EncodingCase{"code page key", "Emile", "\xC9mile", 1252},
        EncodingCase{"code page byte in a record only", "caf\xE9", "Ann", 1252},
        EncodingCase{"UTF-8 cut off at the record's end", "caf\xC3", "Ann", 1252},
        EncodingCase{"code page byte in a marked record", "caf\xE9", "Ann", kUtf8CodePage, true},
        EncodingCase{"code page key of a marked entry", "Emile", "\xC9mile", 1252, true}),
    TableCaseName());

TEST_F(Persistence, ACodePageByteInADeadBlockLeavesABookInUtf8) {
  OpenBook(BookBytes("caf\xE9\xC3\x89mile", {{"\xC3\x89mile", 4, 6}}));  // "caf\xE9" is dead
  EXPECT_EQ(store_.CodePage(), kUtf8CodePage);
  store_.Pack();
  store_.SetFileName("");
  store_.SetFileName(Book());
  EXPECT_EQ(store_.CodePage(), kUtf8CodePage);
  EXPECT_EQ(store_.CurrentKey(), "\u00c9mile");
}

TEST_F(Persistence, ALegacyBookIsListedInUtf8AndWrittenBackByteForByte) {
  const std::string book = BookBytes(std::string("\xC9mile\0x\0", 8), {{"\xC9mile", 0, 8}});
  OpenBook(book);
  EXPECT_EQ(store_.CodePage(), 1252);
  TStringList names;
  store_.FillKeyList(names);
  EXPECT_EQ(names.ToVector(), std::vector<std::string>{"\u00c9mile"});
  ASSERT_TRUE(store_.FindKey("\u00e9MILE"));
  EXPECT_EQ(store_.CurrentKey(), "\u00c9mile");
  EXPECT_FALSE(store_.FindKey("\u0141ukasz"));  // not even a key the book could hold
  Change(Data());
  store_.SaveIndex();
  store_.Pack();
  store_.SetFileName("");
  EXPECT_EQ(ReadBytes(Book()), book);
}

TEST_F(Persistence, ANewBookKeepsKeysOfEveryScriptInUtf8InCollationOrder) {
  OpenBook(std::string(kEmptyStore));
  for (const char* key : {"\u674e\u5c0f\u9f8d", "\u0414\u043c\u0438\u0442\u0440\u0438\u0439",
                          "Zofia \u0141ukasiewicz", "Zoe"}) {
    Add(key, "x");
  }
  EXPECT_EQ(store_.CodePage(), kUtf8CodePage);
  EXPECT_THROW(Add("zofia \u0141UKASIEWICZ", "x"), EStoreIndexError);  // the same key
  store_.SetFileName("");
  store_.SetFileName(Book());
  TStringList names;
  store_.FillKeyList(names);
  EXPECT_EQ(names.ToVector(),
            (std::vector<std::string>{"Zoe", "Zofia \u0141ukasiewicz",
                                      "\u0414\u043c\u0438\u0442\u0440\u0438\u0439",
                                      "\u674e\u5c0f\u9f8d"}));
  EXPECT_NE(ReadBytes(Book()).find("Zofia \xC5\x81ukasiewicz"), std::string::npos);
}

TEST_F(Persistence, AKeyIsCutAt255BytesAtTheEndOfACharacter) {
  OpenBook(std::string(kEmptyStore));
  std::string name;
  for (int i = 0; i < 90; ++i) {
    name += "\u674e";  // three bytes each
  }
  Add(name, "x");
  EXPECT_EQ(store_.CurrentKey(), name.substr(0, 255));
  Add("a" + name, "x");
  EXPECT_EQ(store_.CurrentKey(), "a" + name.substr(0, 252));
}

}  // namespace
}  // namespace lumbrel
