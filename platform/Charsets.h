#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace lumbrel {

// Whether bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsUtf8(std::string_view bytes);
// Eight bytes of text from at on as one word, for looking at them together.
inline std::uint64_t WordAt(std::string_view text, std::size_t at) {
  std::uint64_t word = 0;
  std::memcpy(&word, text.data() + at, sizeof word);
  return word;
}

// Where among a word's eight bytes, counted in the order of memory, the first byte that is not
// zero stands; word must not be zero.
inline std::size_t FirstNonzeroByte(std::uint64_t word) {
  // The byte first in memory is the word's lowest on a little-endian machine.
  const int bit =
      std::endian::native == std::endian::little ? std::countr_zero(word) : std::countl_zero(word);
  return static_cast<std::size_t>(bit / 8);
}

// The place of the first byte of bytes at or after from that is not ASCII (0x80 or above);
// bytes.size() when there is none. Inline: key comparisons ask it of both keys every time.
inline std::size_t AsciiEnd(std::string_view bytes, std::size_t from = 0) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  std::size_t i = from;
  for (; i + 8 <= bytes.size(); i += 8) {
    if (const std::uint64_t high = WordAt(bytes, i) & kHighBits) {
      return i + FirstNonzeroByte(high);
    }
  }
  // The last few bytes as part of the word that ends the text, whose first bytes were passed.
  if (i < bytes.size() && bytes.size() - from >= 8) {
    const std::size_t last = bytes.size() - 8;
    const std::uint64_t high = WordAt(bytes, last) & kHighBits;
    return high != 0 ? last + FirstNonzeroByte(high) : bytes.size();
  }
  while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) {
    ++i;
  }
  return i;
}

// Whether c is an ASCII letter or digit: the ASCII characters Unicode counts as letters or
// numbers.
inline bool IsAsciiLetterOrDigit(unsigned char c) {
  return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
}

// Whether bytes are all below 0x80: the same text in every code page the program stores.
inline bool IsAscii(std::string_view bytes) {
  return AsciiEnd(bytes) == bytes.size();
}

// bytes in the character set called charset (an IANA or ICU name such as "ISO-8859-1",
// "windows-1252", "UTF-16LE") as UTF-8; nothing when the set is unknown or the bytes are not
// valid in it.
std::optional<std::string> CharsetToUtf8(std::string_view bytes, const std::string& charset);

}  // namespace lumbrel
