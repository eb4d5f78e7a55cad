#include "store/ItemStore.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <numeric>

#include "platform/Collation.h"
#include "store/BlockReads.h"
#include "store/BookText.h"
#include "store/FileFormat.h"
#include "store/KeyFilter.h"
#include "store/StoreErrors.h"
#include "store/Transfer.h"

namespace lumbrel {
namespace {

// The data section's length is an int32 in the store file.
bool FitsDataSection(long long end, int size) {
  // The sum is made in 64 bits and cannot wrap: at end 2147483600 a block of 47 bytes still fits,
  // one of 48 does not.
  return size >= 0 && end + size <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

TItemStore::TItemStore(TComponent* owner) : TComponent(owner) {}

TItemStore::~TItemStore() {
  if (!fileName_.empty()) {
    try {
      CloseStore();
    } catch (const std::exception&) {
      // Nobody is left to tell. The old store file is whole, and the working files, with the
      // changes since the store was opened, stay in the temporary folder.
    }
  }
}

void TItemStore::SetFilter(std::string filter) {
  // The filter is cut as UTF-8 whatever the book's encoding, because FillKeyList matches it
  // against keys already decoded to UTF-8.
  filter_ = CutText(filter, kMaxKeyLength, kUtf8CodePage);
}

void TItemStore::GoToItem(int position) {
  if (index_.Count() == 0) {
    Fire(WarnNoData, this);
    return;
  }
  if (position < 0 || position >= index_.Count()) {
    Fire(WarnOutOfBounds, this);
    return;
  }
  itemIndex_ = position;
  currentKey_ = index_.Key(position);
  itemSize_ = DeliverableSize(index_.Entry(position));
  Fire(OnNavigate, this);
}

bool TItemStore::FindKey(const std::string& key) {
  const std::optional<std::string> stored = StoredKey(key, CodePage());
  int position = 0;
  // A key the book cannot hold ends here too, before the current item is touched.
  if (!stored || !index_.FindSpelling(*stored, position)) {
    return false;
  }
  GoToItem(position);
  Fire(OnFound, this);
  return true;
}

std::vector<char> TItemStore::GetItem() {
  std::vector<char> block;
  if (index_.Count() == 0) {
    Fire(WarnNoData, this);
    return block;
  }
  bool read = true;
  try {
    const TIndex& entry = index_.Entry(itemIndex_);
    // The entry's address tells the cache which of several equal keys is meant.
    const std::vector<char>* cached = cache_.Fetch(std::string(index_.Key(itemIndex_)), &entry);
    if (cached != nullptr) {
      block = *cached;
    } else {
      read = ReadBlock(entry, block);
      if (read) {
        CachePut(block.data(), entry.Size);
      }
    }
    if (read) {
      // Counted only after success, so a failed read does not lower the cache percentage.
      cache_.CountRead();
    }
  } catch (const std::exception&) {
    read = false;
  }
  if (!read) {
    RaiseIndexError(kNotAStoreFile);
  }
  return block;
}

void TItemStore::ForEachItem(const std::function<void(int, std::span<const char>)>& each) {
  if (index_.Count() == 0) {
    return;
  }
  const auto [length, failure] = DataLength();
  if (failure != 0) {
    RaiseIndexError(kNotAStoreFile);
  }
  TBlockReads blocks(length, [this](long long offset, char* into, std::size_t size) {
    return !ReadData(offset, into, size);
  });
  for (int position = 0; position < index_.Count(); ++position) {
    const TIndex& entry = index_.Entry(position);
    // A damaged entry raises the error when its turn comes; the items before it have been handed
    // out by then.
    const auto block = entry.Damaged ? std::nullopt : blocks.Block(entry.Offset, entry.Size);
    if (!block) {
      RaiseIndexError(kNotAStoreFile);
    }
    each(position, *block);
  }
}

std::string TItemStore::KeyToStore(const std::string& key) const {
  // StoredText refuses a character the book cannot hold.
  std::string stored(CutText(StoredText(key, CodePage(), fileName_), kMaxKeyLength, CodePage()));
  if (stored.empty() || stored.find('\0') != std::string::npos) {
    RaiseIndexError(kEmptyKey);
  }
  return stored;
}

void TItemStore::CurrentAdded(int position, const std::string& stored, const void* buffer,
                              int size) {
  itemIndex_ = position;
  currentKey_ = stored;
  itemSize_ = size;
  MarkChanged();
  CachePut(buffer, size);
  Fire(OnAdded, this);
  Fire(OnNavigate, this);
}

void TItemStore::AddItem(const void* buffer, int size, const std::string& key) {
  if (readOnly_) {
    Fire(WarnReadOnly, this);
    return;
  }
  const std::string stored = KeyToStore(key);
  int position = 0;
  try {
    position = index_.AddEntry(stored, TIndex(0, size));
  } catch (const std::bad_alloc&) {
    RaiseIndexError(kIndexOutOfMemory);
  } catch (const std::exception&) {
    RaiseIndexError(kDuplicateKeys);
  }
  // A key refused above has copied nothing; a failure below takes the entry out again.
  try {
    UseWorkingData();
    const auto [end, failure] = dataHandle_.SeekEnd();
    if (failure != 0) {
      RaiseFileError(0, kNotAStoreFile);
    }
    if (!FitsDataSection(end, size) || !AppendBlock(end, buffer, size)) {
      RaiseIndexError(kCannotExtend);
    }
    index_.Entry(position).Offset = static_cast<std::int32_t>(end);
  } catch (...) {
    index_.Remove(position);
    throw;
  }
  CurrentAdded(position, stored, buffer, size);
}

void TItemStore::AddItems(std::span<const TNewItem> items) {
  if (readOnly_) {
    Fire(WarnReadOnly, this);
    return;
  }
  if (items.empty()) {
    return;
  }
  std::vector<std::string> stored;
  stored.reserve(items.size());
  for (const TNewItem& item : items) {
    stored.push_back(KeyToStore(item.key));
  }
  std::vector<std::size_t> order(items.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return CompareKeys(stored[a], stored[b], CodePage()) < 0;
  });
  std::vector<std::string_view> keys;
  keys.reserve(items.size());
  for (const std::size_t i : order) {
    keys.push_back(stored[i]);
  }
  // Every key is checked before anything is copied.
  std::vector<int> places;
  try {
    places = index_.PlacesOfNewKeys(keys);
  } catch (const EStoreListError&) {
    RaiseIndexError(kDuplicateKeys);
  }
  // The blocks go to the end of the working data, in key order, before the index takes them.
  UseWorkingData();
  auto [end, failure] = dataHandle_.SeekEnd();
  if (failure != 0) {
    RaiseFileError(0, kNotAStoreFile);
  }
  std::vector<TIndex> entries;
  entries.reserve(items.size());
  for (const std::size_t i : order) {
    const std::vector<std::uint8_t>& data = items[i].data;
    const int size = data.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())
                         ? -1
                         : static_cast<int>(data.size());
    if (size < 0 || !FitsDataSection(end, size) || !AppendBlock(end, data.data(), size)) {
      RaiseIndexError(kCannotExtend);
    }
    entries.emplace_back(static_cast<std::int32_t>(end), size);
    end += size;
  }
  try {
    index_.AddEntries(keys, entries, places);
  } catch (const std::bad_alloc&) {
    RaiseIndexError(kIndexOutOfMemory);
  } catch (const std::exception&) {
    RaiseIndexError(kDuplicateKeys);
  }
  int position = 0;
  index_.Find(stored.back(), position);
  const std::vector<std::uint8_t>& last = items.back().data;
  CurrentAdded(position, stored.back(), last.data(), static_cast<int>(last.size()));
}

void TItemStore::ChangeItem(const void* buffer, int size) {
  if (index_.Count() == 0) {
    Fire(WarnNoData, this);
    return;
  }
  if (readOnly_) {
    Fire(WarnReadOnly, this);
    return;
  }
  // The new block goes to the end of the data; the old one stays as dead space until Pack. The
  // entry changes only once the block is written, so a failure leaves the item as it was.
  UseWorkingData();
  const auto [end, failure] = dataHandle_.SeekEnd();
  if (failure != 0 || !FitsDataSection(end, size) || !AppendBlock(end, buffer, size)) {
    RaiseFileError(0, kCannotExtend);
  }
  TIndex& entry = index_.Entry(itemIndex_);
  // The old copy has to go first, as the cache refuses a second block for the same entry.
  cache_.Remove(std::string(index_.Key(itemIndex_)), &entry);
  entry.Offset = static_cast<std::int32_t>(end);
  entry.Size = size;
  // The new block lies inside the data section, so an item that could not be read before can be
  // read now.
  entry.Damaged = false;
  MarkChanged();
  CachePut(buffer, size);
  itemSize_ = size;
  Fire(OnChanged, this);
}

void TItemStore::DeleteItem() {
  if (readOnly_) {
    Fire(WarnReadOnly, this);
    return;
  }
  if (index_.Count() == 0) {
    Fire(WarnNoData, this);
    return;
  }
  UseWorkingData();
  // The cache is cleared of the block while the index still holds the key and entry that identify
  // it.
  cache_.Remove(std::string(index_.Key(itemIndex_)), &index_.Entry(itemIndex_));
  index_.Remove(itemIndex_);
  MarkChanged();
  // After deleting position 3, position 2 is current; after deleting position 0, the new first
  // item is.
  if (itemIndex_ > 0) {
    --itemIndex_;
  }
  // If the last remaining item was deleted, this fires WarnNoData instead of OnNavigate, and
  // OnDeleted still follows.
  GoToItem(itemIndex_);
  Fire(OnDeleted, this);
}

void TItemStore::FillKeyList(TStrings& list) {
  list.BeginUpdate();
  list.Clear();
  auto* sortable = dynamic_cast<TStringList*>(&list);
  if (sortable != nullptr) {
    // Sorting is off during the fill, since the index already gives the keys in order; turning it
    // on afterwards leaves the list sorted by its own comparison.
    sortable->SetSorted(false);
  }
  const int count = index_.Count();
  // The added 1 avoids a zero step and keeps reports at 90 or below: 25 keys give step 3, with
  // reports from 10 at the third key to 80 at the 24th.
  const int step = count / 10 + 1;
  for (int n = 1; n <= count; ++n) {
    if (n % step == 0) {
      Progress(n / step * 10, poFillList);
    }
    const std::string key = FromStored(index_.Key(n - 1));
    if (filter_.empty() || KeyMatches(key, filter_)) {
      list.Add(key);
    }
  }
  if (sortable != nullptr) {
    sortable->SetSorted(true);
  }
  list.EndUpdate();
  Progress(0, poFillList);
}

void TItemStore::CachePut(const void* block, int length) {
  if (!cache_.Put(std::string(index_.Key(itemIndex_)), &index_.Entry(itemIndex_), block, length)) {
    Fire(WarnCannotCache, this);
  }
}

bool TItemStore::ReadBlock(const TIndex& entry, std::vector<char>& block) {
  const auto [length, failure] = DataLength();
  // The entry is checked against the data's length before its size is used to allocate the block.
  if (failure != 0 || entry.Damaged || !InsideData(entry.Offset, entry.Size, length)) {
    return false;
  }
  block.resize(entry.Size);
  return !ReadData(entry.Offset, block.data(), block.size());
}

long long TItemStore::DataStart() const {
  // Entry offsets count from the start of the data section, so the same offset serves both files:
  // 100 means kDataSectionStart + 100 in the store file and plain 100 in the working file.
  return readsStoreFile_ ? kDataSectionStart : 0;
}

FileResult<long long> TItemStore::DataLength() {
  if (readsStoreFile_) {
    // The store file holds more than the data section, so its own size would be too large a bound.
    return {bookDataLength_, 0};
  }
  return dataHandle_.Size();
}

TransferFailure TItemStore::ReadData(long long offset, void* data, std::size_t size) {
  if (int cause = dataHandle_.Seek(DataStart() + offset)) {
    return {cause};
  }
  return ReadExactly(dataHandle_, data, size);
}

bool TItemStore::AppendBlock(long long end, const void* buffer, int size) {
  // Writes at the current file position, so the caller's SeekEnd must come directly before.
  const auto [put, cause] = dataHandle_.Write(buffer, static_cast<std::size_t>(size));
  if (cause == 0 && put == static_cast<std::size_t>(size)) {
    return true;
  }
  // If only 300 of 500 bytes went out, the file is cut back to end, where the next block is to
  // begin.
  if (put > 0) {
    dataHandle_.Truncate(end);
  }
  return false;
}

void TItemStore::Progress(int percent, TProgressOrigin kind) {
  Fire(ProgressUpdate, this, percent, kind);
}

// Messages name the store file; with none open they say so rather than show an empty name.
std::string TItemStore::NameInMessages() const {
  return fileName_.empty() ? "(none open)" : fileName_;
}

void TItemStore::RaiseFileError(int cause, int number) const {
  throw EStoreFileError(FileErrorMessage(cause, number),
                        FileErrorText(cause, number, NameInMessages()));
}

void TItemStore::RaiseIndexError(int number) const {
  throw EStoreIndexError(number, StoreMessageText(number, NameInMessages()));
}

}  // namespace lumbrel
