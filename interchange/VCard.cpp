#include "interchange/VCard.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

#include "platform/Charsets.h"
#include "platform/Strings.h"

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

// The physical lines of bytes one by one, split at CR LF, LF or CR.
class TPhysicalLines {
 public:
  explicit TPhysicalLines(std::string_view bytes) : rest_(bytes) {}

  // The next line; nothing once the bytes are used up, so a final line break ends no line.
  std::optional<std::string_view> Next() {
    if (rest_.empty()) {
      return std::nullopt;
    }
    std::size_t end = 0;
    while (end < rest_.size() && rest_[end] != '\r' && rest_[end] != '\n') {
      ++end;
    }
    const std::string_view line = rest_.substr(0, end);
    const std::size_t breakSize = rest_.substr(end, 2) == "\r\n" ? 2 : 1;
    rest_.remove_prefix(std::min(rest_.size(), end + breakSize));
    ++number_;
    return line;
  }

  // The number of the line Next gave last, counted from 1.
  int Number() const { return number_; }

 private:
  std::string_view rest_;
  int number_ = 0;
};

// A content line while its physical lines are joined. Its text is a view of the bytes while it
// is one physical line, as most are, and a copy of its own only once another line joins it. What
// is known of its head (name and parameters) is kept, so that joining many lines stays linear.
class TLogicalLine {
 public:
  void Start(std::string_view physical, int number) {
    text_ = physical;
    ownsText_ = false;
    line_ = number;
    head_ = {};
  }

  void Append(std::string_view more) {
    if (ownsText_) {
      joined_.resize(text_.size());  // text_ may have dropped its last character
    } else {
      joined_.assign(text_);
      ownsText_ = true;
    }
    joined_ += more;
    text_ = joined_;
  }

  void DropLast() { text_.remove_suffix(1); }

  std::string_view Text() const { return text_; }
  // Where the line begins, counted from 1.
  int Line() const { return line_; }

  // Where the head ends: its first colon outside quotes; npos while there is none.
  std::size_t HeadEnd() {
    for (; head_.colon == std::string::npos && head_.scanned < text_.size(); ++head_.scanned) {
      const char c = text_[head_.scanned];
      if (c == '"') {
        head_.quoted = !head_.quoted;
      } else if (c == ':' && !head_.quoted) {
        head_.colon = head_.scanned;
      }
    }
    return head_.colon;
  }

  bool IsQuotedPrintable() {
    if (HeadEnd() == std::string::npos) {
      return false;
    }
    if (!head_.quotedPrintable) {
      head_.quotedPrintable =
          Uppered(text_.substr(0, head_.colon)).find("QUOTED-PRINTABLE") != std::string::npos;
    }
    return *head_.quotedPrintable;
  }

 private:
  struct THead {
    std::size_t scanned = 0;  // how far the search for the head's end has come
    bool quoted = false;
    std::size_t colon = std::string::npos;
    std::optional<bool> quotedPrintable;  // known once the head is whole
  };

  std::string_view text_;
  std::string joined_;  // the text once lines are joined; kept from line to line for its room
  bool ownsText_ = false;
  int line_ = 0;
  THead head_;
};

// The content lines of bytes one by one: folded lines (a following line that begins with a
// blank or a tab) and the soft line breaks of quoted-printable values (a value line that ends in
// '=') joined, blank lines left out. One physical line is read ahead, to see whether it joins.
class TLogicalLines {
 public:
  explicit TLogicalLines(std::string_view bytes) : physical_(bytes), ahead_(physical_.Next()) {}

  // Makes line the next content line; false at the end of the bytes.
  bool Next(TLogicalLine& line) {
    while (ahead_ && ahead_->empty()) {
      ahead_ = physical_.Next();
    }
    if (!ahead_) {
      return false;
    }
    line.Start(*ahead_, physical_.Number());
    do {
      ahead_ = physical_.Next();
    } while (ahead_ && Joins(line, *ahead_));
    return true;
  }

 private:
  // Whether physical belongs to line, joining it: after a soft line break, as a folded line, or
  // as a blank line, which a folded line may still follow.
  static bool Joins(TLogicalLine& line, std::string_view physical) {
    if (line.Text().ends_with('=') && line.IsQuotedPrintable()) {
      line.DropLast();
      // A writer that ends a value with a soft line break must not take the card's end (and
      // every card after it) into the value.
      if (IsCardBoundaryLine(physical)) {
        return false;
      }
      line.Append(physical);
      return true;
    }
    if (physical.starts_with(' ') || physical.starts_with('\t')) {
      line.Append(physical.substr(1));
      return true;
    }
    return physical.empty();
  }

  static bool IsCardBoundaryLine(std::string_view physical) {
    const std::string upper = Uppered(physical);
    return upper == "BEGIN:VCARD" || upper == "END:VCARD";
  }

  TPhysicalLines physical_;
  std::optional<std::string_view> ahead_;  // the first physical line not yet joined
};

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

// The parameter called name of property (const or not), or null.
template <class Property>
auto* FindParameter(Property& property, const std::string& name) {
  decltype(&property.Parameters.front()) found = nullptr;
  for (auto& parameter : property.Parameters) {
    if (parameter.Name == name) {
      found = &parameter;
      break;
    }
  }
  return found;
}

// The value's bytes as UTF-8: in the named CHARSET when there is one, else as UTF-8 when they
// are, else as Windows-1252, the set of the older programs that write neither.
std::string ValueAsUtf8(std::string_view bytes, const TVCardParameter* charset) {
  if (charset != nullptr) {
    if (std::optional<std::string> text = CharsetToUtf8(bytes, charset->Value)) {
      return *text;
    }
  }
  if (IsUtf8(bytes)) {
    return std::string(bytes);
  }
  return CharsetToUtf8(bytes, "windows-1252").value_or(std::string());
}

// The content line as a property; nothing when it is not one (no colon, or no name).
std::optional<TVCardProperty> ParseContentLine(TLogicalLine& logical) {
  const std::string_view line = logical.Text();
  const std::size_t colon = logical.HeadEnd();
  if (colon == std::string::npos) {
    return std::nullopt;
  }
  std::vector<std::string_view> head = SplitOutsideQuotes(line.substr(0, colon), ';');
  TVCardProperty property;
  std::string_view name = head[0];
  if (std::size_t dot = name.rfind('.'); dot != std::string_view::npos) {
    property.Group = std::string(name.substr(0, dot));
    name = name.substr(dot + 1);
  }
  property.Name = Uppered(name);
  if (property.Name.empty()) {
    return std::nullopt;
  }
  property.Parameters.reserve(head.size() - 1);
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
  std::string_view value = line.substr(colon + 1);
  std::string decoded;
  if (TVCardParameter* encoding = FindParameter(property, "ENCODING")) {
    const std::string kind = Uppered(encoding->Value);
    if (kind == "QUOTED-PRINTABLE") {
      decoded = DecodedQuotedPrintable(value);
      value = decoded;
    } else if (kind == "BASE64" || kind == "B") {
      // Binary data (a photo, a key) is read by nothing here, but a card written back keeps it:
      // as it stands, without the blanks of its folded lines, in the spelling of 3.0.
      encoding->Value = "b";
      property.Value = std::string(value);
      std::erase_if(property.Value, [](char c) { return c == ' ' || c == '\t'; });
      return property;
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

}  // namespace

namespace {

// Whether a BEGIN:VCARD line stands among the lines of bytes, or as the first that is not blank.
bool HasBeginLine(std::string_view bytes, bool firstOnly) {
  TPhysicalLines lines(bytes);
  while (const std::optional<std::string_view> line = lines.Next()) {
    const std::size_t first = line->find_first_not_of(" \t\xEF\xBB\xBF");
    if (first == std::string_view::npos) {
      continue;
    }
    if (Uppered(line->substr(first)) == "BEGIN:VCARD") {
      return true;
    }
    if (firstOnly) {
      return false;
    }
  }
  return false;
}

}  // namespace

std::string Lowered(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), Lower);
  return result;
}

bool LooksLikeVCard(std::string_view bytes) {
  return HasBeginLine(bytes, false);
}

bool BeginsWithVCard(std::string_view bytes) {
  return HasBeginLine(bytes, true);
}

void ReadVCards(std::string_view bytes, const std::function<void(const TVCard&)>& onCard) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    bytes.remove_prefix(3);
  }
  TLogicalLines lines(bytes);
  TLogicalLine line;
  TVCard card;    // one for all cards, so that its vector of properties keeps its room
  int depth = 0;  // cards inside cards (AGENT of version 2.1) are skipped
  bool afterAgent = false;
  while (lines.Next(line)) {
    std::optional<TVCardProperty> property = ParseContentLine(line);
    if (!property) {
      continue;
    }
    const bool agentCard = std::exchange(afterAgent, property->Name == "AGENT");
    if (IsCardBoundary(*property, "BEGIN")) {
      // Only an AGENT's card stands inside a card; any other BEGIN means the open card lacks
      // its END, and it ends here rather than taking every card after it.
      if (depth > 0 && !agentCard) {
        onCard(card);
        depth = 0;
      }
      if (depth++ == 0) {
        card.Version.clear();
        card.Properties.clear();
        card.Line = line.Line();
      }
    } else if (depth > 0 && IsCardBoundary(*property, "END")) {
      if (--depth == 0) {
        onCard(card);
      }
    } else if (depth == 1 && property->Name == "VERSION") {
      card.Version = property->Value;
    } else if (depth == 1) {
      card.Properties.push_back(std::move(*property));
    }
  }
  if (depth > 0) {
    onCard(card);
  }
}

std::vector<TVCard> ReadVCards(std::string_view bytes) {
  std::vector<TVCard> cards;
  ReadVCards(bytes, [&](const TVCard& card) { cards.push_back(card); });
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

int PreferenceOf(const TVCardProperty& property) {
  int preference = kNotPreferred;
  for (const TVCardParameter& parameter : property.Parameters) {
    if (parameter.Name == "PREF") {
      // A bare PREF (2.1) or one that is no number is taken as the first choice.
      int value = 0;
      const auto [end, error] = std::from_chars(
          parameter.Value.data(), parameter.Value.data() + parameter.Value.size(), value);
      const bool number =
          error == std::errc() && end == parameter.Value.data() + parameter.Value.size();
      preference = std::min(preference, number ? std::clamp(value, 1, kNotPreferred - 1) : 1);
    } else if (parameter.Name == "TYPE") {
      for (std::string_view type : SplitOutsideQuotes(parameter.Value, ',')) {
        if (Lowered(type) == "pref") {
          preference = 1;
        }
      }
    }
  }
  return preference;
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
  TVCardProperty component;  // TextOf needs only its value
  const std::string& value = property.Value;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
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
    property.Parameters.push_back({"TYPE", Joined(types, ",")});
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

namespace {

// Whether parameter says how the value was encoded when read: a quoted-printable value is
// decoded and one in another CHARSET converted to UTF-8, so that it is written as UTF-8 text.
bool IsReadEncoding(const TVCardParameter& parameter) {
  return parameter.Name == "CHARSET" ||
         (parameter.Name == "ENCODING" && Uppered(parameter.Value) == "QUOTED-PRINTABLE");
}

}  // namespace

TVCardVersion WrittenVersion(std::string_view version) {
  return version == "4.0" ? TVCardVersion::k40 : TVCardVersion::k30;
}

std::string WriteVCard(const std::vector<TVCardProperty>& properties, TVCardVersion version) {
  std::string out = "BEGIN:VCARD\r\n";
  out += version == TVCardVersion::k30 ? "VERSION:3.0\r\n" : "VERSION:4.0\r\n";
  for (const TVCardProperty& property : properties) {
    std::string line =
        property.Group.empty() ? property.Name : property.Group + "." + property.Name;
    for (const TVCardParameter& parameter : property.Parameters) {
      if (IsReadEncoding(parameter)) {
        continue;
      }
      const std::string value = parameter.Name != "TYPE"        ? parameter.Value
                                : version == TVCardVersion::k30 ? Uppered(parameter.Value)
                                                                : Lowered(parameter.Value);
      line += ";" + parameter.Name + "=" + value;
    }
    line += ":" + property.Value;
    AppendFolded(out, line);
  }
  return out + "END:VCARD\r\n";
}

}  // namespace lumbrel
