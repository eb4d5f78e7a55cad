#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Collation.h"
#include "platform/Files.h"
#include "platform/LargeMemory.h"
#include "platform/Parallel.h"
#include "platform/Strings.h"
#include "store/BookEncoding.h"
#include "store/FileFormat.h"
#include "store/IndexEntries.h"
#include "store/Sections.h"

namespace lumbrel {

// Binary search over count keys in ascending key order, keyAt(i) giving key i, all stored in
// codePage: true and the position of the key equal to key (letter case ignored; of several
// equal keys, the first one spelled exactly as key, else the first of them), or false and
// where key would go.
template <class KeyAt>
bool FindEqualKey(int count, KeyAt keyAt, std::string_view key, int codePage, int& position) {
  auto compareAt = [&](int i) { return CompareKeys(keyAt(i), key, codePage); };
  if (!FindSorted(count, compareAt, TDuplicates::dupError, position)) {
    return false;
  }
  // Equal keys stand together.
  while (position > 0 && compareAt(position - 1) == 0) {
    --position;
  }
  for (int i = position; i < count && compareAt(i) == 0; ++i) {
    if (keyAt(i) == key) {
      position = i;
      break;
    }
  }
  return true;
}

// A store file opened to be read only: no working files, nothing written. The header is read
// and the index section mapped (or read) from the file itself when it opens; the entries are
// found in the section, and the book's encoding decided as the store decides it (see
// TItemStore::CodePage), when first needed; an item's block is read from the file when asked
// for. The file stays open under a shared lock, so a writer cannot replace it in place while it
// is read (a writer that renames a new file over it leaves this one whole).
//
// Keys stand in ascending key order. An index that is not in the descending order a store
// writes is sorted rather than trusted; no entry is dropped. Ordering waits until a key or an
// item is asked for by position: a lookup by name alone searches the index as it stands in the
// file (binary search, then a scan when the index is out of order) instead. Keys are given as
// the book stores them. A large index's entries are found, and its order checked, in parts on
// several threads at once.
class TStoreReader {
 public:
  // Where an item's block lies in the data section.
  struct TBlockPlace {
    std::int32_t offset;
    std::int32_t size;
  };

  // An item found by name: its block, and the code page its text is read in.
  struct TFound {
    TBlockPlace place;
    int codePage;
  };

  // Opens fileName, shared with other readers unless mode says otherwise. EStoreFileError with
  // the store's message when the file cannot be opened or is not a store file, EStoreIndexError
  // 2 when its index section cannot be read whole. Damage inside the index section (a key cut by
  // its end, a block that cannot be read to tell the encoding) is EStoreIndexError 2 from the
  // first call that needs the entries.
  explicit TStoreReader(std::string fileName, OpenMode mode = OpenMode::kReadShared);

  const std::string& FileName() const { return fileName_; }
  int Count() const { return static_cast<int>(Entries().size()); }
  int CodePage() const {
    Entries();
    return codePage_;
  }
  // The key at position (0 to Count()-1); it lives as long as the reader.
  std::string_view Key(int position) const;
  // Hands each key to take, in key order.
  template <class Take>
  void ForEachKey(Take&& take) const {
    ForEachKeyInParts(1, [&](unsigned, std::string_view key) { take(key); });
  }
  // Hands each key to take(part, key): the keys in key order, split into parts runs that follow
  // each other (see PartRange), the runs handed over on several threads at once (see
  // RunInParts), each in key order. take must be safe to call from several threads.
  template <class Take>
  void ForEachKeyInParts(unsigned parts, Take&& take) const {
    Entries();
    PutInKeyOrder();
    RunInParts(parts, [&](unsigned part) {
      const auto [first, last] = PartRange(entries_.size(), part, parts);
      for (std::size_t i = first; i < last; ++i) {
        take(part, KeyOf(entries_[i]));
      }
    });
  }
  // The position of the key equal to key (UTF-8; letter case ignored; of several equal keys,
  // the one spelled exactly as key); false when there is none, the book cannot hold key or key
  // is longer than a key may be.
  bool Find(std::string_view key, int& position) const;
  // The item Find would find, or nothing. In a book whose index a store wrote in UTF-8 (greatest
  // key first, every entry marked), the key is searched for in the section itself, a few entries
  // read, without finding all entries first.
  std::optional<TFound> Lookup(std::string_view key);
  // The data of the item at position. EStoreIndexError 2 when its block lies outside the data
  // section or cannot be read whole.
  std::vector<char> Read(int position) { return Read(Place(position)); }
  std::vector<char> Read(TBlockPlace place);
  TBlockPlace Place(int position) const;
  // Hands every item's data to each, in key order, with its position: the bytes Read gives for
  // it, read with one read for blocks that lie back to back rather than one each.
  // EStoreIndexError 2 when a block lies outside the data section or cannot be read.
  void ForEachItem(const std::function<void(int position, std::span<const char> data)>& each);
  // Whether place lies inside the data section.
  bool Inside(TBlockPlace place) const { return InsideData(place.offset, place.size, dataLength_); }
  // Whether the file is byte for byte the one a store writes for these items: the blocks packed
  // in key order, the index greatest key first with no end marker, every entry's last word the
  // mark of the book's encoding, nothing after the index.
  bool InWrittenForm() const;
  // The open store file, for copying blocks out of it; its data section starts at
  // kDataSectionStart.
  TFile& File() { return file_; }

 private:
  std::string_view KeyOf(const TEntryPlace& entry) const {
    return KeyEndingAt(section_ + entry.keyAt, section_ + entry.zeroAt, codePage_);
  }
  void ReadIndexSection();
  // The entries in file order (or key order once ordered), found and the encoding decided on
  // first use.
  const TEntryPlaces& Entries() const;
  // Lookup's search in the section itself; nothing when the key is not found so.
  std::optional<TFound> LookupInSection(std::string_view key) const;
  // Puts the entries in key order, once; until then they stand in file order.
  void PutInKeyOrder() const;
  // The entry at position in key order.
  const TEntryPlace& EntryAt(int position) const;
  [[noreturn]] void RaiseFileError(int cause, int number) const;
  [[noreturn]] void RaiseIndexError(int number) const;

  std::string fileName_;
  mutable TFile file_;  // read from when the encoding is decided
  long long fileLength_ = 0;
  long long dataLength_ = 0;
  const char* section_ = nullptr;  // the index section, mapped or read
  TMappedBytes mappedSection_;
  TLargeBuffer readSection_;
  std::size_t sectionLength_ = 0;
  mutable TEntryPlaces entries_;
  mutable bool parsed_ = false;
  mutable bool ordered_ = false;
  mutable bool descending_ = false;  // the entries stood greatest key first in the file
  // What the last Find found while the entries were unordered: its position in key order and
  // its index in file order, so reading it needs no ordering.
  struct {
    int position = -1;
    int index = -1;
  } mutable found_;
  mutable int codePage_ = kUtf8CodePage;
};

}  // namespace lumbrel
