#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/LargeMemory.h"
#include "store/BookEncoding.h"
#include "store/FileFormat.h"

namespace lumbrel {

// An index entry's place in its section (see FileFormat.h): its key runs from keyAt to the zero
// byte at zeroAt, which the entry's fields follow.
struct TEntryPlace {
  std::uint32_t keyAt;
  std::uint32_t zeroAt;
};
// The search writes entries into room made for them, which need not be zeroed first.
template <class T>
struct TUnsetLargeAllocator : TLargeAllocator<T> {
  TUnsetLargeAllocator() = default;
  template <class U>
  TUnsetLargeAllocator(const TUnsetLargeAllocator<U>&) noexcept {}

  template <class U, class... Arguments>
  void construct(U* place, Arguments&&... arguments) {
    if constexpr (sizeof...(Arguments) == 0) {
      ::new (static_cast<void*>(place)) U;
    } else {
      ::new (static_cast<void*>(place)) U(std::forward<Arguments>(arguments)...);
    }
  }
};
using TEntryPlaces = std::vector<TEntryPlace, TUnsetLargeAllocator<TEntryPlace>>;

// The key from place to the zero byte zero as a book in codePage keeps it (see KeptKey).
inline std::string_view KeyEndingAt(const char* place, const char* zero, int codePage) {
  return KeptKey(std::string_view(place, static_cast<std::size_t>(zero - place)), codePage);
}

// In the index section of length bytes at section: the start of an entry that lies after from
// and before limit, found from from alone; null when there is none within reach or the entries
// there carry no mark. Where the data section is shorter than the bytes of the mark read as a
// number (kMarkFree), that is always an entry's start; otherwise it may lie inside a key.
const char* MarkedEntryAfter(const char* section, const char* from, const char* limit);

// Offsets and sizes below this value cannot hold the bytes of the mark.
inline constexpr long long kMarkFree = 0x38465455;

// Finds the entries of the index section of length bytes at section, whose data section holds
// dataLength bytes: in file order, from after the count word up to the section's end or a zero
// byte where a key would begin. Tells encoding of each as it is found (its key, its block,
// whether that lies inside the data section, whether the entry carries the mark). A large
// section whose entries carry the mark is searched in up to parts pieces at once; the entries
// found and what encoding is told are the same as in one piece. False, and entries and encoding
// not to be used, when a key is cut by the section's end.
bool FindEntries(const char* section, std::size_t length, long long dataLength, unsigned parts,
                 TEntryPlaces& entries, TEncodingDecision& encoding);

}  // namespace lumbrel
