#pragma once

#include <string_view>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Files.h"
#include "store/FileFormat.h"
#include "store/Transfer.h"

namespace lumbrel {

// A key as the file holds it, from its first byte to its zero byte, as a book in codePage keeps
// it: cut to the longest a key may be, at a character's end.
inline std::string_view KeptKey(std::string_view whole, int codePage) {
  return whole.size() <= kMaxKeyLength ? whole : CutText(whole, kMaxKeyLength, codePage);
}
// The same key as the book's encoding is judged by it: cut to the longest a key may be, but with
// the character the cut falls in kept whole. A character cut by the limit alone is no sign
// against UTF-8; every byte a legacy book keeps of the key is judged still.
std::string_view JudgedKey(std::string_view whole);

// A block of a file: where it begins and how many bytes it takes.
struct TBlockSpan {
  long long offset = 0;
  long long size = 0;
};

// Decides how a book keeps its text while its index is read. A book is UTF-8 unless a key, or
// the block of a live entry, holds bytes that are not UTF-8; such a book is in the legacy code
// page (see LegacyCodePage). Dead blocks do not count: packing drops them, and the book must keep
// its encoding. Blocks are read only when every key is UTF-8, and then only those whose entry
// lacks the UTF-8 mark, which every entry of a UTF-8 book written by a store carries.
class TEncodingDecision {
 public:
  // One entry: its key, its block (where it lies in the file that Decide reads), whether the
  // block is live and inside its data section, and whether the entry carries the mark.
  void Add(std::string_view key, TBlockSpan block, bool live, bool marked);
  // Takes in what later was told, as though it had been told here after what this was told.
  void Append(TEncodingDecision&& later);
  // The book's code page; a failure when a block to check cannot be read.
  TransferFailure Decide(TFile& file, int& codePage);

 private:
  bool legacyKey_ = false;
  std::vector<TBlockSpan> unmarked_;  // live blocks to check, while every key is UTF-8
};

}  // namespace lumbrel
