#include "TerminalText.h"

#include <optional>

#include "ToolErrors.h"
#include "platform/CodePage.h"

namespace lumbrel {

std::string ToStored(std::string_view utf8, std::string_view what) {
  std::optional<std::string> stored = Utf8ToAnsi(utf8);
  if (!stored) {
    throw EBookError(std::string(what) + " holds a character that code page " +
                     std::to_string(AnsiCodePage()) + " cannot store");
  }
  return *stored;
}

std::string ToTerminal(std::string_view stored) {
  return AnsiToUtf8(stored);
}

}  // namespace lumbrel
