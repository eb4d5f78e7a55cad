/*
 * Keeps a book's keys in order together with the entries that say where each data block lies. The
 * elements in items_ are small records pointing into keys_, so inserting, sorting and deleting
 * move records while the key bytes stay put. Bytes of replaced or removed keys remain in keys_
 * until deadBytes_ grows large enough for Forget to pack the live ones. TIndexList adds ownership
 * on top: its entries sit in slots of blocks_, and released_ holds slots to be used again.
 * Additions take their memory first and move elements afterwards, so a failed one leaves the
 * elements as they were.
 */
#include "store/IndexList.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "platform/Collation.h"
#include "store/StoreErrors.h"

namespace lumbrel {

// A text that does not fit skips the rest of the page, and the skipped bytes count in size_: with
// one page and size_ at 65530, a text of 10 bytes starts at 65536 and leaves size_ at 65546. An
// empty text takes no page, since At looks nothing up for length 0.
std::uint32_t TTextPages::Add(std::string_view text) {
  std::size_t start = size_;
  const std::size_t room = pages_.size() * kPageSize - start;
  if (text.size() > room) {
    start = pages_.size() * kPageSize;
    const std::size_t pages = std::max<std::size_t>(1, (text.size() + kPageSize - 1) / kPageSize);
    if (start + pages * kPageSize > std::numeric_limits<std::uint32_t>::max()) {
      throw std::length_error("text pages full");
    }
    // Reserved before the pages are taken, so that push_back below cannot fail and leave pages
    // handed out but not listed.
    pages_.reserve(pages_.size() + pages);
    char* const first = TakePages(pages);
    for (std::size_t i = 0; i < pages; ++i) {
      pages_.push_back(first + i * kPageSize);
    }
  }
  if (!text.empty()) {
    std::memcpy(pages_[start / kPageSize] + start % kPageSize, text.data(), text.size());
  }
  size_ = start + text.size();
  return static_cast<std::uint32_t>(start);
}

char* TTextPages::TakePages(std::size_t count) {
  if (count > blockPagesLeft_) {
    // What is left of the last block stays unused: a page is never split between blocks.
    const std::size_t pages =
        std::max(count, NextBlockUnits(pages_.size() * kPageSize, kPageSize, 1));
    blocks_.push_back(MakeLargeBuffer(pages * kPageSize));
    nextPage_ = blocks_.back().get();
    blockPagesLeft_ = pages;
  }
  char* const first = nextPage_;
  nextPage_ += count * kPageSize;
  blockPagesLeft_ -= count;
  return first;
}

void TTextPages::Swap(TTextPages& other) noexcept {
  blocks_.swap(other.blocks_);
  std::swap(nextPage_, other.nextPage_);
  std::swap(blockPagesLeft_, other.blockPagesLeft_);
  pages_.swap(other.pages_);
  std::swap(size_, other.size_);
}

void TMyStringList::CheckIndex(int index, int limit) const {
  if (index < 0 || index >= limit) {
    throw EStoreListError(kListIndexOutOfBounds);
  }
}

std::string_view TMyStringList::Key(int index) const {
  CheckIndex(index, count_);
  return KeyOf(items_[index]);
}

TObject* TMyStringList::GetObject(int index) const {
  CheckIndex(index, count_);
  return items_[index].entry;
}

void TMyStringList::Put(int index, const std::string& key) {
  if (sorted_) {
    throw EStoreListError(kSortedInsert);
  }
  CheckIndex(index, count_);
  const TItem old = items_[index];
  // Storing may fail, so it comes before the element is touched. Forget comes last, as it may pack
  // keys_ and rewrite the start of every live element.
  const TItem stored = Store(key);
  items_[index].start = stored.start;
  items_[index].length = stored.length;
  Forget(old);
}

void TMyStringList::PutObject(int index, TObject* entry) {
  CheckIndex(index, count_);
  items_[index].entry = entry;
}

void TMyStringList::Insert(int index, const std::string& key) {
  if (sorted_) {
    throw EStoreListError(kSortedInsert);
  }
  CheckIndex(index, count_ + 1);
  InsertItem(index, key);
}

void TMyStringList::Delete(int index) {
  CheckIndex(index, count_);
  const TItem gone = items_[index];
  std::move(items_.begin() + index + 1, items_.begin() + count_, items_.begin() + index);
  --count_;
  items_[count_] = TItem{};
  Forget(gone);
}

void TMyStringList::Clear() {
  // Swapping with empty objects gives the memory back, so the capacity drops to 0. The sorting
  // flag, duplicates policy and code page stay for the next keys.
  TItems().swap(items_);
  TTextPages().Swap(keys_);
  deadBytes_ = 0;
  count_ = 0;
}

int TMyStringList::AddKey(std::string_view key) {
  int index = count_;
  if (sorted_ && Find(key, index)) {
    switch (duplicates_) {
      case TDuplicates::dupIgnore:
        return index;
      case TDuplicates::dupError:
        throw EStoreListError(kDuplicateKeys);
      case TDuplicates::dupAccept:
        break;
    }
  }
  InsertItem(index, key);
  return index;
}

int TMyStringList::IndexOf(const std::string& key) const {
  if (sorted_) {
    int index = 0;
    return Find(key, index) ? index : -1;
  }
  for (int i = 0; i < count_; ++i) {
    if (CompareKeys(KeyOf(items_[i]), key, codePage_) == 0) {
      return i;
    }
  }
  return -1;
}

std::vector<int> TMyStringList::PlacesOfNewKeys(std::span<const std::string_view> keys) const {
  if (!sorted_) {
    throw EStoreListError(kSortedInsert);
  }
  std::vector<int> places(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // Find fills places[i] even when it returns false. Places refer to the list before any key is
    // added, so keys may share one: c and d both get 1 in a list of b and e.
    if (Find(keys[i], places[i]) || (i > 0 && CompareKeyText(keys[i - 1], keys[i]) >= 0)) {
      throw EStoreListError(kDuplicateKeys);
    }
  }
  return places;
}

void TMyStringList::AddSorted(std::span<const std::string_view> keys,
                              std::span<TObject* const> objects, std::span<const int> places) {
  const int added = static_cast<int>(keys.size());
  if (count_ + added > Capacity()) {
    items_.resize(static_cast<std::size_t>(count_ + added));
  }
  std::vector<TItem> stored;
  stored.reserve(keys.size());
  try {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      stored.push_back(Store(keys[i]));
      stored.back().entry = objects[i];
    }
  } catch (...) {
    for (const TItem& item : stored) {
      // These bytes stay in keys_ with no element pointing at them, so they count towards the next
      // packing.
      deadBytes_ += item.length;
    }
    throw;
  }
  // From the end: the elements from the last key's place on move up by the number of keys,
  // those from the one before it by one less, and so on.
  int end = count_;
  // With b, e in the list and a, c, d at places 0, 1, 1: e moves to 4, d goes to 3, c to 2, b
  // moves to 1 and a goes to 0.
  for (int i = added; i-- > 0;) {
    const int place = places[static_cast<std::size_t>(i)];
    std::move_backward(items_.begin() + place, items_.begin() + end, items_.begin() + end + i + 1);
    items_[static_cast<std::size_t>(place + i)] = stored[static_cast<std::size_t>(i)];
    end = place;
  }
  count_ += added;
}

bool TMyStringList::Find(std::string_view key, int& index) const {
  return FindSorted(
      count_, [&](int i) { return CompareKeys(KeyOf(items_[i]), key, codePage_); }, duplicates_,
      index);
}

bool TMyStringList::FindSpelling(std::string_view key, int& index) const {
  if (!Find(key, index)) {
    return false;
  }
  // Find may land anywhere in a run of equal keys, so the search goes back to its first and then
  // forward for the exact spelling. In Ab, ab, AB, the key AB gives 2, while aB matches no
  // spelling and gives 0.
  while (index > 0 && CompareKeys(KeyOf(items_[index - 1]), key, codePage_) == 0) {
    --index;
  }
  for (int i = index; i < count_ && CompareKeys(KeyOf(items_[i]), key, codePage_) == 0; ++i) {
    if (KeyOf(items_[i]) == key) {
      index = i;
      break;
    }
  }
  return true;
}

void TMyStringList::Exchange(int first, int second) {
  CheckIndex(first, count_);
  CheckIndex(second, count_);
  std::swap(items_[first], items_[second]);
}

void TMyStringList::SetCapacity(int capacity) {
  if (capacity < count_) {
    throw EStoreListError(kListIndexOutOfBounds);
  }
  items_.resize(capacity);
}

void TMyStringList::SetSorted(bool sorted) {
  if (sorted == sorted_) {
    return;
  }
  if (sorted && count_ >= 2) {
    Sort();
  }
  sorted_ = sorted;
}

void TMyStringList::Reverse() {
  // Find needs ascending order, so a sorted list is left alone; turn the list around before
  // MarkSorted, not after.
  if (!sorted_) {
    std::reverse(items_.begin(), items_.begin() + count_);
  }
}

int TMyStringList::CompareStrings(const std::string& a, const std::string& b) const {
  return CompareKeyText(a, b);
}

// Sort orders by this method but Find calls CompareKeys directly, so an override must keep the
// same order or the binary search misses keys.
int TMyStringList::CompareKeyText(std::string_view a, std::string_view b) const {
  return CompareKeys(a, b, codePage_);
}

TMyStringList::TItem TMyStringList::Store(std::string_view key) {
  if (key.size() > std::numeric_limits<std::uint32_t>::max()) {
    throw EStoreListError(kListIndexOutOfBounds);
  }
  return {keys_.Add(key), static_cast<std::uint32_t>(key.size())};
}

void TMyStringList::Forget(const TItem& item) {
  deadBytes_ += item.length;
  // Packing copies every live key, so it waits for both limits: with 20000 bytes used it starts at
  // 10000 dead bytes, with 6000 at 4096.
  if (deadBytes_ < 4096 || deadBytes_ < keys_.Size() / 2) {
    return;
  }
  TTextPages packed;
  for (int i = 0; i < count_; ++i) {
    TItem& live = items_[i];
    live.start = packed.Add(KeyOf(live));
  }
  keys_.Swap(packed);
  deadBytes_ = 0;
}

void TMyStringList::InsertItem(int index, std::string_view key) {
  if (count_ == Capacity()) {
    int capacity = Capacity();
    // Capacity runs 0, 4, 8, 16, 32, 48 and on in steps of 16.
    int delta = capacity > 8 ? 16 : (capacity > 4 ? 8 : 4);
    items_.resize(capacity + delta);
  }
  const TItem stored = Store(key);
  std::move_backward(items_.begin() + index, items_.begin() + count_, items_.begin() + count_ + 1);
  items_[index] = stored;
  ++count_;
}

void TMyStringList::Sort() {
  std::stable_sort(items_.begin(), items_.begin() + count_, [this](const TItem& a, const TItem& b) {
    return CompareKeyText(KeyOf(a), KeyOf(b)) < 0;
  });
}

TIndexList::TIndexList() {
  SetSorted(true);
  // A present key makes AddKey raise instead of returning its position, so AddEntry never puts its
  // object over that of an entry already there.
  SetDuplicates(TDuplicates::dupError);
}

TIndexList::~TIndexList() {
  DestroyAll();
}

int TIndexList::AddEntry(std::string_view key, const TIndex& entry) {
  TIndex* placed = Place(entry);
  try {
    const int index = AddKey(key);
    PutObject(index, placed);
    return index;
  } catch (...) {
    Release(placed);
    throw;
  }
}

void TIndexList::AddEntries(std::span<const std::string_view> keys, std::span<const TIndex> entries,
                            std::span<const int> places) {
  std::vector<TObject*> placed;
  // With room reserved, push_back cannot fail between Place and the list that the handler releases
  // from.
  placed.reserve(entries.size());
  try {
    for (const TIndex& entry : entries) {
      placed.push_back(Place(entry));
    }
    AddSorted(keys, placed, places);
  } catch (...) {
    for (TObject* entry : placed) {
      Release(static_cast<TIndex*>(entry));
    }
    throw;
  }
}

void TIndexList::Remove(int index) {
  // Fetched first, because Delete drops the only pointer the list has to the entry; this also
  // refuses a bad index before anything changes.
  TIndex* entry = &Entry(index);
  Delete(index);
  Release(entry);
}

void TIndexList::DestroyAll() {
  // An entry holds nothing of its own to give back: its slot goes with its block.
  Clear();
  blocks_.clear();
  slotsInBlocks_ = 0;
  nextSlot_ = nullptr;
  lastBlockLeft_ = 0;
  // These pointers lead into the blocks just freed, and Place would hand them out first.
  std::vector<TIndex*>().swap(released_);
}

TIndex* TIndexList::Place(const TIndex& entry) {
  void* slot = nullptr;
  if (!released_.empty()) {
    slot = released_.back();
    released_.pop_back();
  } else {
    if (lastBlockLeft_ == 0) {
      const std::size_t slots =
          NextBlockUnits(slotsInBlocks_ * sizeof(TSlot), sizeof(TSlot), kSmallBlockSlots);
      blocks_.push_back(MakeLargeBuffer(slots * sizeof(TSlot)));
      nextSlot_ = reinterpret_cast<TSlot*>(blocks_.back().get());
      slotsInBlocks_ += slots;
      lastBlockLeft_ = slots;
    }
    slot = nextSlot_++;
    --lastBlockLeft_;
  }
  return new (slot) TIndex(entry);
}

// The next Place reuses this slot, so a new entry can have the old one's address. Whatever knows
// an entry by its address must let go of it before then.
void TIndexList::Release(TIndex* entry) {
  entry->~TIndex();
  released_.push_back(entry);
}

}  // namespace lumbrel
