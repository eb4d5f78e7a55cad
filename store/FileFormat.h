#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// The layout of an item store file (".RIR") and of the working files of an open store.
//
// Integers are int32, little-endian. A key is 1 to 255 bytes of text ended by one zero byte, in
// UTF-8 or, in a book of the old program, its Windows code page; a key never holds a zero byte.
//
// Store file (D = length of the data section, X = length of the index section):
//
//   offset  size  field
//   0       4     data magic       52 49 52 00  ("RIR" and a zero byte)
//   4       4     D
//   8       D     data section     the items' blocks back to back, in any order, with any amount
//                                  of dead space; an entry's offset counts from the section's
//                                  first byte (file offset 8)
//   8+D     4     index magic      44 55 44 00  ("DUD" and a zero byte)
//   12+D    4     X
//   16+D    X     index section
//   (nothing follows)
//
// Index section:
//
//   0       4     N                entries written; a capacity hint, never trusted to find the end
//   4       ...   entries          greatest key first
//   ...     0..1  end marker       an optional zero byte; the empty-store writer puts one, the
//                                  index writer does not
//
// The reader stops at the section's end or where a key would begin with a zero byte.
//
// Index entry (k = key length; k + 13 bytes, at most 268):
//
//   0       k     key
//   k       1     key end          00
//   k+1     4     offset           start of the item's block in the data section
//   k+5     4     size             length of the block
//   k+9     4     mark             "UTF8" when the key and the block are UTF-8, else 0
//
// The mark lets a reader tell a UTF-8 book without reading every block. The old program wrote
// the word as 0 and skipped it when reading; an entry without the mark says nothing of its
// bytes. A store writes the mark on every entry of a UTF-8 book and on none of a legacy one.
//
// Empty store, 21 bytes:
//
//   52 49 52 00 | 00 00 00 00 | 44 55 44 00 | 05 00 00 00 | 00 00 00 00 | 00
//   data magic    D = 0         index magic   X = 5         N = 0         end marker
//
// Working files of an open store, in the temporary folder, made at its first change and held
// exclusively:
//
//   "RIR…"  working data file   exactly the data section; new blocks are appended at its end
//   "DUD…"  working index file  exactly the index section, no end marker; its name is the data
//                               file's with "DUD" in place of the first three letters
//   "RIR…"  pack file           the new data section while packing; then renamed over the data
//                               file

namespace lumbrel {

inline constexpr std::string_view kDataMagic{"RIR\0", 4};
inline constexpr std::string_view kIndexMagic{"DUD\0", 4};
inline constexpr std::string_view kEmptyStore{
    "RIR\0"
    "\0\0\0\0"
    "DUD\0"
    "\5\0\0\0"
    "\0\0\0\0"
    "\0",
    21};

inline constexpr int kMaxKeyLength = 255;
// Key end, offset, size and mark.
inline constexpr int kEntryOverhead = 13;
inline constexpr int kMaxEntrySize = kMaxKeyLength + kEntryOverhead;
// Room a buffered reader keeps at its buffer's end: the longest entry.
inline constexpr int kIndexHeadroom = kMaxEntrySize;
// An entry's last word when its key and block are UTF-8.
inline constexpr std::string_view kUtf8Mark{"UTF8"};
// The prefixes of the working file names.
inline constexpr std::string_view kDataWorkPrefix{"RIR"};
inline constexpr std::string_view kIndexWorkPrefix{"DUD"};

inline void PutInt32(char* to, std::int32_t value) {
  auto bits = static_cast<std::uint32_t>(value);
  if constexpr (std::endian::native == std::endian::big) {
    bits = __builtin_bswap32(bits);
  }
  std::memcpy(to, &bits, sizeof bits);
}

inline std::int32_t GetInt32(const char* from) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, from, sizeof bits);
  if constexpr (std::endian::native == std::endian::big) {
    bits = __builtin_bswap32(bits);
  }
  return static_cast<std::int32_t>(bits);
}

}  // namespace lumbrel
