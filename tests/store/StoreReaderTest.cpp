// Reading a book in place: keys and data straight from the book file, nothing written.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "tests/store/StoreFixture.h"

namespace lumbrel::testing {
namespace {

class StoreReaderTest : public StoreTest {
 protected:
  std::vector<std::string> KeysOf(const TStoreReader& reader) {
    std::vector<std::string> keys;
    for (int i = 0; i < reader.Count(); ++i) {
      keys.emplace_back(reader.Key(i));
    }
    return keys;
  }
  std::string DataOf(TStoreReader& reader, const std::string& key) {
    int position = -1;
    if (!reader.Find(key, position)) {
      return "(not found)";
    }
    const std::vector<char> data = reader.Read(position);
    return std::string(data.begin(), data.end());
  }
};

TEST_F(StoreReaderTest, ReadsTheExampleBookInKeyOrderAndFindsKeysInAnyLetterCase) {
  WriteBytes(Book(), kExampleBook);
  TStoreReader reader(Book());
  EXPECT_EQ(KeysOf(reader), (std::vector<std::string>{"Ann", "Bob"}));
  EXPECT_EQ(DataOf(reader, "bob"), std::string("c\0", 2));
  EXPECT_EQ(DataOf(reader, "ANN"), std::string("ab\0", 3));
  EXPECT_EQ(DataOf(reader, "Carl"), "(not found)");
}

TEST_F(StoreReaderTest, WritesNothingAndLeavesNoFiles) {
  WriteBytes(Book(), kExampleBook);
  const auto stamp = std::filesystem::last_write_time(Book());
  {
    TStoreReader reader(Book());
    DataOf(reader, "Ann");
  }
  EXPECT_EQ(ReadBytes(Book()), kExampleBook);
  EXPECT_EQ(std::filesystem::last_write_time(Book()), stamp);
  EXPECT_TRUE(folder_.WorkFiles().empty());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Path()), {}), 2)
      << "only the book and the work folder";
}

TEST_F(StoreReaderTest, OtherReadersShareTheBookButAWriterIsRefusedWhileItIsRead) {
  WriteBytes(Book(), kExampleBook);
  TStoreReader reader(Book());
  TStoreReader second(Book());
  EXPECT_EQ(second.Count(), 2);
  TFile writer;
  EXPECT_EQ(writer.Open(Book(), OpenMode::kReadWrite), kAccessDenied);
}

// Index sections that a store would not write, and what the reader makes of them.
struct IndexCase {
  const char* name;
  std::string data;
  std::vector<BookEntry> entries;  // in file order
  std::string tail;                // bytes after the entries, in the index section
  std::vector<std::string> keys;   // in the reader's order
};

class StoreReaderIndexTest : public StoreReaderTest,
                             public ::testing::WithParamInterface<IndexCase> {};

TEST_P(StoreReaderIndexTest, ListsEveryEntryInAscendingKeyOrder) {
  const IndexCase& c = GetParam();
  std::string book = BookBytes(c.data, c.entries);
  book += c.tail;
  // The index length counts the tail too.
  const std::size_t indexAt = 8 + c.data.size();
  PutInt32(book.data() + indexAt + 4, static_cast<std::int32_t>(book.size() - indexAt - 8));
  WriteBytes(Book(), book);
  TStoreReader reader(Book());
  EXPECT_EQ(KeysOf(reader), c.keys);
}

const std::string k255(255, 'k');

INSTANTIATE_TEST_SUITE_P(
    Sections, StoreReaderIndexTest,
    ::testing::Values(IndexCase{"descending",
                                "abc",
                                {{"Cid", 2, 1}, {"Bob", 1, 1}, {"ann", 0, 1}},
                                "",
                                {"ann", "Bob", "Cid"}},
                      IndexCase{"ascending_is_sorted",
                                "abc",
                                {{"ann", 0, 1}, {"Bob", 1, 1}, {"Cid", 2, 1}},
                                "",
                                {"ann", "Bob", "Cid"}},
                      IndexCase{"shuffled_is_sorted",
                                "abc",
                                {{"Bob", 1, 1}, {"Cid", 2, 1}, {"ann", 0, 1}},
                                "",
                                {"ann", "Bob", "Cid"}},
                      IndexCase{"end_marker",
                                "ab",
                                {{"Bob", 1, 1}, {"Ann", 0, 1}},
                                std::string(1, '\0'),
                                {"Ann", "Bob"}},
                      IndexCase{"zero_byte_hides_what_follows",
                                "ab",
                                {{"Bob", 1, 1}},
                                std::string("\0Ann\0\0\0\0\0\0\0\0\0\0\0\0\0", 18),
                                {"Bob"}},
                      IndexCase{"last_entry_cut_in_its_fields_stays",
                                "ab",
                                {{"Bob", 1, 1}},
                                std::string("Ann\0\1\0", 6),
                                {"Ann", "Bob"}},
                      IndexCase{"empty_store", "", {}, std::string(1, '\0'), {}},
                      IndexCase{"longest_key", "a", {{k255, 0, 1}}, "", {k255}}),
    [](const auto& info) { return info.param.name; });

// A large index is checked for its order in parts at once: one pair out of order, wherever it
// stands, still has the keys sorted, and an index in order is taken as it stands.
TEST_F(StoreReaderTest, ALargeIndexWithOnePairOutOfOrderAnywhereIsSorted) {
  constexpr int kCount = 70000;
  std::vector<std::string> keys;
  for (int i = 0; i < kCount; ++i) {
    keys.push_back(std::to_string(1000000 + i));
  }
  for (int swapped : {-1, 0, kCount / 2 - 1, kCount / 2, kCount / 3, kCount - 2}) {
    SCOPED_TRACE(swapped);
    std::vector<BookEntry> entries;
    for (int i = kCount; i-- > 0;) {
      entries.push_back({keys[i], 0, 0, true});
    }
    if (swapped >= 0) {
      std::swap(entries[swapped], entries[swapped + 1]);
    }
    const std::string book = BookBytes("", entries);
    WriteBytes(Book(), book);
    TStoreReader reader(Book());
    EXPECT_EQ(KeysOf(reader), keys);
    EXPECT_EQ(reader.InWrittenForm(), swapped < 0);
  }
}

TEST_F(StoreReaderTest, OfEqualKeysFindsTheOneSpelledAlikeWithItsOwnData) {
  WriteBytes(Book(), BookBytes("12", {{"ann", 1, 1}, {"Ann", 0, 1}}));
  TStoreReader reader(Book());
  EXPECT_EQ(DataOf(reader, "Ann"), "1");
  EXPECT_EQ(DataOf(reader, "ann"), "2");
  EXPECT_EQ(reader.Count(), 2);
}

// A lookup made first searches the index as it stands in the file; it must give the entry,
// position and data that the same lookup gives once the whole index has been put in key order.
// Only of equal keys in an index out of order, which no store writes, may it find another one
// spelled alike, or the same one at another position.
struct LookupCase {
  const char* name;
  std::vector<BookEntry> entries;  // in file order, over the data "0123456"
  std::string lookup;
  std::string data;              // of the entry found, or "(not found)"
  std::string orderedData = {};  // of the entry found in key order, when it may differ
};

class StoreReaderLookupTest : public StoreReaderTest,
                              public ::testing::WithParamInterface<LookupCase> {};

TEST_P(StoreReaderLookupTest, FindsTheSameEntryBeforeAndAfterTheIndexIsOrdered) {
  const LookupCase& c = GetParam();
  WriteBytes(Book(), BookBytes("0123456", c.entries));
  TStoreReader first(Book());
  int position = -1;
  const bool found = first.Find(c.lookup, position);
  EXPECT_EQ(DataOf(first, c.lookup), c.data);
  const std::string keyBefore = found ? std::string(first.Key(position)) : "";

  TStoreReader ordered(Book());
  const std::vector<std::string> keys = KeysOf(ordered);
  int orderedPosition = -1;
  ASSERT_EQ(ordered.Find(c.lookup, orderedPosition), found);
  if (!c.orderedData.empty()) {
    EXPECT_EQ(DataOf(ordered, c.lookup), c.orderedData);
    EXPECT_EQ(keyBefore, c.lookup);
    return;
  }
  EXPECT_EQ(DataOf(ordered, c.lookup), c.data);
  if (found) {
    EXPECT_EQ(position, orderedPosition);
    EXPECT_EQ(keyBefore, keys[static_cast<std::size_t>(position)]);
    // The position found first still names the same entry once the index is ordered.
    EXPECT_EQ(KeysOf(first), keys);
    EXPECT_EQ(first.Key(position), keyBefore);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Books, StoreReaderLookupTest,
    ::testing::Values(
        LookupCase{"descending", {{"Cid", 2, 1}, {"Bob", 1, 1}, {"ann", 0, 1}}, "BOB", "1"},
        LookupCase{"ascending", {{"ann", 0, 1}, {"Bob", 1, 1}, {"Cid", 2, 1}}, "cid", "2"},
        LookupCase{"shuffled", {{"Bob", 1, 1}, {"Cid", 2, 1}, {"ann", 0, 1}}, "Ann", "0"},
        LookupCase{"shuffled_missing", {{"Bob", 1, 1}, {"Cid", 2, 1}}, "Ann", "(not found)"},
        LookupCase{"equal_keys_exact_spelling",
                   {{"Bob", 0, 1}, {"ann", 1, 1}, {"Cid", 2, 1}, {"Ann", 3, 1}, {"ANN", 4, 1}},
                   "Ann",
                   "3"},
        LookupCase{"equal_keys_no_exact_spelling",
                   {{"Bob", 0, 1}, {"ann", 1, 1}, {"Cid", 2, 1}, {"Ann", 3, 1}, {"ANN", 4, 1}},
                   "aNN",
                   "4"},
        LookupCase{"equal_keys_same_spelling_twice",
                   {{"Ann", 0, 1}, {"Bob", 1, 1}, {"ann", 2, 1}, {"Ann", 3, 1}, {"Cid", 4, 1}},
                   "Ann",
                   "3",
                   "3"},
        LookupCase{"equal_keys_descending",
                   {{"Cid", 0, 1}, {"ANN", 1, 1}, {"Ann", 2, 1}, {"ann", 3, 1}, {"Abe", 4, 1}},
                   "ann",
                   "3"}),
    [](const auto& info) { return info.param.name; });

// In a book as a store writes it, a lookup searches the index section itself. Names holding the
// mark's letters anywhere, names equal but for letter case, the longest name and names not in
// the book must come out as a search over all entries gives them.
TEST_F(StoreReaderTest, ALookupInTheIndexSectionFindsWhatASearchOverAllEntriesFinds) {
  std::mt19937 random(11);
  std::vector<std::string> keys = {"UTF8", "utf8", "UTF8UTF8", "xUTF8", std::string(255, 'z')};
  for (int i = 0; i < 3000; ++i) {
    std::string key = 'k' + std::to_string(random() % 100000);
    if (i % 3 == 0) {
      key.insert(random() % (key.size() + 1), i % 2 == 0 ? "UTF8" : "utf8");
    }
    keys.push_back(key);
  }
  std::stable_sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
    return CompareKeys(a, b) < 0;
  });
  std::vector<BookEntry> entries;
  for (std::size_t i = keys.size(); i-- > 0;) {
    entries.push_back({keys[i], static_cast<std::int32_t>(i), 1});
  }
  const std::string book = StoredBookBytes(std::string(keys.size(), 'd'), entries);
  WriteBytes(Book(), book);
  std::vector<std::string> lookups = keys;
  lookups.insert(lookups.end(), {"k", "UTF", "TF8", "a", "zzzz", "K12UTF8"});
  for (const std::string& lookup : lookups) {
    SCOPED_TRACE(lookup);
    TStoreReader inSection(Book());
    const std::optional<TStoreReader::TFound> found = inSection.Lookup(lookup);
    TStoreReader whole(Book());
    int position = -1;
    ASSERT_EQ(found.has_value(), whole.Find(lookup, position));
    if (found) {
      EXPECT_EQ(found->place.offset, whole.Place(position).offset);
      EXPECT_EQ(found->codePage, kUtf8CodePage);
    }
  }
  // The search reads only the entries it needs: an entry far from the name, without the mark and
  // holding a legacy byte, makes the whole book legacy for a full reading only.
  std::vector<BookEntry> mixed = entries;
  for (BookEntry& entry : mixed) {
    entry.utf8 = true;
  }
  BookEntry& unmarked = mixed[mixed.size() - 2];
  unmarked.utf8 = false;
  std::string data(keys.size(), 'd');
  data[static_cast<std::size_t>(unmarked.offset)] = '\xE9';
  WriteBytes(Book(), BookBytes(data, mixed));
  const std::optional<TStoreReader::TFound> found = TStoreReader(Book()).Lookup(keys.back());
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->codePage, kUtf8CodePage);
  EXPECT_EQ(TStoreReader(Book()).CodePage(), LegacyCodePage());
  // A section that does not end as a store ends it (here a key cut by its end) is read whole.
  std::string cut = book + "cut";
  const std::size_t indexLengthAt = 8 + keys.size() + 4;
  PutInt32(cut.data() + indexLengthAt, GetInt32(cut.data() + indexLengthAt) + 3);
  WriteBytes(Book(), cut);
  EXPECT_EQ(StoreErrorOf([&] { TStoreReader(Book()).Lookup(keys.back()); }), "EStoreIndexError 2");
}

// A key longer than the limit (a damaged book) is kept to the limit, in a UTF-8 book at a
// character's end; the character the limit cuts is no sign of a legacy book, bytes a legacy book
// keeps are.
TEST_F(StoreReaderTest, AKeyLongerThanTheLimitIsCutAtACharactersEndAndLeavesTheEncoding) {
  const std::string euro = "\xE2\x82\xAC";  // three bytes
  const struct {
    const char* what;
    std::string key;
    bool marked;
    int codePage;
    std::string kept;
  } cases[] = {
      {"cut inside a character", Repeated(kAcuteE, 150), true, kUtf8CodePage,
       Repeated(kAcuteE, 127)},
      {"cut between characters", 'a' + Repeated(kAcuteE, 150), true, kUtf8CodePage,
       'a' + Repeated(kAcuteE, 127)},
      {"cut inside a three-byte character", std::string(254, 'a') + euro + "bc", true,
       kUtf8CodePage, std::string(254, 'a')},
      {"a legacy byte before the cut", Repeated(kAcuteE, 100) + '\xE9' + Repeated(kAcuteE, 100),
       true, LegacyCodePage(),
       (Repeated(kAcuteE, 100) + '\xE9' + Repeated(kAcuteE, 100)).substr(0, 255)},
      {"a broken character at the cut", std::string(254, 'a') + "\xC3xyz", true, LegacyCodePage(),
       std::string(254, 'a') + '\xC3'},
      {"legacy, unmarked", std::string(300, '\xE9'), false, LegacyCodePage(),
       std::string(255, '\xE9')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(Book(), BookBytes("x", {{c.key, 0, 1, c.marked}}));
    TStoreReader reader(Book());
    EXPECT_EQ(reader.CodePage(), c.codePage);
    EXPECT_EQ(reader.Key(0), c.kept);
  }
}

TEST_F(StoreReaderTest, ABlockOutsideTheDataIsReportedNotReadPast) {
  WriteBytes(Book(), BookBytes("ab", {{"Bob", 1, 5}, {"Ann", 0, 1}}));
  TStoreReader reader(Book());
  EXPECT_EQ(DataOf(reader, "Ann"), "a");
  int position = -1;
  ASSERT_TRUE(reader.Find("Bob", position));
  EXPECT_EQ(StoreErrorOf([&] { reader.Read(position); }), "EStoreIndexError 2");
  EXPECT_EQ(StoreErrorOf([&] { reader.ForEachItem([](int, std::span<const char>) {}); }),
            "EStoreIndexError 2");
}

// In one pass, each item's data is what reading it alone gives, wherever its block lies: one
// larger than a read, the others after it out of key order.
TEST_F(StoreReaderTest, EveryItemIsReadInKeyOrderInOnePass) {
  const std::string big(1536 * 1024, 'x');
  const std::int32_t b = static_cast<std::int32_t>(big.size());
  WriteBytes(Book(),
             BookBytes(big + std::string("bob\0ann\0cy\0", 11),
                       {{"Cy", b + 8, 3}, {"Bob", b, 4}, {"Big", 0, b}, {"Ann", b + 4, 4}}));
  TStoreReader reader(Book());
  std::vector<int> positions;
  reader.ForEachItem([&](int position, std::span<const char> data) {
    positions.push_back(position);
    const std::vector<char> alone = reader.Read(position);
    EXPECT_EQ(std::string(data.begin(), data.end()), std::string(alone.begin(), alone.end()))
        << reader.Key(position);
  });
  EXPECT_EQ(positions, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(reader.Key(1), "Big");
}

struct BadFileCase {
  const char* name;
  std::string bytes;
  std::string error;
};

class StoreReaderBadFileTest : public StoreReaderTest,
                               public ::testing::WithParamInterface<BadFileCase> {};

// At the opening, or (damage inside the index section) once the entries are first needed.
TEST_P(StoreReaderBadFileTest, IsRefusedWithTheStoresMessage) {
  WriteBytes(Book(), GetParam().bytes);
  EXPECT_EQ(StoreErrorOf([&] { TStoreReader(Book()).Count(); }), GetParam().error);
}

std::string WithLength(std::string book, std::size_t at, std::int32_t length) {
  PutInt32(book.data() + at, length);
  return book;
}

INSTANTIATE_TEST_SUITE_P(
    Files, StoreReaderBadFileTest,
    ::testing::Values(
        BadFileCase{"empty_file", "", "EStoreFileError 2"},
        BadFileCase{"bad_data_magic", "RIRX" + kExampleBook.substr(4), "EStoreFileError 2"},
        BadFileCase{"data_length_past_the_end", WithLength(kExampleBook, 4, 5000),
                    "EStoreFileError 2"},
        BadFileCase{"negative_data_length", WithLength(kExampleBook, 4, -8), "EStoreFileError 2"},
        BadFileCase{"bad_index_magic",
                    kExampleBook.substr(0, 13) + "DUDX" + kExampleBook.substr(17),
                    "EStoreFileError 2"},
        BadFileCase{"index_length_past_the_end", WithLength(kExampleBook, 17, 37),
                    "EStoreFileError 2"},
        BadFileCase{"key_cut_by_the_index_end", WithLength(kExampleBook + "An", 17, 38),
                    "EStoreIndexError 2"},
        BadFileCase{"index_too_short_for_its_count",
                    std::string("RIR\0\0\0\0\0DUD\0\3\0\0\0\0\0\0", 19), "EStoreIndexError 2"}),
    [](const auto& info) { return info.param.name; });

TEST_F(StoreReaderTest, AMissingFileIsNotFound) {
  EXPECT_EQ(StoreErrorOf([&] { TStoreReader reader(Book()); }), "EStoreFileError 1");
}

}  // namespace
}  // namespace lumbrel::testing
