#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace lumbrel {

// Reads the blocks of a data section one after another with one read for the blocks that lie
// within a stretch of a MiB, rather than one read each: the blocks of a packed book lie back to
// back in key order.
class TBlockReads {
 public:
  // read(offset, into, size) reads size bytes of the section from offset; false when it cannot.
  using TRead = std::function<bool(long long offset, char* into, std::size_t size)>;
  TBlockReads(long long dataLength, TRead read) : dataLength_(dataLength), read_(std::move(read)) {}

  // The bytes of the block at offset, valid until the next call; nothing when it lies outside
  // the section or cannot be read.
  std::optional<std::span<const char>> Block(long long offset, std::int32_t size);

 private:
  long long dataLength_;
  TRead read_;
  std::vector<char> bytes_;
  long long readStart_ = 0;  // where in the section the bytes read begin
};

}  // namespace lumbrel
