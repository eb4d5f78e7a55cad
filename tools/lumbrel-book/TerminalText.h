#pragma once

#include <string>
#include <string_view>

namespace lumbrel {

// Text typed at the terminal (UTF-8) as the book stores it, in the ANSI code page. EBookError
// naming what when a character has no place in the code page.
std::string ToStored(std::string_view utf8, std::string_view what);

// Stored text as UTF-8, every character as it is.
std::string ToUtf8(std::string_view stored);

// Stored text as the terminal shows it (UTF-8), with control characters but the tab (C0, DEL,
// C1) written as visible escapes such as \x1b, so that a book cannot drive the terminal.
std::string ToTerminal(std::string_view stored);
// UTF-8 text (read from another program's file) as the terminal shows it, escaped the same way.
std::string Utf8ToTerminal(std::string_view utf8);

}  // namespace lumbrel
