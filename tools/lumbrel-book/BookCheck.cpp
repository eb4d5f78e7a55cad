/*
 * Walks the bytes of a store file from front to back and collects a line of text for each problem.
 * CheckStoreFile returns early when a magic or a length leaves the index out of reach; later
 * problems are noted and the checking goes on. ReadEntries turns the index section into entries,
 * CodePageOf judges the encoding from them, and the keys are then cut to the form the book keeps.
 * The order matters, because the checks after that compare or quote keys in that code page.
 */
#include "BookCheck.h"

#include <algorithm>
#include <cstdint>

#include "TerminalText.h"
#include "platform/CodePage.h"
#include "platform/Collation.h"
#include "store/BookEncoding.h"
#include "store/FileFormat.h"
#include "store/IndexSection.h"

namespace lumbrel {
namespace {

struct TEntry {
  std::string Key;  // whole, then as the book keeps it once its encoding is known (KeptKey)
  std::int32_t Offset;
  std::int32_t Size;
  bool TooLong;
  bool Marked;  // the entry carries the UTF-8 mark
};

bool InsideData(const TEntry& entry, std::string_view data) {
  // Both numbers come straight from the file. The sum is taken in 64 bits, since an offset of
  // 2147483647 and a size of 1 would overflow 32. Callers test this before substr, which throws
  // when the start lies past the end.
  return entry.Offset >= 0 && entry.Size >= 0 &&
         static_cast<long long>(entry.Offset) + entry.Size <= static_cast<long long>(data.size());
}

// A key of the book as the terminal shows it, in quotes.
std::string Quoted(const std::string& key, int codePage) {
  return '"' + ToTerminal(DecodeText(key, codePage)) + '"';
}

// The encoding of the book's text, as the store decides it when it opens the book: by the keys
// and the records in use whose entries lack the UTF-8 mark.
int CodePageOf(const std::vector<TEntry>& entries, std::string_view data) {
  // A single text that is not UTF-8 settles the encoding of the whole book. A marked record has no
  // say here, an unmarked one outside the data is passed over, and a book without entries counts
  // as UTF-8.
  for (const TEntry& entry : entries) {
    if (!IsUtf8(JudgedKey(entry.Key)) || (!entry.Marked && InsideData(entry, data) &&
                                          !IsUtf8(data.substr(entry.Offset, entry.Size)))) {
      return LegacyCodePage();
    }
  }
  return kUtf8CodePage;
}

// In a UTF-8 book, the records marked as UTF-8 that are not: the store reads them as UTF-8.
void CheckMarkedRecords(const std::vector<TEntry>& entries, std::string_view data, int codePage,
                        std::vector<std::string>& problems) {
  if (codePage != kUtf8CodePage) {
    return;
  }
  for (const TEntry& entry : entries) {
    if (entry.Marked && InsideData(entry, data) && !IsUtf8(data.substr(entry.Offset, entry.Size))) {
      problems.push_back("the record of " + Quoted(entry.Key, codePage) +
                         " is marked as UTF-8 but holds bytes that are not");
    }
  }
}

std::string Number(long long value) {
  return std::to_string(value);
}

// Reads the entries of an index section the way the store reads them, and notes what a sound
// section would not hold.
std::vector<TEntry> ReadEntries(std::string_view section, std::vector<std::string>& problems) {
  std::vector<TEntry> entries;
  // The caller has made sure that these four bytes exist. The count does not steer the loop; it is
  // only compared at the end with the entries found.
  const std::int32_t count = GetInt32(section.data());
  std::size_t place = 4;
  while (place < section.size() && section[place] != 0) {
    const std::size_t zero = section.find('\0', place);
    // kEntryOverhead is counted from the key's closing zero: a 3-byte key at byte 4 has its zero
    // at byte 7, and the next entry begins at 7 + kEntryOverhead. An entry that does not fit ends
    // the reading, but those before it are kept and checked.
    if (zero == std::string_view::npos || section.size() - zero < kEntryOverhead) {
      problems.push_back("the index entry at byte " + Number(place) +
                         " of the index section is cut off by the section's end");
      break;
    }
    const std::string key(section.substr(place, zero - place));
    const EntryFields fields = EntryFieldsAfter(&section[zero]);
    // The length is judged now, on the whole key, because CheckStoreFile later cuts Key and an
    // overlong one could no longer be told.
    entries.push_back({key, fields.offset, fields.size, key.size() > kMaxKeyLength, fields.utf8});
    place = zero + kEntryOverhead;
  }
  // A zero byte where a key would begin ends the entries; only the end marker may follow.
  if (place + 1 < section.size() && section[place] == 0) {
    // With the zero at byte 15 of a 20-byte section, 20 - 15 - 1 = 4 bytes are hidden. A zero in
    // the last byte is the end marker and does not get here, nor does a cut-off entry, whose first
    // byte is not zero.
    problems.push_back("an empty key at byte " + Number(place) +
                       " of the index section hides the " + Number(section.size() - place - 1) +
                       " bytes after it");
  }
  if (count != static_cast<std::int32_t>(entries.size())) {
    problems.push_back("the index section counts " + Number(count) + " entries but holds " +
                       Number(entries.size()));
  }
  return entries;
}

void CheckKeys(const std::vector<TEntry>& entries, int codePage,
               std::vector<std::string>& problems) {
  for (const TEntry& entry : entries) {
    if (entry.TooLong) {
      problems.push_back("the key " + Quoted(entry.Key, codePage) + "... is longer than " +
                         Number(kMaxKeyLength) + " bytes");
    }
  }
  std::size_t outOfOrder = 0;
  std::string firstPair;
  for (std::size_t i = 1; i < entries.size(); ++i) {
    // Keys stand in descending order, so one that compares below its successor is misplaced. Equal
    // neighbours pass here and are reported further down. Only the first pair is quoted; three
    // such pairs give "(and 2 more places)".
    if (CompareKeys(entries[i - 1].Key, entries[i].Key, codePage) < 0) {
      if (outOfOrder++ == 0) {
        firstPair = Quoted(entries[i - 1].Key, codePage) + " stands before " +
                    Quoted(entries[i].Key, codePage);
      }
    }
  }
  if (outOfOrder > 0) {
    problems.push_back("the keys are out of order: " + firstPair +
                       (outOfOrder > 1 ? " (and " + Number(outOfOrder - 1) + " more places)" : ""));
  }
  std::vector<std::string> keys;
  for (const TEntry& entry : entries) {
    keys.push_back(entry.Key);
  }
  // Sorting a copy brings equal keys together even when the index is out of order, so comparing
  // neighbours finds them all. Three equal keys give two lines.
  std::stable_sort(keys.begin(), keys.end(), [&](const std::string& a, const std::string& b) {
    return CompareKeys(a, b, codePage) < 0;
  });
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (CompareKeys(keys[i - 1], keys[i], codePage) == 0) {
      problems.push_back("the keys " + Quoted(keys[i - 1], codePage) + " and " +
                         Quoted(keys[i], codePage) + " are the same key");
    }
  }
}

// Checks that every block lies inside the data section; returns the bytes no block covers.
long long CheckBlocks(const std::vector<TEntry>& entries, std::int32_t length, int codePage,
                      std::vector<std::string>& problems) {
  std::vector<std::pair<long long, long long>> spans;
  for (const TEntry& entry : entries) {
    const long long end = static_cast<long long>(entry.Offset) + entry.Size;
    if (entry.Offset < 0 || entry.Size < 0 || end > length) {
      problems.push_back("the record of " + Quoted(entry.Key, codePage) + " (offset " +
                         Number(entry.Offset) + ", size " + Number(entry.Size) +
                         ") lies outside the data section of " + Number(length) + " bytes");
    } else {
      // Only blocks inside the data are measured; one that lies outside covers nothing, so bytes
      // it alone points at count as dead.
      spans.emplace_back(entry.Offset, end);
    }
  }
  std::sort(spans.begin(), spans.end());
  long long covered = 0;
  long long reached = 0;
  for (const auto& [start, end] : spans) {
    // Sorted by start, the spans need one pass, and shared bytes count once. Spans 0-10, 5-15,
    // 12-14 and 20-30 add 10, 5, 0 and 10; of 40 bytes, 15 are then dead.
    covered += std::max(0LL, end - std::max(start, reached));
    reached = std::max(reached, end);
  }
  return length - covered;
}

}  // namespace

TCheckReport CheckStoreFile(std::string_view file) {
  TCheckReport report;
  std::vector<std::string>& problems = report.Problems;
  if (file.size() < 8 || file.substr(0, 4) != kDataMagic) {
    problems.push_back("the file does not begin with the data magic 52 49 52 00 (\"RIR\")");
    return report;
  }
  const std::int32_t dataLength = GetInt32(&file[4]);
  // The 16 bytes are two headers of magic and length. A data length of 100 needs a file of at
  // least 116 bytes: the index magic at 108, its length at 112 and the section from 116. The reads
  // below rely on this.
  if (dataLength < 0 ||
      16 + static_cast<long long>(dataLength) > static_cast<long long>(file.size())) {
    problems.push_back("the data length " + Number(dataLength) + " does not fit into the file of " +
                       Number(file.size()) + " bytes");
    return report;
  }
  const std::size_t indexStart = 8 + static_cast<std::size_t>(dataLength);
  if (file.substr(indexStart, 4) != kIndexMagic) {
    problems.push_back("the index magic 44 55 44 00 (\"DUD\") does not follow the data section");
    return report;
  }
  const std::int32_t indexLength = GetInt32(&file[indexStart + 4]);
  const std::size_t sectionStart = indexStart + 8;
  // The subtraction cannot wrap, because the check of the data length left room for the whole
  // index header.
  if (indexLength < 0 || static_cast<std::size_t>(indexLength) > file.size() - sectionStart) {
    problems.push_back("the index length " + Number(indexLength) +
                       " does not fit into the file of " + Number(file.size()) + " bytes");
    return report;
  }
  if (indexLength < 4) {
    problems.push_back("the index section of " + Number(indexLength) +
                       " bytes is too short for its entry count");
    return report;
  }
  const std::size_t end = sectionStart + static_cast<std::size_t>(indexLength);
  if (end < file.size()) {
    problems.push_back(Number(file.size() - end) + " bytes follow the index section");
  }
  std::vector<TEntry> entries = ReadEntries(file.substr(sectionStart, indexLength), problems);
  const std::string_view data = file.substr(8, static_cast<std::size_t>(dataLength));
  report.CodePage = CodePageOf(entries, data);
  for (TEntry& entry : entries) {
    // The encoding is judged on whole keys and decides where they are cut, so this stands between
    // CodePageOf and CheckKeys. Long keys that differ only past the cut are then reported as the
    // same key.
    entry.Key.resize(KeptKey(entry.Key, report.CodePage).size());
  }
  CheckKeys(entries, report.CodePage, problems);
  report.Counted = true;
  report.Items = static_cast<int>(entries.size());
  report.DataBytes = dataLength;
  report.DeadBytes = CheckBlocks(entries, dataLength, report.CodePage, problems);
  CheckMarkedRecords(entries, data, report.CodePage, problems);
  return report;
}

}  // namespace lumbrel
