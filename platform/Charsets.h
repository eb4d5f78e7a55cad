#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumbrel {

// Whether bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsUtf8(std::string_view bytes);
// Whether bytes are all below 0x80: the same text in every code page the program stores.
bool IsAscii(std::string_view bytes);

// bytes in the character set called charset (an IANA or ICU name such as "ISO-8859-1",
// "windows-1252", "UTF-16LE") as UTF-8; nothing when the set is unknown or the bytes are not
// valid in it.
std::optional<std::string> CharsetToUtf8(std::string_view bytes, const std::string& charset);

}  // namespace lumbrel
