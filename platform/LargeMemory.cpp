#include "platform/LargeMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdint>
#include <cstdlib>

namespace lumbrel {
namespace {

std::size_t RoundUp(std::size_t bytes, std::size_t unit) {
  return (bytes + unit - 1) / unit * unit;
}

}  // namespace

void PreferHugePagesInTheHeap() {
#if defined(__GLIBC__)
  constexpr int kHeapRoom = 64 << 20;
  // Blocks below this come from the heap rather than from mappings of their own in small pages.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  // The heap grows by the room at once, and gives back only twice as much, so the advised part
  // stays whole: a heap that shrank and grew again would grow in small pages.
  mallopt(M_TOP_PAD, kHeapRoom);
  mallopt(M_TRIM_THRESHOLD, 2 * kHeapRoom);
  // The block is cut from the heap's top, which the heap grows for it: advised from its start,
  // the heap's free end is advised whole. volatile: a block freed unused would be left out by
  // the compiler, and the heap not grown.
  void* volatile grown = std::malloc(kHeapRoom / 4);
  if (grown == nullptr) {
    return;
  }
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(grown) / page * page;
  std::free(grown);
  const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
  // A block from elsewhere (a malloc other than the C library's) leaves the heap as it was.
  if (end > first && end - first <= 2 * static_cast<std::uintptr_t>(kHeapRoom)) {
    madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
  }
#endif
}

void* AllocateLarge(std::size_t bytes) {
  if (bytes < kHugePageSize / 2) {
    return ::operator new(bytes);
  }
  // Huge pages need a range aligned to their size: map a page more and trim both ends.
  const std::size_t length = RoundUp(bytes, kHugePageSize);
  void* mapped = mmap(nullptr, length + kHugePageSize, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) {
    throw std::bad_alloc();
  }
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = RoundUp(start, kHugePageSize);
  if (aligned > start) {
    munmap(mapped, aligned - start);
  }
  munmap(reinterpret_cast<void*>(aligned + length), kHugePageSize - (aligned - start));
  void* memory = reinterpret_cast<void*>(aligned);
  madvise(memory, length, MADV_HUGEPAGE);  // only advice: without it the memory is as good
  return memory;
}

std::size_t NextBlockUnits(std::size_t held, std::size_t unitBytes, std::size_t smallUnits) {
  return held < kHugePageSize ? smallUnits : kHugePageSize / unitBytes;
}

void FreeLarge(void* memory, std::size_t bytes) noexcept {
  if (bytes < kHugePageSize / 2) {
    ::operator delete(memory);
  } else {
    munmap(memory, RoundUp(bytes, kHugePageSize));
  }
}

}  // namespace lumbrel
