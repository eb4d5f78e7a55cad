#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Charsets.h"  // IsUtf8

namespace lumbrel {

// Text inside the program is UTF-8. A book keeps its text either in UTF-8 or, when it came from
// the old program, in a single-byte Windows code page; these functions convert at that border.

// The number Windows gives UTF-8 among its code pages.
inline constexpr int kUtf8CodePage = 65001;

// The single-byte Windows code page of books and settings written by the old program: chosen
// from the locale (LC_ALL, LC_CTYPE, LANG) as Windows would pick it; $LUMBREL_CODEPAGE
// overrides it. The choice is made once, on first use; tests may set it explicitly.
int LegacyCodePage();
void SetLegacyCodePage(int codePage);

// The code page Windows uses for a POSIX locale name such as "cs_CZ.UTF-8".
int CodePageForLocale(std::string_view locale);

// "UTF-8", or "code page 1252".
std::string CodePageName(int codePage);

// Whether bytes, fed in pieces that may split a character, are UTF-8 throughout.
class TUtf8Check {
 public:
  void Add(std::string_view bytes);
  bool Valid() const { return valid_ && pending_ == 0; }

 private:
  bool valid_ = true;
  int pending_ = 0;           // continuation bytes still due
  unsigned char low_ = 0x80;  // the range the next continuation byte must lie in
  unsigned char high_ = 0xBF;
};

// Stored text of codePage as UTF-8. A byte the code page leaves undefined becomes U+F700 plus
// the byte, so that encoding gives it back unchanged.
std::string DecodeText(std::string_view stored, int codePage);
// The same without a copy where it can: stored itself when it is UTF-8 already (a UTF-8 book,
// or ASCII), otherwise the text decoded into buffer, whose storage is reused. The result lives
// as long as both.
std::string_view DecodeText(std::string_view stored, int codePage, std::string& buffer);
// The same as UTF-16, into text, reusing its storage.
void DecodeText(std::string_view stored, int codePage, std::u16string& text);
// UTF-8 text as codePage stores it; nothing when a character has no place there.
std::optional<std::string> EncodeText(std::string_view text, int codePage);
// The first character of text (as UTF-8) that codePage cannot hold; empty when there is none.
std::string RefusedCharacter(std::string_view text, int codePage);

// The longest beginning of stored text of codePage within bytes that ends at a character's
// end.
std::string_view CutText(std::string_view stored, std::size_t bytes, int codePage);

// The number of characters of UTF-8 text.
std::size_t CharacterCount(std::string_view text);
// Where character number characters (from 0) of UTF-8 text begins; its size past the end.
std::size_t CharacterOffset(std::string_view text, std::size_t characters);

}  // namespace lumbrel
