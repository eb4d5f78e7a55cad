/*
 * Carries text across the border between a book's code page and UTF-8, field by field over
 * kAddressFields. Only the way into the book can report a failure.
 */
#include "interchange/BookText.h"

#include <optional>

#include "platform/CodePage.h"

namespace lumbrel {

TAddressRecord StoredRecordAsUtf8(const TAddressRecord& stored) {
  TAddressRecord record;
  for (const TAddressField& field : kAddressFields) {
    record.*field.Member = AnsiToUtf8(stored.*field.Member);
  }
  return record;
}

std::string Utf8RecordAsStored(const TAddressRecord& utf8, TAddressRecord& stored) {
  for (const TAddressField& field : kAddressFields) {
    std::optional<std::string> text = Utf8ToAnsi(utf8.*field.Member);
    if (!text) {
      return std::string(field.Name) + " holds a character that code page " +
             std::to_string(AnsiCodePage()) + " cannot store";
    }
    // The fields before a failing one are already written, so stored is whole only when the result
    // is empty.
    stored.*field.Member = std::move(*text);
  }
  return "";
}

std::string ShownInBookText(const std::string& utf8) {
  if (std::optional<std::string> text = Utf8ToAnsi(utf8)) {
    return *text;
  }
  std::string shown;
  for (std::size_t start = 0; start < utf8.size();) {
    std::size_t end = start + 1;
    // Continuation bytes (10xxxxxx) stay with their first byte, so an unstorable three-byte
    // character gives one '?', not three.
    while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) {
      ++end;
    }
    shown += Utf8ToAnsi(utf8.substr(start, end - start)).value_or("?");
    start = end;
  }
  return shown;
}

}  // namespace lumbrel
