#pragma once

#include <cstddef>
#include <memory>

#include "platform/Files.h"

namespace lumbrel {

inline constexpr std::size_t kMinTransferBuffer = 1024;
// Bigger sections are moved in chunks of this size.
inline constexpr std::size_t kMaxTransferBuffer = std::size_t{16} << 20;

struct TransferBuffer {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;
};

// A buffer of the requested size, at least kMinTransferBuffer and at most kMaxTransferBuffer
// bytes; while memory is short it tries half the size.
TransferBuffer AllocTransferBuffer(long long requested);

// What went wrong moving bytes: nothing, a failure with its cause, or too few bytes (no cause,
// and the store's message number).
struct [[nodiscard]] TransferFailure {
  int cause = 0;
  int message = 0;
  explicit operator bool() const { return cause != 0 || message != 0; }
};

// Reads exactly size bytes; a short read is kNotAStoreFile.
TransferFailure ReadExactly(TFile& from, void* data, std::size_t size);
// Writes exactly size bytes; a short write is kCannotExtend.
TransferFailure WriteExactly(TFile& to, const void* data, std::size_t size);
// Moves length bytes from from's position to to's position: inside the kernel where it can,
// else chunk by chunk through buffer. A source that ends too soon is kNotAStoreFile.
TransferFailure CopyBytes(TFile& from, TFile& to, long long length, TransferBuffer& buffer);

}  // namespace lumbrel
