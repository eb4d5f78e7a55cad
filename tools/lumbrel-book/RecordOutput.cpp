#include "RecordOutput.h"

#include <cstdio>
#include <vector>

#include "TerminalText.h"

namespace lumbrel {
namespace {

// Labels are padded to the longest, "BusinessAddress1:", and a blank, so that the texts line up.
constexpr std::size_t kLabelWidth = 18;

// The stored line breaks of Notes (CR LF, or a lone CR or LF from another program) as the lines
// between them.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;
      }
      lines.emplace_back();
    } else {
      lines.back() += text[i];
    }
  }
  return lines;
}

}  // namespace

std::string RecordAsText(const TAddressRecord& record) {
  std::string out;
  for (const TAddressField& field : kAddressFields) {
    const std::string& text = record.*field.Member;
    if (text.empty() && field.Member != &TAddressRecord::Name) {
      continue;
    }
    std::string label = std::string(field.Name) + ":";
    for (const std::string& line : LinesOf(text)) {
      label.resize(kLabelWidth, ' ');
      out += label + ToTerminal(line) + "\n";
      label.clear();
    }
  }
  return out;
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string RecordAsJson(const TAddressRecord& record) {
  std::string out = "{\n";
  for (std::size_t i = 0; i < kAddressFields.size(); ++i) {
    const TAddressField& field = kAddressFields[i];
    out += "  " + JsonString(field.Name) + ": " + JsonString(ToUtf8(record.*field.Member)) +
           (i + 1 < kAddressFields.size() ? ",\n" : "\n");
  }
  return out + "}\n";
}

}  // namespace lumbrel
