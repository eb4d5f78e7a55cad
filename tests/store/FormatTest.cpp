#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "platform/CodePage.h"
#include "store/FileFormat.h"
#include "store/IndexSection.h"
#include "store/StoreFileName.h"
#include "tests/platform/TestFiles.h"

namespace lumbrel {
namespace {

using testing::Bytes;

struct Entry {
  std::string key;
  std::int32_t offset;
  std::int32_t size;
  bool utf8 = false;
  bool operator==(const Entry&) const = default;
};

// The index section of the two-item example book: Bob (offset 3, size 2), then Ann (0, 3).
const std::string kExampleIndex = Bytes({
    0x02, 0x00, 0x00, 0x00,                                      // N = 2
    0x42, 0x6F, 0x62, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x00,  // Bob, offset 3,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                          //   size 2, reserved
    0x41, 0x6E, 0x6E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00,  // Ann, offset 0,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                          //   size 3, reserved
});

class IndexSectionFile : public ::testing::Test {
 protected:
  // Reads section through a buffer of bufferSize bytes; false when the reader refused it.
  bool Read(const std::string& section, std::size_t bufferSize = 4096) {
    testing::WriteBytes(folder_ / "DUD", section);
    TFile file;
    EXPECT_EQ(file.Open(folder_ / "DUD", OpenMode::kRead), 0);
    std::vector<char> buffer(bufferSize);
    IndexSectionReader reader(file, 0, static_cast<long long>(section.size()), buffer.data(),
                              buffer.size());
    entries_.clear();
    return reader.ReadCount(count_) &&
           reader.ReadEntries([this](std::string_view key, const EntryFields& fields) {
             entries_.push_back({std::string(key), fields.offset, fields.size, fields.utf8});
           });
  }

  testing::ScopedTempFolder folder_;
  std::int32_t count_ = -1;
  std::vector<Entry> entries_;
};

TEST(StoreFile, ANameIsExpandedAndGetsRIROnlyWhenItsOwnPartHasNoDot) {
  const std::string here = std::filesystem::current_path().string() + '/';
  struct Case {
    std::string name;
    std::string file;
  } cases[] = {
      {"book", here + "book.RIR"},
      {"/books/book.rir", "/books/book.rir"},
      {"/books/Book.txt", "/books/Book.txt"},
      {"/books/v1.2/book", "/books/v1.2/book.RIR"},
      {"/books/./old/../book", "/books/book.RIR"},
      {"/books/.hidden", "/books/.hidden"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StoreFileName(c.name), c.file) << c.name;
  }
}

// On a file system that tells letter cases apart, an existing book whose extension differs
// only in letter case is the book meant; an exact match comes first.
TEST(StoreFile, AnExistingBookIsFoundWhateverTheLetterCaseOfItsExtension) {
  testing::ScopedTempFolder folder;
  for (const char* existing : {"Address.rir", "mixed.rIr", "both.RIR", "both.rir", "Notes.txt"}) {
    std::ofstream(folder / existing);
  }
  struct Case {
    std::string name;
    std::string file;
  } cases[] = {
      {"Address", "Address.rir"},                            // no extension given
      {"Address.RIR", "Address.rir"},                        // another letter case given
      {"mixed", "mixed.rIr"},         {"both", "both.RIR"},  // the exact name when it exists
      {"both.rir", "both.rir"},       {"new", "new.RIR"},    // no such book: the store's extension
      {"Notes.TXT", "Notes.TXT"},  // only the store's own extension is looked for
      {"address", "address.RIR"},  // the name itself keeps its letter case
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StoreFileName(folder / c.name), folder / c.file) << c.name;
  }
}

TEST(StoreFile, TheEmptyStoreIsTheTwentyOneBytesOfTheTable) {
  EXPECT_EQ(std::string(kEmptyStore),
            Bytes({0x52, 0x49, 0x52, 0x00, 0x00, 0x00, 0x00, 0x00, 0x44, 0x55, 0x44,
                   0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
  EXPECT_EQ(kDataMagic, Bytes({0x52, 0x49, 0x52, 0x00}));
  EXPECT_EQ(kIndexMagic, Bytes({0x44, 0x55, 0x44, 0x00}));
}

TEST(StoreFile, AnEntryTakesItsKeyLengthPlusThirteenBytes) {
  std::string entry;
  AppendIndexEntry(entry, "Bob", 3, 2, false);
  EXPECT_EQ(entry, kExampleIndex.substr(4, 16));
  std::string longest;
  AppendIndexEntry(longest, std::string(255, 'k'), -1, 0x01020304, true);
  ASSERT_EQ(longest.size(), 268u);
  EXPECT_EQ(longest.substr(255),
            Bytes({0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01, 'U', 'T', 'F', '8'}));
}

// The last word of an entry marks a UTF-8 entry; any other word, or one the section's end cuts,
// says nothing.
TEST_F(IndexSectionFile, OnlyAWholeUtf8MarkMarksAnEntry) {
  std::string section = Bytes({0x03, 0x00, 0x00, 0x00});
  AppendIndexEntry(section, "Cy", 5, 1, true);
  AppendIndexEntry(section, "Bob", 3, 2, false);
  section.replace(section.size() - 4, 4, "UTF9");
  AppendIndexEntry(section, "Ann", 0, 3, true);
  ASSERT_TRUE(Read(section));
  EXPECT_EQ(entries_, (std::vector<Entry>{{"Cy", 5, 1, true}, {"Bob", 3, 2}, {"Ann", 0, 3, true}}));
  ASSERT_TRUE(Read(section.substr(0, section.size() - 1)));
  EXPECT_EQ(entries_.back(), (Entry{"Ann", 0, 3}));
}

TEST_F(IndexSectionFile, TheExampleIndexReadsInFileOrder) {
  ASSERT_TRUE(Read(kExampleIndex));
  EXPECT_EQ(count_, 2);
  EXPECT_EQ(entries_, (std::vector<Entry>{{"Bob", 3, 2}, {"Ann", 0, 3}}));
}

TEST_F(IndexSectionFile, ReadingStopsAtAZeroByteOrTheSectionsEnd) {
  struct Case {
    const char* what;
    std::string section;
    std::size_t entries;
  } cases[] = {
      {"end marker", kExampleIndex + Bytes({0x00}), 2},
      {"zero byte before more bytes", kExampleIndex.substr(0, 20) + Bytes({0x00}) + "Ann", 1},
      {"empty store's section", Bytes({0x00, 0x00, 0x00, 0x00, 0x00}), 0},
      {"section of the count alone", Bytes({0x00, 0x00, 0x00, 0x00}), 0},
      {"count larger than the entries", Bytes({0x09}) + kExampleIndex.substr(1), 2},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Read(c.section)) << c.what;
    EXPECT_EQ(entries_.size(), c.entries) << c.what;
  }
  EXPECT_FALSE(Read(Bytes({0x01, 0x00}))) << "no room for the count";
}

// The section's end may cut the last entry: what it cuts off of the fields reads as zeros, and
// the entry stays; a key cut short cannot be told, and the section is refused.
TEST_F(IndexSectionFile, ACutLastEntryStaysWhenItsKeyIsWhole) {
  struct Case {
    const char* what;
    std::size_t length;  // of the example index
    std::vector<Entry> entries;
  } cases[] = {
      {"cut in the reserved word", 20 + 14, {{"Bob", 3, 2}, {"Ann", 0, 3}}},
      {"cut after the offset", 20 + 8, {{"Bob", 3, 2}, {"Ann", 0, 0}}},
      {"cut inside the size", 20 + 9 + 1, {{"Bob", 3, 2}, {"Ann", 0, 3}}},
      {"cut after the key's end", 20 + 4, {{"Bob", 3, 2}, {"Ann", 0, 0}}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Read(kExampleIndex.substr(0, c.length))) << c.what;
    EXPECT_EQ(entries_, c.entries) << c.what;
  }
  EXPECT_FALSE(Read(kExampleIndex.substr(0, 20 + 2))) << "cut inside the key";
}

// The reader cuts it once it knows the book's encoding (see KeptKey).
TEST_F(IndexSectionFile, AKeyLongerThanTheLimitComesWhole) {
  std::string section = Bytes({0x02, 0x00, 0x00, 0x00});
  AppendIndexEntry(section, std::string(300, 'x'), 7, 9, false);
  AppendIndexEntry(section, "Ann", 0, 3, false);
  ASSERT_TRUE(Read(section));
  EXPECT_EQ(entries_, (std::vector<Entry>{{std::string(300, 'x'), 7, 9}, {"Ann", 0, 3}}));
}

// Through a small buffer the reader refills at the first entry that does not fit; every entry
// must come back, whatever the buffer size and wherever the section's end falls in it.
TEST_F(IndexSectionFile, ASectionLargerThanTheBufferIsReadWhole) {
  std::mt19937 random(7);
  std::vector<Entry> written;
  std::string section = Bytes({0x00, 0x00, 0x00, 0x00});
  for (int i = 0; i < 400; ++i) {
    std::size_t length = 1 + random() % 255;
    Entry entry{std::string(length, static_cast<char>('a' + i % 26)), i * 10, i, i % 3 == 0};
    AppendIndexEntry(section, entry.key, entry.offset, entry.size, entry.utf8);
    written.push_back(entry);
  }
  for (std::size_t bufferSize : {269u, 300u, 1024u, 1500u, 4096u, 70000u}) {
    ASSERT_TRUE(Read(section, bufferSize)) << bufferSize;
    EXPECT_EQ(entries_, written) << "buffer of " << bufferSize;
  }
}

// Every entry of a UTF-8 book carries the mark, no entry of a legacy book does.
TEST_F(IndexSectionFile, TheWriterEmitsCountThenEntriesInTheOrderGivenWithNoEndMarker) {
  std::vector<Entry> entries;
  for (int i = 0; i < 600; ++i) {
    entries.push_back({std::string(200, static_cast<char>('z' - i % 26)), i, i + 1});
  }
  for (const int codePage : {kUtf8CodePage, 1252}) {
    SCOPED_TRACE(codePage);
    TFile file;
    ASSERT_EQ(file.Open(folder_ / "out", OpenMode::kCreate), 0);
    IndexSectionWriter writer(file, 65536, codePage);
    writer.Begin(static_cast<std::int32_t>(entries.size()));
    std::string expected = Bytes({0x58, 0x02, 0x00, 0x00});
    for (const Entry& entry : entries) {
      writer.Add(entry.key, entry.offset, entry.size);
      AppendIndexEntry(expected, entry.key, entry.offset, entry.size, codePage == kUtf8CodePage);
    }
    EXPECT_FALSE(writer.Finish());
    file.Close();
    EXPECT_EQ(testing::ReadBytes(folder_ / "out"), expected);
  }
}

}  // namespace
}  // namespace lumbrel
