/*
 * Turns typed option texts into the values a record stores and puts them into one.
 * StoredFieldValues walks the field table, not the options, and has StoredFieldValue check each
 * text it finds; ApplyFieldValues then assigns through the member pointers. Since checking and
 * assigning are separate steps, a bad value throws before the record is changed.
 */
#include "FieldValues.h"

#include "TerminalText.h"
#include "ToolErrors.h"
#include "platform/CodePage.h"

namespace lumbrel {
namespace {

bool IsNotes(const TAddressField& field) {
  return field.Member == &TAddressRecord::Notes;
}

// A lone LF, as a terminal or a script writes a line break, becomes CR LF.
std::string WithCrLf(const std::string& text) {
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // "a\nb" becomes "a\r\nb", while "a\r\nb" stays as it is.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
      result += '\r';
    }
    result += text[i];
  }
  return result;
}

}  // namespace

std::string StoredFieldValue(const TAddressField& field, std::string_view typed) {
  const std::string name = field.Name;
  std::string stored = FromTerminal(typed, name);
  if (IsNotes(field)) {
    stored = WithCrLf(stored);
  } else if (stored.find_first_of("\r\n") != std::string::npos) {
    throw EBookError(name + " must be a single line");
  }
  // Measured after the line breaks are widened, so "a\nb" in Notes counts four characters.
  if (CharacterCount(stored) > static_cast<std::size_t>(field.Limit)) {
    throw EBookError(name + " is longer than " + std::to_string(field.Limit) + " characters" +
                     (IsNotes(field) ? " (a line break counts two)" : ""));
  }
  return stored;
}

TFieldValues StoredFieldValues(const std::map<std::string, std::string>& options) {
  TFieldValues values;
  for (const TAddressField& field : kAddressFields) {
    auto option = options.find(field.Name);
    if (option != options.end()) {
      values.emplace_back(&field, StoredFieldValue(field, option->second));
    }
  }
  return values;
}

void ApplyFieldValues(const TFieldValues& values, TAddressRecord& record) {
  for (const auto& [field, text] : values) {
    record.*field->Member = text;
  }
}

}  // namespace lumbrel
