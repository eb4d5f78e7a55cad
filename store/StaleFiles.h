#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace lumbrel {

// How old a working file no store holds must be before it counts as left behind: a store makes
// its working files and then opens (and so locks) them, and one just made must survive that
// moment.
inline constexpr std::chrono::seconds kStaleAge{60};

// Removes what stores and writers that ended without cleaning up (killed, or the machine
// stopped) left behind: the "RIR…" and "DUD…" working files in the temporary folder that no open
// store holds, and beside each of books the temporaries of an atomic replace, while no writer
// holds that book's lock. A file another process holds is never removed. Gives the names
// removed.
std::vector<std::string> RemoveStaleFiles(const std::vector<std::string>& books,
                                          std::chrono::seconds age = kStaleAge);

}  // namespace lumbrel
