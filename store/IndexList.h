#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CodePage.h"
#include "platform/LargeMemory.h"
#include "platform/Strings.h"

namespace lumbrel {

// Texts kept back to back in pages of 64 KiB that never move: adding one copies nothing already
// there, and a text keeps its place, start and length, until the pages go. A text that does not fit
// into what is left of a page starts the next one; one longer than a page gets pages of its own.
// Pages are taken a huge page's worth at a time once there are many (see NextBlockUnits).
class TTextPages {
 public:
  // Where the next text would start, and the bytes used so far.
  std::size_t Size() const { return size_; }
  // Adds text and gives its start. Raises std::bad_alloc, the pages as they were, when there is
  // no room; a text that would start at 4 GiB or later raises std::length_error.
  std::uint32_t Add(std::string_view text);
  std::string_view At(std::uint32_t start, std::uint32_t length) const {
    return length == 0 ? std::string_view()
                       : std::string_view(pages_[start / kPageSize] + start % kPageSize, length);
  }
  void Swap(TTextPages& other) noexcept;

 private:
  static constexpr std::size_t kPageSize = 64 * 1024;
  // Where count more pages in a row begin: the last block's pages not handed out yet, else a
  // new block.
  char* TakePages(std::size_t count);

  std::vector<TLargeBuffer> blocks_;
  char* nextPage_ = nullptr;        // the last block's first page not handed out yet
  std::size_t blockPagesLeft_ = 0;  // and how many follow it there
  std::vector<char*> pages_;        // where each page begins
  std::size_t size_ = 0;
};

// The store's own string list. Keys compare with CompareKeys in the list's code page (letter case
// ignored, locale order).
// While sorted, keys stand in ascending order, are placed by binary search and the duplicates
// policy applies. Bad positions raise EStoreListError 14; changing a key's place in a sorted
// list raises EStoreListError 13.
// The keys' bytes lie back to back in pages, each element holding where its key lies and its
// object (not owned), so that a list of a million keys makes no allocation per key.
class TMyStringList : public TStrings {
 public:
  int Count() const override { return count_; }
  std::string Get(int index) const override { return std::string(Key(index)); }
  // The key at index, without a copy; it stays valid until the list changes.
  std::string_view Key(int index) const;
  TObject* GetObject(int index) const override;
  void Put(int index, const std::string& key) override;
  void PutObject(int index, TObject* entry) override;
  void Insert(int index, const std::string& key) override;
  void Delete(int index) override;
  // Releases the keys and the array; the entries are left alone.
  void Clear() override;
  // Unsorted: appends. Sorted: inserts at the key's place, or by the duplicates policy returns
  // the present key's position (ignore) or raises EStoreListError 12 (reject).
  int Add(const std::string& key) override { return AddKey(key); }
  // As Add.
  int AddKey(std::string_view key);
  int IndexOf(const std::string& key) const override;
  // Where AddSorted puts keys in a sorted list, each found by binary search. keys must stand in
  // ascending order, none equal to another or to a key of the list (EStoreListError 12
  // otherwise).
  std::vector<int> PlacesOfNewKeys(std::span<const std::string_view> keys) const;
  // Adds keys with their objects (keys[i] with objects[i]) at places, as PlacesOfNewKeys gave
  // them for the list as it stands, in one pass: every element moved once, however the keys
  // interleave with the list's. After an error nothing has changed.
  void AddSorted(std::span<const std::string_view> keys, std::span<TObject* const> objects,
                 std::span<const int> places);

  // Binary search: true and the equal key's position, or false and the position of the first
  // greater key. Meaningful only while sorted.
  bool Find(std::string_view key, int& index) const;
  // Like Find, but where several keys compare equal to key (a book made under another locale or
  // by another program can hold them) gives the first one spelled exactly as key, else the first
  // of them.
  bool FindSpelling(std::string_view key, int& index) const;
  void Exchange(int first, int second);

  int Capacity() const { return static_cast<int>(items_.size()); }
  void SetCapacity(int capacity);
  bool Sorted() const { return sorted_; }
  // Turning sorting on for two or more keys sorts them first.
  void SetSorted(bool sorted);
  TDuplicates Duplicates() const { return duplicates_; }
  void SetDuplicates(TDuplicates duplicates) { duplicates_ = duplicates; }

  // The code page keys are decoded with for comparing them (the book's).
  int CodePage() const { return codePage_; }
  void SetCodePage(int codePage) { codePage_ = codePage; }

  // For loading an index that stands in descending order: an unsorted list turned around.
  void Reverse();
  // Declares the list sorted without sorting or checking it.
  void MarkSorted() { sorted_ = true; }

 protected:
  int CompareStrings(const std::string& a, const std::string& b) const override;
  // How Sort orders two keys: CompareKeys in the list's code page.
  virtual int CompareKeyText(std::string_view a, std::string_view b) const;

 private:
  // One element: where its key lies in keys_, and its object.
  struct TItem {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    TObject* entry = nullptr;
  };
  std::string_view KeyOf(const TItem& item) const { return keys_.At(item.start, item.length); }
  void CheckIndex(int index, int limit) const;
  // Puts key's bytes at the end of keys_ and says where they lie.
  TItem Store(std::string_view key);
  // A key left keys_: once most of it is dead, the live keys are packed to its front.
  void Forget(const TItem& item);
  void InsertItem(int index, std::string_view key);
  // A stable merge sort: n log n comparisons whatever the order, equal keys keep their order.
  void Sort();

  using TItems = std::vector<TItem, TLargeAllocator<TItem>>;
  TItems items_;  // its size is the capacity
  TTextPages keys_;
  std::size_t deadBytes_ = 0;  // in keys_, of keys no element holds any more
  int count_ = 0;
  bool sorted_ = false;
  TDuplicates duplicates_ = TDuplicates::dupIgnore;
  int codePage_ = kUtf8CodePage;
};

// Where one item's data block lies in the data section.
class TIndex : public TObject {
 public:
  TIndex(std::int32_t offset, std::int32_t size, bool damaged = false)
      : Offset(offset), Size(size), Damaged(damaged) {}
  std::int32_t Offset;
  std::int32_t Size;
  // The block lay outside the data section when the book was read; data added later must not
  // make it look whole.
  bool Damaged;
};

// The key index of a store: sorted, rejecting duplicates, owning its entries.
class TIndexList : public TMyStringList {
 public:
  TIndexList();
  ~TIndexList() override;
  TIndexList(const TIndexList&) = delete;
  TIndexList& operator=(const TIndexList&) = delete;

  // An entry keeps its address from its add to its removal (the cache knows a block by it).
  TIndex& Entry(int index) const { return *static_cast<TIndex*>(GetObject(index)); }
  // Adds key with a copy of entry and returns the position. When the add fails the error passes
  // on.
  int AddEntry(std::string_view key, const TIndex& entry);
  // Adds keys at places (as AddSorted takes them) with copies of entries.
  void AddEntries(std::span<const std::string_view> keys, std::span<const TIndex> entries,
                  std::span<const int> places);
  // Destroys the entry at index and removes its element.
  void Remove(int index);
  // Destroys every entry and empties the list.
  void DestroyAll();

 private:
  // Entries live in blocks that never move, taken and given back whole: a million entries cost
  // no allocation each, neither made nor freed.
  struct TSlot {
    alignas(TIndex) unsigned char bytes[sizeof(TIndex)];
  };
  // Blocks hold this many slots while the entries are few (see NextBlockUnits).
  static constexpr std::size_t kSmallBlockSlots = 4096;
  TIndex* Place(const TIndex& entry);
  void Release(TIndex* entry);

  std::vector<TLargeBuffer> blocks_;
  std::size_t slotsInBlocks_ = 0;  // of all blocks
  TSlot* nextSlot_ = nullptr;      // the last block's first slot not handed out yet
  std::size_t lastBlockLeft_ = 0;  // and how many follow it there
  std::vector<TIndex*> released_;  // slots to hand out again
};

}  // namespace lumbrel
