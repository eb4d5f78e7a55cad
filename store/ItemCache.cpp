/*
 * Keeps copies of data blocks in memory within a byte budget, in a list sorted by key that owns
 * them. A block is found by its key and its index entry together, since equal keys may stand side
 * by side. Storing or fetching a block stamps it with the tick clock, and storing one that does
 * not fit first drops the blocks with the smallest stamps.
 */
#include "store/ItemCache.h"

#include <cmath>
#include <memory>

#include "platform/Collation.h"
#include "platform/TickClock.h"

namespace lumbrel {
namespace {

double Now() {
  return static_cast<double>(TickCount());
}

// x to the nearest whole number, halves to the even neighbour.
int RoundHalfEven(double x) {
  double whole = std::floor(x);
  double fraction = x - whole;
  // 12.5 has the even whole 12 and stays 12; 13.5 has the odd whole 13 and goes to 14.
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) {
    whole += 1.0;
  }
  return static_cast<int>(whole);
}

}  // namespace

TCacheList::TCacheList()
    : TStringList([this](const std::string& a, const std::string& b) {
        // The code page is read at each comparison, so changing it with keys in the list would
        // leave them in an order Find no longer matches.
        return CompareKeys(a, b, codePage_);
      }) {
  SetSorted(true);
  SetDuplicates(TDuplicates::dupAccept);
}

TCacheList::~TCacheList() {
  for (int i = 0; i < Count(); ++i) {
    delete GetObject(i);
  }
}

int TCacheList::Locate(const std::string& key, const TObject* entry) const {
  int index = 0;
  if (!Find(key, index)) {
    return -1;
  }
  // Find gives the first of the equal keys.
  for (; index < Count() && CompareStrings(Get(index), key) == 0; ++index) {
    if (Block(index).Entry == entry) {
      return index;
    }
  }
  return -1;
}

void TCacheList::Remove(int index) {
  // The block goes first: once Delete has run, index no longer leads to it.
  delete GetObject(index);
  Delete(index);
}

void TItemCache::SetSize(std::int32_t size) {
  if (size != size_) {
    Release();
    ResetCounters();
    size_ = size;
  }
}

int TItemCache::Frequency() const {
  return reads_ == 0 ? 0 : RoundHalfEven(hits_ * 100.0 / reads_);
}

void TItemCache::ResetCounters() {
  hits_ = 0;
  reads_ = 0;
}

const std::vector<char>* TItemCache::Fetch(const std::string& key, const TObject* entry) {
  const int index = list_.Locate(key, entry);
  if (index < 0) {
    return nullptr;
  }
  TCache& cached = list_.Block(index);
  cached.Stamp = Now();
  ++hits_;
  return &cached.Data;
}

bool TItemCache::Put(const std::string& key, const TObject* entry, const void* block,
                     std::int32_t length) {
  if (length > size_) {
    return true;
  }
  if (list_.Locate(key, entry) >= 0) {
    return false;
  }
  while (used_ + length > size_ && list_.Count() > 0) {
    EvictOldest();
  }
  try {
    auto cached = std::make_unique<TCache>();
    const char* bytes = static_cast<const char*>(block);
    cached->Entry = entry;
    cached->Data.assign(bytes, bytes + length);
    cached->Stamp = Now();
    // The unique_ptr still owns the block here, so it is freed if AddObject throws.
    list_.AddObject(key, cached.get());
    cached.release();
  } catch (const std::exception&) {
    return false;
  }
  used_ += length;
  return true;
}

void TItemCache::Remove(const std::string& key, const TObject* entry) {
  const int index = list_.Locate(key, entry);
  if (index >= 0) {
    Drop(index);
  }
}

void TItemCache::Release() {
  while (list_.Count() > 0) {
    Drop(0);
  }
  used_ = 0;
}

void TItemCache::EvictOldest() {
  if (list_.Count() == 0) {
    return;
  }
  int victim = 0;
  // When no stamp lies before the current tick, the first block in key order goes.
  double oldest = Now();
  for (int i = 0; i < list_.Count(); ++i) {
    if (list_.Block(i).Stamp < oldest) {
      oldest = list_.Block(i).Stamp;
      victim = i;
    }
  }
  Drop(victim);
}

void TItemCache::Drop(int index) {
  // The size must be taken off before Remove destroys the block that holds it.
  used_ -= static_cast<std::int32_t>(list_.Block(index).Data.size());
  list_.Remove(index);
}

}  // namespace lumbrel
