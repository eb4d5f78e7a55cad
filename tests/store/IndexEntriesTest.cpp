// Finding a book's index entries in pieces at once: the same entries, and the same encoding,
// as one search from the start finds.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>

#include "store/IndexEntries.h"
#include "tests/store/StoreFixture.h"
#include "tests/support/CaseName.h"

namespace lumbrel::testing {
namespace {

// What FindEntries made of a book's index section.
struct Found {
  bool whole = false;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> entries;
  int codePage = 0;
  bool operator==(const Found&) const = default;
};

struct SectionCase {
  const char* what;
  std::string book;
  long long dataLength;  // as the entries' blocks are judged; the book's own when -1
};

void PrintTo(const SectionCase& c, std::ostream* out) {
  *out << c.what;
}

class IndexEntriesTest : public StoreTest, public ::testing::WithParamInterface<SectionCase> {
 protected:
  Found FindIn(const SectionCase& c, unsigned parts) {
    const long long dataLength = GetInt32(c.book.data() + 4);
    const std::string section = c.book.substr(16 + static_cast<std::size_t>(dataLength));
    TEntryPlaces entries;
    TEncodingDecision encoding;
    Found found;
    found.whole =
        FindEntries(section.data(), section.size(), c.dataLength < 0 ? dataLength : c.dataLength,
                    parts, entries, encoding);
    if (found.whole) {
      for (const TEntryPlace& entry : entries) {
        found.entries.emplace_back(entry.keyAt, entry.zeroAt);
      }
      TFile file;
      EXPECT_EQ(file.Open(Book(), OpenMode::kReadShared), 0);
      EXPECT_FALSE(encoding.Decide(file, found.codePage));
    }
    return found;
  }
};

TEST_P(IndexEntriesTest, PiecesFindWhatOneSearchFinds) {
  const SectionCase& c = GetParam();
  WriteBytes(Book(), c.book);
  const Found whole = FindIn(c, 1);
  for (unsigned parts : {2u, 3u, 7u, 16u}) {
    SCOPED_TRACE(parts);
    EXPECT_EQ(FindIn(c, parts), whole);
  }
}

// Keys in descending order as a store writes them, many holding the mark's letters.
std::vector<BookEntry> StoredEntries(int count) {
  std::mt19937 random(5);
  std::vector<std::string> keys;
  for (int i = 0; i < count; ++i) {
    std::string key = 'k' + std::to_string(random() % 100000);
    if (i % 3 == 0) {
      key.insert(random() % (key.size() + 1), "UTF8");
    }
    keys.push_back(key);
  }
  std::stable_sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
    return CompareKeys(a, b) > 0;
  });
  std::vector<BookEntry> entries;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    entries.push_back({keys[i], static_cast<std::int32_t>(keys.size() - 1 - i), 1, true});
  }
  return entries;
}

const int kCount = 3000;
const std::string kData(kCount, 'd');

// The book with the byte at the start of entry `entry` in its index section replaced.
std::string WithKeyByte(std::vector<BookEntry> entries, std::size_t entry, char byte) {
  const std::string book = BookBytes(kData, entries);
  std::size_t at = 16 + kData.size() + 4;
  for (std::size_t i = 0; i < entry; ++i) {
    at += entries[i].key.size() + kEntryOverhead;
  }
  std::string changed = book;
  changed[at] = byte;
  return changed;
}

// A late entry without the mark whose block is not UTF-8.
std::string WithUnmarkedLegacyBlock() {
  std::vector<BookEntry> entries = StoredEntries(kCount);
  entries[kCount - 10].utf8 = false;
  std::string data = kData;
  data[static_cast<std::size_t>(entries[kCount - 10].offset)] = '\xE9';
  return BookBytes(data, entries);
}

// Keys of three bytes at offsets whose bytes spell the mark: with the small size before each, a
// mark in the offset stands where an entry's mark would stand after a key, and a search that
// starts inside the section takes it for one. (Only a data section of kMarkFree bytes or more
// has such offsets.)
std::string WithMarksInOffsets() {
  std::vector<BookEntry> entries;
  for (int i = 0; i < kCount; ++i) {
    const std::string key{'k', static_cast<char>('a' + i % 26),
                          static_cast<char>('a' + i / 26 % 26)};
    entries.push_back({key, static_cast<std::int32_t>(kMarkFree), 1, true});
  }
  return BookBytes(kData, entries);
}

INSTANTIATE_TEST_SUITE_P(
    Sections, IndexEntriesTest,
    ::testing::Values(
        SectionCase{"as a store writes it", BookBytes(kData, StoredEntries(kCount)), -1},
        SectionCase{"zero byte ends the entries midway",
                    WithKeyByte(StoredEntries(kCount), kCount / 2 + 7, '\0'), -1},
        SectionCase{"legacy key late", WithKeyByte(StoredEntries(kCount), kCount - 3, '\xE9'), -1},
        SectionCase{"unmarked legacy block late", WithUnmarkedLegacyBlock(), -1},
        SectionCase{"no marks",
                    BookBytes(kData,
                              [] {
                                std::vector<BookEntry> entries = StoredEntries(kCount);
                                for (BookEntry& entry : entries) {
                                  entry.utf8 = false;
                                }
                                return entries;
                              }()),
                    -1},
        SectionCase{"marks in offsets of a huge book", WithMarksInOffsets(), kMarkFree + 1},
        SectionCase{"key cut by the end", BookBytes(kData, StoredEntries(kCount)) + "cut", -1},
        SectionCase{"last entry cut in its fields",
                    BookBytes(kData, StoredEntries(kCount)) + std::string("Ann\0\1\0", 6), -1}),
    TableCaseName());

}  // namespace
}  // namespace lumbrel::testing
