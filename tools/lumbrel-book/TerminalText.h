#pragma once

#include <string>
#include <string_view>

namespace lumbrel {

// Text typed at the terminal (UTF-8) as the book stores it, in the ANSI code page. EBookError
// naming what when a character has no place in the code page.
std::string ToStored(std::string_view utf8, std::string_view what);

// Stored text as the terminal shows it (UTF-8).
std::string ToTerminal(std::string_view stored);

}  // namespace lumbrel
