#pragma once

#include <string>

namespace lumbrel {

// The entry that starts Lumbrel when the user logs in:
// $XDG_CONFIG_HOME/autostart/lumbrel.desktop (~/.config/autostart/lumbrel.desktop).
std::string AutostartFile();
bool AutostartEnabled();
// Writes the entry, starting program with the argument that keeps the address window hidden,
// or removes it. A file that cannot be written or removed raises Exception.
void SetAutostart(bool on, const std::string& program);

}  // namespace lumbrel
