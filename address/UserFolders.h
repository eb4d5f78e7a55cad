#pragma once

#include <string>

namespace lumbrel {

// The program's own folder inside a user folder of the XDG base directories, with a trailing
// '/': $variable/lumbrel/ when the variable holds an absolute path, else
// $HOME/fallback/lumbrel/ (fallback such as ".config" or ".local/share").
std::string LumbrelUserFolder(const char* variable, const char* fallback);

}  // namespace lumbrel
