#include "store/BookEncoding.h"

#include <algorithm>

#include "platform/CodePage.h"
#include "store/BlockReads.h"
#include "store/StoreErrors.h"

namespace lumbrel {
namespace {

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
  TBlockReads reads(length, [&](long long offset, char* into, std::size_t size) {
    return from.Seek(offset) == 0 && !ReadExactly(from, into, size);
  });
  utf8 = true;
  for (const TBlockSpan& block : blocks) {
    const std::optional<std::span<const char>> bytes =
        reads.Block(block.offset, static_cast<std::int32_t>(block.size));
    if (!bytes) {
      return {0, kNotAStoreFile};
    }
    if (!IsUtf8(std::string_view(bytes->data(), bytes->size()))) {
      utf8 = false;
      return {};
    }
  }
  return {};
}

}  // namespace

std::string_view JudgedKey(std::string_view whole) {
  std::size_t end = std::min<std::size_t>(whole.size(), kMaxKeyLength);
  // At most three bytes continue a character.
  const std::size_t last = std::min<std::size_t>(whole.size(), kMaxKeyLength + 3);
  while (end < last && (static_cast<unsigned char>(whole[end]) & 0xC0) == 0x80) {
    ++end;
  }
  return whole.substr(0, end);
}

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

void TEncodingDecision::Append(TEncodingDecision&& later) {
  if (legacyKey_) {
    return;
  }
  if (later.legacyKey_) {
    legacyKey_ = true;
    unmarked_ = {};
    return;
  }
  unmarked_.insert(unmarked_.end(), later.unmarked_.begin(), later.unmarked_.end());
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
