/*
 * Renders an address record as labelled lines for reading or as a JSON object. Both forms walk
 * kAddressFields and fetch each text through its member pointer, so the table sets the order of
 * the output. The readable form is escaped by ToTerminal, the JSON form by JsonString.
 */
#include "RecordOutput.h"

#include <cstdio>
#include <vector>

#include "TerminalText.h"
#include "platform/Strings.h"

namespace lumbrel {
namespace {

// Labels are padded to the longest, "BusinessAddress1:", and a blank, so that the texts line up.
constexpr std::size_t kLabelWidth = 18;

}  // namespace

std::string RecordAsText(const TAddressRecord& record) {
  std::string out;
  for (const TAddressField& field : kAddressFields) {
    const std::string& text = record.*field.Member;
    if (text.empty() && field.Member != &TAddressRecord::Name) {
      continue;
    }
    std::string label = std::string(field.Name) + ":";
    for (const std::string& line : SplitLines(text)) {
      // Pads the label on the first line; after the clear below it makes 18 blanks, so further
      // lines stand under the first. A label of 5 characters gets 13 blanks.
      label.resize(kLabelWidth, ' ');
      out += label + ToTerminal(line) + "\n";
      label.clear();
    }
  }
  return out;
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  // Unsigned, so that UTF-8 bytes from 0x80 up do not count as below 0x20 and pass unchanged.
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
    out += "  " + JsonString(field.Name) + ": " + JsonString(record.*field.Member) +
           (i + 1 < kAddressFields.size() ? ",\n" : "\n");
  }
  return out + "}\n";
}

}  // namespace lumbrel
