#include "TerminalText.h"

#include <algorithm>
#include <optional>

#include "ToolErrors.h"
#include "platform/Charsets.h"
#include "platform/CodePage.h"

namespace lumbrel {

namespace {

constexpr std::size_t kMostShownCharacters = 80;

void Escape(unsigned char code, std::string& shown) {
  static const char* hex = "0123456789abcdef";
  shown += {'\\', 'x', hex[code >> 4], hex[code & 15]};
}

// The length of the well-formed UTF-8 character text begins with, or 0.
std::size_t CharacterLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
  return length <= text.size() && IsUtf8(text.substr(0, length)) ? length : 0;
}

}  // namespace

std::string FromTerminal(std::string_view typed, std::string_view what) {
  if (!IsUtf8(typed)) {
    throw EBookError(std::string(what) + " is not valid UTF-8");
  }
  return std::string(typed);
}

void AppendTerminal(std::string& out, std::string_view utf8) {
  // Bytes that may begin a character to escape: C0 but the tab, DEL, and the lead byte of C1.
  const auto mayEscape = [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && byte != '\t') || byte == 0x7f || byte == 0xc2;
  };
  std::size_t i = 0;
  while (i < utf8.size()) {
    // Printable text, most of any name, goes over in one piece.
    const auto run =
        std::find_if(utf8.begin() + static_cast<std::ptrdiff_t>(i), utf8.end(), mayEscape);
    const auto stop = static_cast<std::size_t>(run - utf8.begin());
    out.append(utf8, i, stop - i);
    i = stop;
    if (i == utf8.size()) {
      break;
    }
    const auto byte = static_cast<unsigned char>(utf8[i]);
    const auto next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
    if (byte != 0xc2) {
      Escape(byte, out);
    } else if (next >= 0x80 && next < 0xa0) {  // U+0080 to U+009F
      Escape(next, out);
      ++i;
    } else {
      out += static_cast<char>(byte);
    }
    ++i;
  }
}

std::string ToTerminal(std::string_view utf8) {
  std::string shown;
  AppendTerminal(shown, utf8);
  return shown;
}

std::string ShownArgument(std::string_view argument) {
  std::string shown;
  std::size_t characters = 0;
  std::size_t i = 0;
  for (; i < argument.size() && characters < kMostShownCharacters; ++characters) {
    if (const std::size_t length = CharacterLength(argument.substr(i))) {
      shown += ToTerminal(argument.substr(i, length));
      i += length;
    } else {
      Escape(static_cast<unsigned char>(argument[i]), shown);
      ++i;
    }
  }
  return i < argument.size() ? shown + "..." : shown;
}

}  // namespace lumbrel
