#include "store/BookEncoding.h"

#include <algorithm>

#include "platform/CodePage.h"
#include "store/StoreErrors.h"

namespace lumbrel {
namespace {

// How much of a file BlocksAreUtf8 reads at a time.
constexpr long long kUtf8Window = 1 << 20;

// Tells in utf8 whether each of blocks (inside from, in any order) is UTF-8 on its own. Reads
// from in large pieces moving forward, not block by block.
TransferFailure BlocksAreUtf8(TFile& from, std::vector<TBlockSpan> blocks, bool& utf8) {
  auto byOffset = [](const TBlockSpan& a, const TBlockSpan& b) { return a.offset < b.offset; };
  // A packed book's blocks stand in offset order already.
  if (!std::is_sorted(blocks.begin(), blocks.end(), byOffset)) {
    std::sort(blocks.begin(), blocks.end(), byOffset);
  }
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

}  // namespace

void TEncodingDecision::Add(std::string_view key, TBlockSpan block, bool live, bool marked) {
  if (legacyKey_) {
    return;
  }
  if (!IsUtf8(key)) {
    legacyKey_ = true;
    unmarked_ = {};
  } else if (live && !marked) {
    unmarked_.push_back(block);
  }
}

TransferFailure TEncodingDecision::Decide(TFile& file, int& codePage) {
  bool utf8 = !legacyKey_;
  if (utf8 && !unmarked_.empty()) {
    if (TransferFailure failure = BlocksAreUtf8(file, std::move(unmarked_), utf8)) {
      return failure;
    }
  }
  codePage = utf8 ? kUtf8CodePage : LegacyCodePage();
  return {};
}

}  // namespace lumbrel
