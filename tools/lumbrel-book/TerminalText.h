#pragma once

#include <string>
#include <string_view>

namespace lumbrel {

// Text typed at the terminal (UTF-8) as the book stores it, in the ANSI code page. EBookError
// naming what when the text is not valid UTF-8 or a character has no place in the code page.
std::string ToStored(std::string_view utf8, std::string_view what);

// Stored text as UTF-8, every character as it is.
std::string ToUtf8(std::string_view stored);

// Stored text as the terminal shows it (UTF-8), with control characters but the tab (C0, DEL,
// C1) written as visible escapes such as \x1b, so that a book cannot drive the terminal.
std::string ToTerminal(std::string_view stored);
// UTF-8 text (read from another program's file) as the terminal shows it, escaped the same way.
std::string Utf8ToTerminal(std::string_view utf8);

// A command-line argument as an error line shows it: its first 80 characters, escaped as
// Utf8ToTerminal escapes them and each byte that is not UTF-8 as \xNN, then "..." when cut.
std::string ShownArgument(std::string_view argument);

}  // namespace lumbrel
