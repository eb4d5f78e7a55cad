/*
 * Hands out blocks from a buffer and reads the section again only when a block is not wholly
 * inside it.
 */
#include "store/BlockReads.h"

#include <algorithm>

namespace lumbrel {
namespace {

constexpr long long kStretch = 1 << 20;

}  // namespace

std::optional<std::span<const char>> TBlockReads::Block(long long offset, std::int32_t size) {
  if (offset < 0 || size < 0 || offset + size > dataLength_) {
    return std::nullopt;
  }
  if (offset < readStart_ || offset + size > readStart_ + static_cast<long long>(bytes_.size())) {
    readStart_ = offset;
    // At least a stretch, but not past the section's end: at offset 2,500,000 of 3,000,000, a
    // 100-byte block reads 500,000 bytes.
    bytes_.resize(static_cast<std::size_t>(
        std::min(std::max<long long>(size, kStretch), dataLength_ - offset)));
    if (!read_(readStart_, bytes_.data(), bytes_.size())) {
      // Emptied so that bytes of a failed read are not served later.
      bytes_.clear();
      return std::nullopt;
    }
  }
  return std::span<const char>(bytes_).subspan(static_cast<std::size_t>(offset - readStart_),
                                               static_cast<std::size_t>(size));
}

}  // namespace lumbrel
