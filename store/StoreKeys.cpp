/*
 * Presents an open store's keys as a read-only string list, decoding each one when it is asked
 * for. List indexes pass through Position, which maps them to store positions when the list is
 * narrowed.
 */
#include "store/StoreKeys.h"

namespace lumbrel {

int TStoreKeys::Count() const {
  return narrowed_ ? static_cast<int>(positions_.size()) : store_.ItemCount();
}

int TStoreKeys::Position(int index) const {
  if (index < 0 || index >= Count()) {
    throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
  }
  return narrowed_ ? positions_[static_cast<std::size_t>(index)] : index;
}

std::string TStoreKeys::Get(int index) const {
  return store_.FromStored(store_.Keys().Key(Position(index)));
}

TObject* TStoreKeys::GetObject(int index) const {
  // Called for its bounds check alone: a bad index raises here as it does in Get.
  Position(index);
  return nullptr;
}

void TStoreKeys::RaiseReadOnly() {
  throw EStringListError("The keys of a store are changed through the store");
}

void TStoreKeys::Put(int, const std::string&) {
  RaiseReadOnly();
}

void TStoreKeys::PutObject(int, TObject*) {
  RaiseReadOnly();
}

void TStoreKeys::Insert(int, const std::string&) {
  RaiseReadOnly();
}

void TStoreKeys::Delete(int) {
  RaiseReadOnly();
}

int TStoreKeys::IndexOf(const std::string& key) const {
  // A UTF-8 book stores its keys as they are shown: they compare without being decoded.
  const bool asStored = store_.CodePage() == kUtf8CodePage;
  const TMyStringList& keys = store_.Keys();
  for (int i = 0; i < Count(); ++i) {
    const std::string_view stored = keys.Key(Position(i));
    if (asStored ? stored == key : store_.FromStored(stored) == key) {
      // An index in this list, not a store position: after Narrow({4, 9}), the key at store
      // position 9 gives 1.
      return i;
    }
  }
  return -1;
}

void TStoreKeys::ShowAll() {
  narrowed_ = false;
  // Swapping with an empty vector releases the memory, which clear() would keep.
  std::vector<int>().swap(positions_);
}

void TStoreKeys::Narrow(std::vector<int> positions) {
  // The flag, not the vector's size, marks narrowing, so an empty vector shows no keys.
  narrowed_ = true;
  positions_ = std::move(positions);
}

}  // namespace lumbrel
