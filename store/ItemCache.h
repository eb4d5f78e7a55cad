#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Strings.h"

namespace lumbrel {

// A copy of one item's data block and the time it was last stored or read.
class TCache : public TObject {
 public:
  // The index entry whose block this is. Keys that compare equal can stand in one book, so the
  // key alone does not say whose block it is.
  const TObject* Entry = nullptr;
  std::vector<char> Data;
  // Milliseconds of the tick clock.
  double Stamp = 0;
};

// The cached blocks by item key: sorted under the key comparison, equal keys kept, owning its
// entries.
class TCacheList : public TStringList {
 public:
  TCacheList();
  ~TCacheList() override;
  TCacheList(const TCacheList&) = delete;
  TCacheList& operator=(const TCacheList&) = delete;

  TCache& Block(int index) const { return *static_cast<TCache*>(GetObject(index)); }
  // The position of entry's block under key, or -1.
  int Locate(const std::string& key, const TObject* entry) const;
  // Destroys the entry at index and removes its element.
  void Remove(int index);
  // The code page keys are compared in (the book's); set it while the list is empty.
  void SetCodePage(int codePage) { codePage_ = codePage; }

 private:
  int codePage_ = kUtf8CodePage;
};

// The store's cache of recently used data blocks within a budget of bytes; when a new block
// does not fit, the least recently used ones go. Counts the reads it served.
class TItemCache {
 public:
  std::int32_t Size() const { return size_; }
  // A different budget empties the cache and resets the counters; the same budget changes
  // nothing.
  void SetSize(std::int32_t size);
  // The percentage of reads served from the cache, to the nearest whole number with halves
  // going to the even one; 0 before the first read.
  int Frequency() const;
  void ResetCounters();

  // Blocks are filed under their item's key and belong to its index entry; only that entry's
  // block is ever served for it.

  // entry's block when it is cached, stamped now and counted as a hit; else nullptr. It stays
  // valid until the cache next changes.
  const std::vector<char>* Fetch(const std::string& key, const TObject* entry);
  // Counts one read of an item, served from the cache or not.
  void CountRead() { ++reads_; }
  // Keeps a copy of entry's block, first evicting the least recently used blocks until it fits.
  // A block larger than the budget is not kept and evicts nothing. False when the copy could not
  // be made or filed (entry's block was cached already, or memory ran out).
  bool Put(const std::string& key, const TObject* entry, const void* block, std::int32_t length);
  void Remove(const std::string& key, const TObject* entry);
  // Drops every block; the counters stay.
  void Release();
  // The code page of the keys, as the book stores them; set it while the cache is empty.
  void SetCodePage(int codePage) { list_.SetCodePage(codePage); }

 private:
  void EvictOldest();
  void Drop(int index);

  TCacheList list_;
  std::int32_t size_ = 16384;
  std::int32_t used_ = 0;
  std::int32_t hits_ = 0;
  std::int32_t reads_ = 0;
};

}  // namespace lumbrel
