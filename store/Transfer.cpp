#include "store/Transfer.h"

#include <algorithm>
#include <new>
#include <string_view>

#include "platform/Charsets.h"
#include "store/StoreErrors.h"

namespace lumbrel {
namespace {

// How much of a file BlocksAreUtf8 reads at a time.
constexpr long long kUtf8Window = 1 << 20;

}  // namespace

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
  if (cause != kNoKernelCopy) {
    if (cause != 0) {
      return {cause, 0};
    }
    return copied == static_cast<std::size_t>(length) ? TransferFailure{}
                                                      : TransferFailure{0, kNotAStoreFile};
  }
  while (length > 0) {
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

TransferFailure BlocksAreUtf8(TFile& from, std::vector<TBlockSpan> blocks, bool& utf8) {
  std::sort(blocks.begin(), blocks.end(),
            [](const TBlockSpan& a, const TBlockSpan& b) { return a.offset < b.offset; });
  const auto [length, failure] = from.Size();
  if (failure != 0) {
    return {failure, 0};
  }
  std::vector<char> window;
  long long start = 0;  // where window begins in the file
  utf8 = true;
  for (const TBlockSpan& block : blocks) {
    const long long end = start + static_cast<long long>(window.size());
    if (block.offset < start || block.offset + block.size > end) {
      start = block.offset;
      window.resize(
          static_cast<std::size_t>(std::max(block.size, std::min(kUtf8Window, length - start))));
      if (from.Seek(start) != 0) {
        return {0, kNotAStoreFile};
      }
      if (TransferFailure failed = ReadExactly(from, window.data(), window.size())) {
        return failed;
      }
    }
    const std::string_view bytes(window.data() + (block.offset - start),
                                 static_cast<std::size_t>(block.size));
    if (!IsUtf8(bytes)) {
      utf8 = false;
      return {};
    }
  }
  return {};
}

}  // namespace lumbrel
