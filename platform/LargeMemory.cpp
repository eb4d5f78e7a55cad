#include "platform/LargeMemory.h"

#include <sys/mman.h>

#include <cstdint>

namespace lumbrel {
namespace {

std::size_t RoundUp(std::size_t bytes, std::size_t unit) {
  return (bytes + unit - 1) / unit * unit;
}

}  // namespace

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
