#include "store/IndexList.h"

#include <algorithm>

#include "platform/Collation.h"
#include "store/StoreErrors.h"

namespace lumbrel {

void TMyStringList::CheckIndex(int index, int limit) const {
  if (index < 0 || index >= limit) {
    throw EStoreListError(kListIndexOutOfBounds);
  }
}

std::string TMyStringList::Get(int index) const {
  return Key(index);
}

const std::string& TMyStringList::Key(int index) const {
  CheckIndex(index, count_);
  return items_[index].key;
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
  items_[index].key = key;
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
  std::move(items_.begin() + index + 1, items_.begin() + count_, items_.begin() + index);
  --count_;
  items_[count_] = TStringItem{};
}

void TMyStringList::Clear() {
  std::vector<TStringItem>().swap(items_);
  count_ = 0;
}

int TMyStringList::AddKey(std::string key) {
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
  InsertItem(index, std::move(key));
  return index;
}

int TMyStringList::IndexOf(const std::string& key) const {
  if (sorted_) {
    int index = 0;
    return Find(key, index) ? index : -1;
  }
  for (int i = 0; i < count_; ++i) {
    if (CompareKeys(items_[i].key, key, codePage_) == 0) {
      return i;
    }
  }
  return -1;
}

bool TMyStringList::Find(const std::string& key, int& index) const {
  return FindSorted(
      count_, [&](int i) { return CompareKeys(items_[i].key, key, codePage_); }, duplicates_,
      index);
}

bool TMyStringList::FindSpelling(const std::string& key, int& index) const {
  if (!Find(key, index)) {
    return false;
  }
  while (index > 0 && CompareKeys(items_[index - 1].key, key, codePage_) == 0) {
    --index;
  }
  for (int i = index; i < count_ && CompareKeys(items_[i].key, key, codePage_) == 0; ++i) {
    if (items_[i].key == key) {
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
  if (!sorted_) {
    std::reverse(items_.begin(), items_.begin() + count_);
  }
}

int TMyStringList::CompareStrings(const std::string& a, const std::string& b) const {
  return CompareKeys(a, b, codePage_);
}

void TMyStringList::InsertItem(int index, std::string key) {
  if (count_ == Capacity()) {
    int capacity = Capacity();
    int delta = capacity > 8 ? 16 : (capacity > 4 ? 8 : 4);
    items_.resize(capacity + delta);
  }
  std::move_backward(items_.begin() + index, items_.begin() + count_, items_.begin() + count_ + 1);
  items_[index] = TStringItem{std::move(key), nullptr};
  ++count_;
}

void TMyStringList::Sort() {
  std::stable_sort(items_.begin(), items_.begin() + count_,
                   [this](const TStringItem& a, const TStringItem& b) {
                     return CompareStrings(a.key, b.key) < 0;
                   });
}

TIndexList::TIndexList() {
  SetSorted(true);
  SetDuplicates(TDuplicates::dupError);
}

TIndexList::~TIndexList() {
  DestroyAll();
}

int TIndexList::AddEntry(std::string key, std::unique_ptr<TIndex> entry) {
  int index = AddKey(std::move(key));
  PutObject(index, entry.release());
  return index;
}

void TIndexList::Remove(int index) {
  delete GetObject(index);
  Delete(index);
}

void TIndexList::DestroyAll() {
  for (int i = 0; i < Count(); ++i) {
    delete GetObject(i);
  }
  Clear();
}

}  // namespace lumbrel
