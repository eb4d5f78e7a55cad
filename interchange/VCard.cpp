/*
 * Reads vCard bytes into cards and writes properties back as one card. On the way in, bytes are
 * cut into physical lines, joined into logical lines and parsed into properties whose values are
 * UTF-8 but still escaped; ReadVCards gathers these into cards. TextOf and ComponentsOf undo the
 * escapes later, when the caller knows whether a value is plain or structured. On the way out,
 * TextProperty and StructuredProperty escape the text, and WriteVCard adds the frame and folds the
 * lines. No state is kept between calls.
 */
#include "interchange/VCard.h"

#include <algorithm>
#include <optional>

#include "platform/Charsets.h"

namespace lumbrel {
namespace {

constexpr std::size_t kFoldOctets = 75;

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Uppered(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), Upper);
  return result;
}

std::string Lowered(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), Lower);
  return result;
}

// The physical lines of bytes, split at CR LF, LF or CR.
std::vector<std::string_view> PhysicalLines(std::string_view bytes) {
  // The views point into bytes, which must outlive them.
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' || bytes[i] == '\n') {
      lines.push_back(bytes.substr(start, i - start));
      // CR LF is one line end; taken as two it would add an empty line and put the line numbers
      // out.
      if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
        ++i;
      }
      start = i + 1;
    }
  }
  // Bytes after the last line end are a line of their own, but a closing line end adds no empty
  // line: "a\r\nb" and "a\r\nb\r\n" both give two lines.
  if (start < bytes.size()) {
    lines.push_back(bytes.substr(start));
  }
  return lines;
}

// A content line while its physical lines are joined. What is known of its head (name and
// parameters) is kept, so that joining many lines stays linear.
struct TLogicalLine {
  std::string Text;
  int Line = 0;
  std::size_t scanned = 0;  // how far the search for the head's end has come
  bool quoted = false;
  std::size_t colon = std::string::npos;
  std::optional<bool> quotedPrintable;  // known once the head is whole
};

// Where the head of line ends: its first colon outside quotes; npos while there is none.
std::size_t HeadEnd(TLogicalLine& line) {
  // The search goes on from where the last call stopped, so text added by a fold is looked at
  // once. In TEL;X="a:b":1 the colon inside the quotes is passed over and the one at index 11 is
  // found.
  for (; line.colon == std::string::npos && line.scanned < line.Text.size(); ++line.scanned) {
    const char c = line.Text[line.scanned];
    if (c == '"') {
      line.quoted = !line.quoted;
    } else if (c == ':' && !line.quoted) {
      line.colon = line.scanned;
    }
  }
  return line.colon;
}

bool IsQuotedPrintable(TLogicalLine& line) {
  // Before the head is whole the answer is no and is not stored, as a later fold may still bring
  // the colon or the parameter.
  if (HeadEnd(line) == std::string::npos) {
    return false;
  }
  if (!line.quotedPrintable) {
    // A search of the whole head finds both the bare QUOTED-PRINTABLE of version 2.1 and
    // ENCODING=QUOTED-PRINTABLE. The head no longer changes once its colon is found, so the answer
    // can be kept.
    line.quotedPrintable =
        Uppered(std::string_view(line.Text).substr(0, line.colon)).find("QUOTED-PRINTABLE") !=
        std::string::npos;
  }
  return *line.quotedPrintable;
}

// Joins folded lines (a following line that begins with a blank or a tab) and the soft line
// breaks of quoted-printable values (a value line that ends in '=').
std::vector<TLogicalLine> LogicalLines(std::string_view bytes) {
  std::vector<TLogicalLine> lines;
  int number = 0;
  for (std::string_view physical : PhysicalLines(bytes)) {
    ++number;
    if (!lines.empty()) {
      std::string& last = lines.back().Text;
      // This test comes before the one for folds: after a soft break a leading blank belongs to
      // the value and must stay. A value that ends in '=' without being quoted-printable, such as
      // base64 padding, is not joined here.
      if (!last.empty() && last.back() == '=' && IsQuotedPrintable(lines.back())) {
        last.pop_back();
        last += physical;
        continue;
      }
      if (!physical.empty() && (physical[0] == ' ' || physical[0] == '\t')) {
        last += physical.substr(1);
        continue;
      }
    }
    // Blank lines are dropped but have been counted, so Line still matches the source.
    if (!physical.empty()) {
      lines.emplace_back();
      lines.back().Text = physical;
      lines.back().Line = number;
    }
  }
  return lines;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  c = Upper(c);
  return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

std::string DecodedQuotedPrintable(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // "=C3" becomes the byte 12 * 16 + 3 = 195. An '=' without two hexadecimal digits after it
    // stays as it is, so malformed input is kept rather than dropped.
    if (text[i] == '=' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
        HexDigit(text[i + 2]) >= 0) {
      bytes += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      bytes += text[i];
    }
  }
  return bytes;
}

// A parameter value without its quotes, with the caret escapes of version 4.0 undone.
std::string ParameterValue(std::string_view text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    text = text.substr(1, text.size() - 2);
  }
  std::string value;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // ^n gives a line break, ^' a double quote and ^^ a caret; a caret before another character
    // stays.
    if (text[i] == '^' && i + 1 < text.size() &&
        (text[i + 1] == 'n' || text[i + 1] == '^' || text[i + 1] == '\'')) {
      ++i;
      value += text[i] == 'n' ? '\n' : text[i] == '\'' ? '"' : '^';
    } else {
      value += text[i];
    }
  }
  return value;
}

// What a bare parameter of version 2.1 stands for.
std::string BareParameterName(const std::string& value) {
  const std::string upper = Uppered(value);
  if (upper == "QUOTED-PRINTABLE" || upper == "BASE64" || upper == "8BIT" || upper == "7BIT") {
    return "ENCODING";
  }
  return "TYPE";
}

// Splits at separator outside double quotes.
std::vector<std::string_view> SplitOutsideQuotes(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') {
      quoted = !quoted;
    } else if (text[i] == separator && !quoted) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  // There is at least one part, empty for empty text, so a caller may use the first unchecked.
  // After an unclosed quote the rest is one part.
  parts.push_back(text.substr(start));
  return parts;
}

const TVCardParameter* FindParameter(const TVCardProperty& property, const std::string& name) {
  for (const TVCardParameter& parameter : property.Parameters) {
    if (parameter.Name == name) {
      return &parameter;
    }
  }
  return nullptr;
}

// The value's bytes as UTF-8: in the named CHARSET when there is one, else as UTF-8 when they
// are, else as Windows-1252, the set of the older programs that write neither.
std::string ValueAsUtf8(const std::string& bytes, const TVCardParameter* charset) {
  if (charset != nullptr) {
    if (std::optional<std::string> text = CharsetToUtf8(bytes, charset->Value)) {
      return *text;
    }
  }
  if (IsUtf8(bytes)) {
    return bytes;
  }
  return CharsetToUtf8(bytes, "windows-1252").value_or(std::string());
}

// The content line as a property; nothing when it is not one (no colon, or no name).
std::optional<TVCardProperty> ParseContentLine(TLogicalLine& logical) {
  const std::string& line = logical.Text;
  const std::size_t colon = HeadEnd(logical);
  if (colon == std::string::npos) {
    return std::nullopt;
  }
  std::vector<std::string_view> head =
      SplitOutsideQuotes(std::string_view(line).substr(0, colon), ';');
  TVCardProperty property;
  std::string_view name = head[0];
  // The last dot ends the group, so "a.b.EMAIL" has the group "a.b".
  if (std::size_t dot = name.rfind('.'); dot != std::string_view::npos) {
    property.Group = std::string(name.substr(0, dot));
    name = name.substr(dot + 1);
  }
  property.Name = Uppered(name);
  if (property.Name.empty()) {
    return std::nullopt;
  }
  for (std::size_t i = 1; i < head.size(); ++i) {
    const std::size_t equals = head[i].find('=');
    if (equals == std::string_view::npos) {
      const std::string value = ParameterValue(head[i]);
      property.Parameters.push_back({BareParameterName(value), value});
    } else {
      property.Parameters.push_back(
          {Uppered(head[i].substr(0, equals)), ParameterValue(head[i].substr(equals + 1))});
    }
  }
  std::string value = line.substr(colon + 1);
  // The first ENCODING counts. Decoding must come before the charset conversion, since CHARSET
  // describes the decoded bytes: "=FC" in windows-1252 is first the byte FC and then the two bytes
  // of ü in UTF-8.
  if (const TVCardParameter* encoding = FindParameter(property, "ENCODING")) {
    const std::string kind = Uppered(encoding->Value);
    if (kind == "QUOTED-PRINTABLE") {
      value = DecodedQuotedPrintable(value);
    } else if (kind == "BASE64" || kind == "B") {
      return std::nullopt;
    }
  }
  property.Value = ValueAsUtf8(value, FindParameter(property, "CHARSET"));
  return property;
}

bool IsCardBoundary(const TVCardProperty& property, const char* name) {
  return property.Name == name && Uppered(property.Value) == "VCARD";
}

// CR LF, a lone CR and a lone LF each become one "\n", so no raw line end can break the content
// line.
void AppendEscaped(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    switch (text[i]) {
      case '\\':
        out += "\\\\";
        break;
      case ',':
        out += "\\,";
        break;
      case ';':
        out += "\\;";
        break;
      case '\r':
        out += "\\n";
        if (i + 1 < text.size() && text[i + 1] == '\n') {
          ++i;
        }
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        out += text[i];
    }
  }
}

// Whether byte continues a UTF-8 sequence.
bool IsContinuation(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Cuts line into pieces of at most 75 octets, the leading blank of later pieces included: 200
// ASCII characters become pieces of 75, 74 and 51.
void AppendFolded(std::string& out, const std::string& line) {
  std::size_t start = 0;
  std::size_t room = kFoldOctets;
  while (line.size() - start > room) {
    std::size_t end = start + room;
    // Steps back until the next piece begins at the first byte of a character. Stopping at start +
    // 1 leaves at least one byte in each piece, so the loop ends even on malformed bytes.
    while (end > start + 1 && IsContinuation(line[end])) {
      --end;
    }
    out.append(line, start, end - start);
    out += "\r\n ";
    start = end;
    room = kFoldOctets - 1;
  }
  out.append(line, start, std::string::npos);
  out += "\r\n";
}

std::string Joined(const std::vector<std::string>& parts, char separator) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    text += (i > 0 ? std::string(1, separator) : std::string()) + parts[i];
  }
  return text;
}

}  // namespace

namespace {

// Whether a BEGIN:VCARD line stands among the lines of bytes, or as the first that is not blank.
bool HasBeginLine(std::string_view bytes, bool firstOnly) {
  for (std::string_view line : PhysicalLines(bytes)) {
    // Skips blanks, tabs and the bytes of a UTF-8 byte order mark, in any order. The rest must be
    // exactly BEGIN:VCARD, so a blank after it prevents a match.
    const std::size_t first = line.find_first_not_of(" \t\xEF\xBB\xBF");
    if (first == std::string_view::npos) {
      continue;
    }
    if (Uppered(line.substr(first)) == "BEGIN:VCARD") {
      return true;
    }
    if (firstOnly) {
      return false;
    }
  }
  return false;
}

}  // namespace

bool LooksLikeVCard(std::string_view bytes) {
  return HasBeginLine(bytes, false);
}

bool BeginsWithVCard(std::string_view bytes) {
  return HasBeginLine(bytes, true);
}

std::vector<TVCard> ReadVCards(std::string_view bytes) {
  // Left in place, the mark would become part of the first property name and BEGIN would not be
  // recognized.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    bytes.remove_prefix(3);
  }
  std::vector<TVCard> cards;
  int depth = 0;  // cards inside cards (AGENT of version 2.1) are skipped
  for (TLogicalLine& line : LogicalLines(bytes)) {
    std::optional<TVCardProperty> property = ParseContentLine(line);
    if (!property) {
      continue;
    }
    if (IsCardBoundary(*property, "BEGIN")) {
      // A BEGIN at any depth counts, but only the outermost opens a card; the matching END brings
      // depth back, so lines after a nested card belong to the outer one again.
      if (depth++ == 0) {
        cards.push_back({});
        cards.back().Line = line.Line;
      }
    } else if (depth > 0 && IsCardBoundary(*property, "END")) {
      --depth;
    } else if (depth == 1 && property->Name == "VERSION") {
      cards.back().Version = property->Value;
    } else if (depth == 1) {
      cards.back().Properties.push_back(std::move(*property));
    }
  }
  return cards;
}

std::set<std::string> TypesOf(const TVCardProperty& property) {
  std::set<std::string> types;
  for (const TVCardParameter& parameter : property.Parameters) {
    if (parameter.Name == "TYPE") {
      // The quotes went when the line was parsed, so TYPE="home,work" gives the same two types as
      // TYPE=home,work.
      for (std::string_view type : SplitOutsideQuotes(parameter.Value, ',')) {
        if (!type.empty()) {
          types.insert(Lowered(type));
        }
      }
    } else if (parameter.Name == "PREF") {
      types.insert("pref");
    }
  }
  return types;
}

std::string TextOf(const TVCardProperty& property) {
  std::string text;
  const std::string& value = property.Value;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A backslash at the very end has nothing to escape and stays; before a character not listed
    // below both are kept, so "\x" comes out unchanged.
    if (value[i] != '\\' || i + 1 == value.size()) {
      text += value[i];
      continue;
    }
    const char next = value[++i];
    if (next == 'n' || next == 'N') {
      text += '\n';
    } else if (next == ',' || next == ';' || next == '\\' || next == ':') {
      text += next;
    } else {
      text += '\\';
      text += next;
    }
  }
  return text;
}

std::vector<std::string> ComponentsOf(const TVCardProperty& property) {
  std::vector<std::string> components;
  // A copy whose Value holds one component at a time, so that TextOf can undo its escapes.
  TVCardProperty component = property;
  component.Value.clear();
  const std::string& value = property.Value;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      // An escaped pair is taken whole, so its semicolon does not split: "a\;b;c" gives "a;b" and
      // "c".
      component.Value += value.substr(i, 2);
      ++i;
    } else if (value[i] == ';') {
      components.push_back(TextOf(component));
      component.Value.clear();
    } else {
      component.Value += value[i];
    }
  }
  components.push_back(TextOf(component));
  return components;
}

TVCardProperty TextProperty(const std::string& name, const std::vector<std::string>& types,
                            std::string_view text) {
  TVCardProperty property;
  property.Name = name;
  if (!types.empty()) {
    property.Parameters.push_back({"TYPE", Joined(types, ',')});
  }
  AppendEscaped(property.Value, text);
  return property;
}

TVCardProperty StructuredProperty(const std::string& name, const std::vector<std::string>& types,
                                  const std::vector<std::string>& components) {
  // Empty text leaves the value empty, ready for the components. Only the semicolons added here
  // stay unescaped, which is what lets ComponentsOf split them again.
  TVCardProperty property = TextProperty(name, types, "");
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (i > 0) {
      property.Value += ';';
    }
    AppendEscaped(property.Value, components[i]);
  }
  return property;
}

std::string WriteVCard(const std::vector<TVCardProperty>& properties, TVCardVersion version) {
  std::string out = "BEGIN:VCARD\r\n";
  out += version == TVCardVersion::k30 ? "VERSION:3.0\r\n" : "VERSION:4.0\r\n";
  for (const TVCardProperty& property : properties) {
    std::string line =
        property.Group.empty() ? property.Name : property.Group + "." + property.Name;
    for (const TVCardParameter& parameter : property.Parameters) {
      const std::string value = parameter.Name != "TYPE"        ? parameter.Value
                                : version == TVCardVersion::k30 ? Uppered(parameter.Value)
                                                                : Lowered(parameter.Value);
      line += ";" + parameter.Name + "=" + value;
    }
    // The value is written as it stands and must be escaped already, as TextProperty and
    // StructuredProperty leave it.
    line += ":" + property.Value;
    AppendFolded(out, line);
  }
  return out + "END:VCARD\r\n";
}

}  // namespace lumbrel
