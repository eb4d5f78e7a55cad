/*
 * Reads registry text into a tree of keys and writes such a tree back as text. ParseHive hands the
 * text to a Parser, which goes through it line by line: a section line selects a key, creating it
 * where needed, and the value lines after it fill that key. Comments wait in a list until the next
 * section or value takes them, and those left over go to the end of the hive. FormatHive walks the
 * tree depth first and picks for each value a form that the parser turns back into the same type
 * and bytes.
 */
#include "address/HiveFormat.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

namespace lumbrel {
namespace {

constexpr std::string_view kHeader = "REGEDIT4";
// Hex lists are wrapped so that no line passes this width, backslash included.
constexpr std::size_t kLineWidth = 80;

// Works on ASCII letters alone and ignores the locale, so the bytes of UTF-8 or code page
// characters pass unchanged.
char FoldCase(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) {
    s.remove_prefix(1);
  }
  return s;
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && IsBlank(s.back())) {
    s.remove_suffix(1);
  }
  return s;
}

std::string_view Trim(std::string_view s) {
  return TrimLeft(TrimRight(s));
}

// A comment line as it is kept: without the blanks and carriage returns at its end, which a
// line written back would not give back when read again.
std::string_view CommentText(std::string_view line) {
  while (!line.empty() && (IsBlank(line.back()) || line.back() == '\r')) {
    line.remove_suffix(1);
  }
  return line;
}

std::string Folded(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) {
    c = FoldCase(c);
  }
  return folded;
}

bool StartsWithFolded(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && SameHiveName(s.substr(0, prefix.size()), prefix);
}

// Lines end in LF or CR LF, or in CR CR LF where a file had its line ends converted twice; the
// carriage returns are no part of the line, so that it reads the same once written back.
std::vector<std::string_view> SplitLines(std::string_view text) {
  // The lines are views into text, which must outlive them. A line end at the very end of the text
  // adds no empty line after it.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    while (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    lines.push_back(line);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  c = FoldCase(c);
  return (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
}

// A number of 1 to maxDigits hex digits, nothing else.
bool ParseHex(std::string_view s, std::size_t maxDigits, std::uint32_t& value) {
  // Eight digits fill the 32 bits exactly, so with a limit of up to 8 the multiplication below
  // loses nothing.
  if (s.empty() || s.size() > maxDigits) {
    return false;
  }
  value = 0;
  for (char c : s) {
    int digit = HexDigit(c);
    if (digit < 0) {
      return false;
    }
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return true;
}

// A quoted text at the start of rest, with \\ and \" escapes; rest is left after the quote.
bool ParseQuoted(std::string_view& rest, std::string& text) {
  // On failure rest stays where it was, but text may already hold some characters.
  if (rest.empty() || rest.front() != '"') {
    return false;
  }
  for (std::size_t i = 1; i < rest.size(); ++i) {
    char c = rest[i];
    if (c == '"') {
      rest.remove_prefix(i + 1);
      return true;
    }
    if (c == '\\') {
      // A backslash must be followed by a backslash or a quote. A path typed with single
      // backslashes, such as C:\temp, therefore makes the line bad.
      if (i + 1 == rest.size() || (rest[i + 1] != '\\' && rest[i + 1] != '"')) {
        return false;
      }
      c = rest[++i];
    }
    text += c;
  }
  return false;
}

// Comma-separated bytes of two hex digits at most; a comma may end the list.
bool ParseHexList(std::string_view list, std::vector<std::uint8_t>& data) {
  // An empty list is valid and gives no bytes. "01,02," gives two bytes, since nothing is left
  // after the last comma, but "01,,02" fails on its empty item.
  list = Trim(list);
  while (!list.empty()) {
    std::size_t comma = list.find(',');
    std::string_view item = Trim(list.substr(0, comma));
    std::uint32_t byte = 0;
    if (!ParseHex(item, 2, byte)) {
      return false;
    }
    data.push_back(static_cast<std::uint8_t>(byte));
    if (comma == std::string_view::npos) {
      break;
    }
    list = TrimLeft(list.substr(comma + 1));
  }
  return true;
}

// Good for one Run: the result is built in hive_ and moved out at the end, so a failed parse
// leaves the caller's hive untouched. The text must stay alive meanwhile, since lines_ only points
// into it.
class Parser {
 public:
  explicit Parser(std::string_view text) : lines_(SplitLines(text)) {}

  bool Run(THive& hive, int* badLine) {
    while (line_ < lines_.size() && Trim(lines_[line_]).empty()) {
      ++line_;
    }
    // The header must match in letter case and start its line; only blanks after it are allowed.
    if (line_ < lines_.size() && TrimRight(lines_[line_]) != kHeader) {
      return Fail(badLine);
    }
    // The first step passes the header. For a blank text it goes beyond the last line, so the loop
    // does not run and an empty hive results.
    for (++line_; line_ < lines_.size(); ++line_) {
      std::string_view line = Trim(lines_[line_]);
      bool ok = true;
      if (line.empty()) {
        continue;
      } else if (line.front() == ';') {
        // Taken from the untrimmed line, so that the comment keeps its indentation.
        comments_.emplace_back(CommentText(lines_[line_]));
      } else if (line.front() == '[') {
        ok = Section(line);
      } else if (line.front() == '"' || line.front() == '@') {
        ok = Value(line);
      } else {
        ok = false;
      }
      if (!ok) {
        return Fail(badLine);
      }
    }
    hive_.TrailingComments = std::move(comments_);
    hive = std::move(hive_);
    return true;
  }

 private:
  bool Fail(int* badLine) const {
    if (badLine != nullptr) {
      *badLine = static_cast<int>(std::min(line_, lines_.size() - 1)) + 1;
    }
    return false;
  }

  void TakeComments(std::vector<std::string>& into) {
    // Appends, because a key or value that occurs twice in the text keeps the comments of both
    // places.
    into.insert(into.end(), comments_.begin(), comments_.end());
    comments_.clear();
  }

  // "[ROOT\Key\Sub]"; every part named, no deletion marks.
  bool Section(std::string_view line) {
    // The shortest section is "[A]", and the length test also makes line[1] and the path below
    // valid.
    if (line.size() < 3 || line.back() != ']' || line[1] == '-') {
      return false;
    }
    std::string_view path = line.substr(1, line.size() - 2);
    // Walks down from Top and adds the keys that are absent, so
    // [HKEY_CURRENT_USER\Software\Lumbrel] also creates both keys above Lumbrel when they have no
    // section of their own.
    THiveKey* key = &hive_.Top;
    while (true) {
      std::size_t slash = path.find('\\');
      std::string_view part = path.substr(0, slash);
      if (part.empty()) {
        return false;
      }
      key = &key->SubKey(part);
      if (slash == std::string_view::npos) {
        break;
      }
      path.remove_prefix(slash + 1);
    }
    // Adding a key can move its siblings in memory, so section_ is set afresh for each section and
    // the old pointer is not used again.
    section_ = key;
    TakeComments(section_->Comments);
    // The section may have appeared before, so the index is rebuilt from the values the key
    // already has. It holds positions, not pointers, because Values moves as it grows.
    positions_.clear();
    for (std::size_t i = 0; i < section_->Values.size(); ++i) {
      positions_[Folded(section_->Values[i].Name)] = i;
    }
    return true;
  }

  bool Value(std::string_view line) {
    if (section_ == nullptr) {
      return false;
    }
    std::string name;
    // The unnamed value leaves name empty.
    if (line.front() == '@') {
      line.remove_prefix(1);
    } else if (!ParseQuoted(line, name)) {
      return false;
    }
    line = TrimLeft(line);
    if (line.empty() || line.front() != '=') {
      return false;
    }
    line = TrimLeft(line.substr(1));

    std::uint32_t type = REG_NONE;
    std::vector<std::uint8_t> data;
    if (!line.empty() && line.front() == '"') {
      std::string text;
      if (!ParseQuoted(line, text) || !Trim(line).empty()) {
        return false;
      }
      type = REG_SZ;
      // The bytes are stored with a final NUL, which IsPlainText expects and FormatValue drops
      // again.
      data.assign(text.begin(), text.end());
      data.push_back(0);
    } else if (StartsWithFolded(line, "dword:")) {
      std::uint32_t number = 0;
      if (!ParseHex(Trim(line.substr(6)), 8, number)) {
        return false;
      }
      type = REG_DWORD;
      // Lowest byte first: dword:0000001f becomes 1F 00 00 00.
      for (int i = 0; i < 4; ++i) {
        data.push_back(static_cast<std::uint8_t>(number >> (8 * i)));
      }
    } else if (StartsWithFolded(line, "hex")) {
      line.remove_prefix(3);
      // Plain hex means REG_BINARY. A number in parentheses replaces that type and is itself
      // hexadecimal, so hex(10) is type 16; empty parentheses are refused.
      type = REG_BINARY;
      if (!line.empty() && line.front() == '(') {
        std::size_t close = line.find(')');
        if (close == std::string_view::npos || !ParseHex(line.substr(1, close - 1), 8, type)) {
          return false;
        }
        line.remove_prefix(close + 1);
      }
      if (line.empty() || line.front() != ':') {
        return false;
      }
      // JoinContinuation moves line_ to the last line it joins, so Run goes on after the whole
      // list.
      if (!ParseHexList(JoinContinuation(line.substr(1)), data)) {
        return false;
      }
    } else {
      return false;
    }
    // A value given twice keeps its first place and its later content.
    auto [position, added] = positions_.try_emplace(Folded(name), section_->Values.size());
    if (added) {
      section_->Values.push_back(THiveValue{std::move(name), type, std::move(data), {}});
    } else {
      section_->Values[position->second].Type = type;
      section_->Values[position->second].Data = std::move(data);
    }
    // Comes after the value is stored, since a new value has no place to receive comments before
    // that.
    TakeComments(section_->Values[position->second].Comments);
    return true;
  }

  // The list text of a hex value with the lines it continues on; a list whose last line still
  // ends in a backslash is cut off and fails to parse.
  std::string JoinContinuation(std::string_view first) {
    std::string list(TrimRight(first));
    while (!list.empty() && list.back() == '\\') {
      list.pop_back();
      if (line_ + 1 == lines_.size()) {
        // Not a hex digit, so ParseHexList is sure to refuse it; an empty text would pass as a
        // list without bytes.
        return "?";
      }
      // Blanks around the continued line go, so "01,\" followed by "  02" gives "01,02".
      list += Trim(lines_[++line_]);
    }
    return list;
  }

  std::vector<std::string_view> lines_;
  std::size_t line_ = 0;
  THive hive_;
  // Null until the first section; a value before that is an error.
  THiveKey* section_ = nullptr;
  // Where each value name of the section stands, by its folded name.
  std::unordered_map<std::string, std::size_t> positions_;
  // Comments read but not yet given to a key or value.
  std::vector<std::string> comments_;
};

// The reverse of ParseQuoted: it escapes just the two characters that ParseQuoted accepts after a
// backslash.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') {
      out += '\\';
    }
    out += c;
  }
  return out + '"';
}

// A REG_SZ that the quoted form holds exactly: one final NUL, no other NUL, no line break.
bool IsPlainText(const std::vector<std::uint8_t>& data) {
  // The test for empty data comes first, since back() and end() - 1 need a byte. A lone NUL counts
  // as plain text and is written as "".
  return !data.empty() && data.back() == 0 &&
         std::none_of(data.begin(), data.end() - 1,
                      [](std::uint8_t b) { return b == 0 || b == '\r' || b == '\n'; });
}

void FormatValue(const THiveValue& value, std::string& out) {
  // Comments go before their value, where the parser will attach them to it again.
  for (const std::string& comment : value.Comments) {
    out += comment + '\n';
  }
  std::string line = (value.Name.empty() ? std::string("@") : Quoted(value.Name)) + '=';
  char hex[16];
  if (value.Type == REG_SZ && IsPlainText(value.Data)) {
    line += Quoted(
        std::string_view(reinterpret_cast<const char*>(value.Data.data()), value.Data.size() - 1));
  } else if (value.Type == REG_DWORD && value.Data.size() == 4) {
    // Puts the number together from its highest byte down, so 1F 00 00 00 is written as 0000001f.
    std::uint32_t number = 0;
    for (int i = 3; i >= 0; --i) {
      number = number << 8 | value.Data[i];
    }
    std::snprintf(hex, sizeof hex, "%08x", number);
    line += std::string("dword:") + hex;
  } else {
    // A REG_SZ or REG_DWORD that failed the tests above also lands here and keeps its type, as
    // hex(1) or hex(4).
    if (value.Type == REG_BINARY) {
      line += "hex:";
    } else {
      std::snprintf(hex, sizeof hex, "%x", value.Type);
      line += std::string("hex(") + hex + "):";
    }
    for (std::size_t i = 0; i < value.Data.size(); ++i) {
      std::snprintf(hex, sizeof hex, "%02x", value.Data[i]);
      std::string item = std::string(hex) + (i + 1 < value.Data.size() ? "," : "");
      // The 1 is room for the backslash. With "ab," to add, a line of 76 characters reaches 80 and
      // takes it, while one of 77 wraps first. A long name can push the break right after the
      // colon, which JoinContinuation reads back as well.
      if (line.size() + item.size() + 1 > kLineWidth) {
        out += line + "\\\n";
        line = "  ";
      }
      line += item;
    }
  }
  out += line + '\n';
}

void FormatSection(const THiveKey& key, const std::string& path, std::string& out) {
  out += '\n';
  for (const std::string& comment : key.Comments) {
    out += comment + '\n';
  }
  out += '[' + path + "]\n";
  for (const THiveValue& value : key.Values) {
    FormatValue(value, out);
  }
}

void FormatTree(const THiveKey& key, const std::string& path, std::string& out) {
  // A key without values is written too, or it would be lost on the next read.
  FormatSection(key, path, out);
  for (const THiveKey& sub : key.SubKeys) {
    FormatTree(sub, path + '\\' + sub.Name, out);
  }
}

}  // namespace

bool SameHiveName(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters of b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return FoldCase(x) == FoldCase(y);
         });
}

THiveKey* THiveKey::FindSubKey(std::string_view name) {
  for (THiveKey& sub : SubKeys) {
    if (SameHiveName(sub.Name, name)) {
      // The pointer lasts only until SubKeys grows or shrinks.
      return &sub;
    }
  }
  return nullptr;
}

THiveKey& THiveKey::SubKey(std::string_view name) {
  if (THiveKey* sub = FindSubKey(name)) {
    return *sub;
  }
  // The spelling of the first use is kept; later lookups match it in any letter case. Adding here
  // can invalidate references to the other sub-keys.
  SubKeys.push_back(THiveKey{std::string(name), {}, {}, {}});
  return SubKeys.back();
}

THiveValue* THiveKey::FindValue(std::string_view name) {
  for (THiveValue& value : Values) {
    if (SameHiveName(value.Name, name)) {
      return &value;
    }
  }
  return nullptr;
}

void THiveKey::SetValue(std::string_view name, std::uint32_t type, std::vector<std::uint8_t> data) {
  if (THiveValue* value = FindValue(name)) {
    // The value keeps its place, its comments and the spelling of its name.
    value->Type = type;
    value->Data = std::move(data);
    return;
  }
  Values.push_back(THiveValue{std::string(name), type, std::move(data), {}});
}

bool ParseHive(std::string_view text, THive& hive, int* badLine) {
  // Editors may put a UTF-8 byte-order mark in front; it is no part of the text, and the text
  // is written back without it.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark)) {
    text.remove_prefix(kByteOrderMark.size());
  }
  return Parser(text).Run(hive, badLine);
}

std::string FormatHive(const THive& hive) {
  std::string out(kHeader);
  out += '\n';
  for (const THiveKey& root : hive.Top.SubKeys) {
    // A root with only sub-keys needs no section, as their paths name it and the parser creates it
    // from them. A root with nothing in it is not written.
    if (!root.Values.empty() || !root.Comments.empty()) {
      FormatSection(root, root.Name, out);
    }
    for (const THiveKey& sub : root.SubKeys) {
      FormatTree(sub, root.Name + '\\' + sub.Name, out);
    }
  }
  // These follow the last section, so no key or value comes after them to claim them when the text
  // is read again.
  if (!hive.TrailingComments.empty()) {
    out += '\n';
    for (const std::string& comment : hive.TrailingComments) {
      out += comment + '\n';
    }
  }
  return out;
}

}  // namespace lumbrel
