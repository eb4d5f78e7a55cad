#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumbrel {

// The border between the program's text (UTF-8) and a book's: a book keeps its text in codePage
// (kUtf8CodePage, or the legacy code page of a book of the old program).

// key as a book in codePage stores it, cut to the longest key at a character's end; nothing when
// the code page cannot hold it.
std::optional<std::string> StoredKey(std::string_view key, int codePage);
// key as a book in codePage stores it, to be looked up whole: nothing when the code page cannot
// hold it or it is longer than a key may be, for then it is no key of the book, though one may
// begin with its first 255 bytes.
std::optional<std::string> SoughtKey(std::string_view key, int codePage);

// text as a book in codePage stores it. EStoreIndexError kCharacterRefused, naming the first
// character the code page cannot hold, the book fileName and how to convert the book.
std::string StoredText(std::string_view text, int codePage, const std::string& fileName);

}  // namespace lumbrel
