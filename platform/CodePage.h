#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumbrel {

// The single-byte Windows code page in which all stored text (keys, fields, settings) is kept.
// Chosen from the locale (LC_ALL, LC_CTYPE, LANG) as Windows would pick it; $LUMBREL_CODEPAGE
// overrides it. The choice is made once, on first use; tests may set it explicitly.
int AnsiCodePage();
void SetAnsiCodePage(int codePage);

// The code page Windows uses for a POSIX locale name such as "cs_CZ.UTF-8".
int CodePageForLocale(std::string_view locale);

// Decodes stored 8-bit text; bytes the code page leaves undefined become U+FFFD.
std::string AnsiToUtf8(std::string_view ansi);
// Encodes text for storage; empty when a character has no place in the code page.
std::optional<std::string> Utf8ToAnsi(std::string_view utf8);
// Decodes stored 8-bit text to UTF-16, one code unit per byte.
std::u16string AnsiToUtf16(std::string_view ansi);
// The same into text, reusing its storage.
void AnsiToUtf16(std::string_view ansi, std::u16string& text);

}  // namespace lumbrel
