/*
 * Moves bytes between open files and reports failure as a value that is true when something went
 * wrong. CopyBytes tries a copy inside the kernel first and otherwise alternates ReadExactly and
 * WriteExactly, passing the first failure straight up. A system cause takes precedence over a
 * short count, which carries only a message number.
 */
#include "store/Transfer.h"

#include <algorithm>
#include <new>
#include <string_view>

#include "store/StoreErrors.h"

namespace lumbrel {
TransferBuffer AllocTransferBuffer(long long requested) {
  auto size = static_cast<std::size_t>(std::clamp<long long>(
      requested, kMinTransferBuffer, static_cast<long long>(kMaxTransferBuffer)));
  for (;;) {
    try {
      return TransferBuffer{std::make_unique_for_overwrite<char[]>(size), size};
    } catch (const std::bad_alloc&) {
      if (size <= kMinTransferBuffer) {
        throw;
      }
      // A request of 5000 is retried at 2500, 1250 and 1024; a failure at 1024 goes to the caller.
      size = std::max(size / 2, kMinTransferBuffer);
    }
  }
}

TransferFailure ReadExactly(TFile& from, void* data, std::size_t size) {
  const auto [got, cause] = from.Read(data, size);
  if (cause != 0) {
    return {cause, 0};
  }
  return got == size ? TransferFailure{} : TransferFailure{0, kNotAStoreFile};
}

TransferFailure WriteExactly(TFile& to, const void* data, std::size_t size) {
  const auto [put, cause] = to.Write(data, size);
  if (cause != 0) {
    return {cause, 0};
  }
  return put == size ? TransferFailure{} : TransferFailure{0, kCannotExtend};
}

TransferFailure CopyBytes(TFile& from, TFile& to, long long length, TransferBuffer& buffer) {
  if (length <= 0) {
    return {};
  }
  const auto [copied, cause] = to.CopyFrom(from, static_cast<std::size_t>(length));
  // The loop below starts over with the full length, so kNoKernelCopy has to mean that neither
  // file's position moved.
  if (cause != kNoKernelCopy) {
    if (cause != 0) {
      return {cause, 0};
    }
    return copied == static_cast<std::size_t>(length) ? TransferFailure{}
                                                      : TransferFailure{0, kNotAStoreFile};
  }
  while (length > 0) {
    // buffer.size must not be zero, or length would never fall.
    auto chunk = static_cast<std::size_t>(std::min<long long>(length, buffer.size));
    if (TransferFailure failure = ReadExactly(from, buffer.data.get(), chunk)) {
      return failure;
    }
    if (TransferFailure failure = WriteExactly(to, buffer.data.get(), chunk)) {
      return failure;
    }
    length -= static_cast<long long>(chunk);
  }
  return {};
}

}  // namespace lumbrel
