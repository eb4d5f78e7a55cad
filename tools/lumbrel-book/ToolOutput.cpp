/*
 * Hands text to C's stdio and relies on stdout's error flag, which stays set after a failed write.
 */
#include "ToolOutput.h"

#include <cstdio>

namespace lumbrel {

void Print(std::string_view text) {
  if (!std::ferror(stdout)) {
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
}

void PrintError(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
}

bool OutputWritten() {
  return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

}  // namespace lumbrel
