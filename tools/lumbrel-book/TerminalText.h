#pragma once

#include <string>
#include <string_view>

namespace lumbrel {

// Text typed at the terminal, which must be UTF-8; EBookError naming what when it is not.
std::string FromTerminal(std::string_view typed, std::string_view what);

// Text (UTF-8) as the terminal shows it, with control characters but the tab (C0, DEL, C1)
// written as visible escapes such as \x1b, so that a book or a file cannot drive the terminal.
std::string ToTerminal(std::string_view text);
// The same, appended to out.
void AppendTerminal(std::string& out, std::string_view text);

// A command-line argument as an error line shows it: its first 80 characters, escaped as
// ToTerminal escapes them and each byte that is not UTF-8 as \xNN, then "..." when cut.
std::string ShownArgument(std::string_view argument);

}  // namespace lumbrel
