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

std::string ToUtf8(std::string_view stored) {
  return AnsiToUtf8(stored);
}

std::string ToTerminal(std::string_view stored) {
  return Utf8ToTerminal(AnsiToUtf8(stored));
}

std::string Utf8ToTerminal(std::string_view utf8) {
  std::string shown;
  shown.reserve(utf8.size());
  auto escape = [&shown](unsigned char code) {
    static const char* hex = "0123456789abcdef";
    shown += {'\\', 'x', hex[code >> 4], hex[code & 15]};
  };
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    const auto next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
    if ((byte < 0x20 && byte != '\t') || byte == 0x7f) {
      escape(byte);
    } else if (byte == 0xc2 && next >= 0x80 && next < 0xa0) {  // U+0080 to U+009F
      escape(next);
      ++i;
    } else {
      shown += static_cast<char>(byte);
    }
  }
  return shown;
}

}  // namespace lumbrel
