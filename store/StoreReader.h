#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Collation.h"
#include "platform/Files.h"
#include "platform/LargeMemory.h"
#include "platform/Strings.h"
#include "store/BookEncoding.h"
#include "store/FileFormat.h"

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

// A store file opened to be read only: no working files, nothing written. The header and the
// whole index section are read from the file itself when it opens; an item's block is read from
// the file when asked for. The file stays open under a shared lock, so a writer cannot replace
// it in place while it is read (a writer that renames a new file over it leaves this one whole).
//
// Keys stand in ascending key order. An index that is not in the descending order a store
// writes is sorted rather than trusted; no entry is dropped. Ordering waits until a key or an
// item is asked for by position: a lookup by name alone searches the index as it stands in the
// file (binary search, then a scan when the index is out of order) instead. The book's
// encoding is decided as the store decides it (see TItemStore::CodePage); keys are given as the
// book stores them.
class TStoreReader {
 public:
  // Where an item's block lies in the data section.
  struct TBlockPlace {
    std::int32_t offset;
    std::int32_t size;
  };

  // Opens fileName, shared with other readers unless mode says otherwise. EStoreFileError with
  // the store's message when the file cannot be opened or is not a store file, EStoreIndexError
  // 2 when its index section cannot be read whole.
  explicit TStoreReader(std::string fileName, OpenMode mode = OpenMode::kReadShared);

  const std::string& FileName() const { return fileName_; }
  int Count() const { return static_cast<int>(entries_.size()); }
  int CodePage() const { return codePage_; }
  // The key at position (0 to Count()-1); it lives as long as the reader.
  std::string_view Key(int position) const;
  // The position of the key equal to key (UTF-8; letter case ignored; of several equal keys,
  // the one spelled exactly as key); false when there is none or the book cannot hold key.
  bool Find(std::string_view key, int& position) const;
  // The data of the item at position. EStoreIndexError 2 when its block lies outside the data
  // section or cannot be read whole.
  std::vector<char> Read(int position);
  TBlockPlace Place(int position) const;
  // Whether place lies inside the data section.
  bool Inside(TBlockPlace place) const {
    return place.offset >= 0 && place.size >= 0 &&
           static_cast<long long>(place.offset) + place.size <= dataLength_;
  }
  // The open store file, for copying blocks out of it; its data section starts at byte 8.
  TFile& File() { return file_; }

 private:
  // An entry's place in the section; its fields follow the key's end.
  struct Entry {
    std::uint32_t keyAt;
    std::uint32_t zeroAt;  // the key's end
  };

  std::string_view KeyOf(const Entry& entry) const {
    return std::string_view(section_ + entry.keyAt,
                            std::min<std::size_t>(entry.zeroAt - entry.keyAt, kMaxKeyLength));
  }
  void ReadIndexSection();
  // Finds the entries, telling encoding about each.
  void ParseEntries(TEncodingDecision& encoding);
  // Puts the entries in key order, once; until then they stand in file order.
  void PutInKeyOrder() const;
  // The entry at position in key order.
  const Entry& EntryAt(int position) const;
  [[noreturn]] void RaiseFileError(int cause, int number) const;
  [[noreturn]] void RaiseIndexError(int number) const;

  std::string fileName_;
  TFile file_;
  long long dataLength_ = 0;
  const char* section_ = nullptr;  // the index section, mapped or read
  TMappedBytes mappedSection_;
  TLargeBuffer readSection_;
  std::size_t sectionLength_ = 0;
  mutable std::vector<Entry, TLargeAllocator<Entry>> entries_;
  mutable bool ordered_ = false;
  // What the last Find found while the entries were unordered: its position in key order and
  // its index in file order, so reading it needs no ordering.
  struct {
    int position = -1;
    int index = -1;
  } mutable found_;
  int codePage_ = kUtf8CodePage;
};

}  // namespace lumbrel
