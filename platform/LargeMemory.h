#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace lumbrel {

inline constexpr std::size_t kHugePageSize = std::size_t{2} << 20;

// Memory for large arrays that are filled once, such as a book's index as read: it is taken in
// huge pages where the system offers them, so that filling it costs a page fault per 2 MiB
// rather than per 4 KiB, and giving it back (also when the program ends) a page each. Requests
// smaller than half a huge page go to the ordinary heap. std::bad_alloc when the memory cannot be
// had.
void* AllocateLarge(std::size_t bytes);
void FreeLarge(void* memory, std::size_t bytes) noexcept;

// Asks that the heap's next 64 MiB, and the blocks of up to 32 MiB that the libraries take
// from malloc, lie in huge pages, so that their filling and their freeing (also when the program
// ends) costs a page fault and a page each 2 MiB. For a program with large lists of its
// libraries' own, such as the per-row layout of a list view of a million names. Call it early,
// once; only advice, so memory is as good without it (and where malloc is not the C library's).
void PreferHugePagesInTheHeap();
// For many small things kept in blocks that never move: how many units of unitBytes the next
// block takes when held bytes are in blocks already. Blocks of smallUnits while the whole is
// smaller than a huge page, so that a small collection stays small; then a huge page each.
std::size_t NextBlockUnits(std::size_t held, std::size_t unitBytes, std::size_t smallUnits);

// An allocator for containers that may grow large.
template <class T>
struct TLargeAllocator {
  using value_type = T;

  TLargeAllocator() = default;
  template <class U>
  TLargeAllocator(const TLargeAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    if (count > static_cast<std::size_t>(-1) / sizeof(T)) {
      throw std::bad_array_new_length();
    }
    return static_cast<T*>(AllocateLarge(count * sizeof(T)));
  }
  void deallocate(T* memory, std::size_t count) noexcept { FreeLarge(memory, count * sizeof(T)); }

  template <class U>
  bool operator==(const TLargeAllocator<U>&) const noexcept {
    return true;
  }
};

// A large buffer of bytes, not zeroed first.
struct TLargeDeleter {
  std::size_t bytes = 0;
  void operator()(char* memory) const noexcept { FreeLarge(memory, bytes); }
};
using TLargeBuffer = std::unique_ptr<char[], TLargeDeleter>;
inline TLargeBuffer MakeLargeBuffer(std::size_t bytes) {
  return TLargeBuffer(static_cast<char*>(AllocateLarge(bytes)), TLargeDeleter{bytes});
}

}  // namespace lumbrel
