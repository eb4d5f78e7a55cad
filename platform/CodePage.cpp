#include "platform/CodePage.h"

#include <unicode/ucnv.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <array>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

namespace lumbrel {
namespace {

struct Language {
  const char* code;
  int codePage;
};

constexpr Language kLanguages[] = {
    {"cs", 1250}, {"hu", 1250}, {"pl", 1250}, {"ro", 1250}, {"sk", 1250}, {"sl", 1250},
    {"hr", 1250}, {"sq", 1250}, {"bs", 1250}, {"ru", 1251}, {"uk", 1251}, {"be", 1251},
    {"bg", 1251}, {"mk", 1251}, {"sr", 1251}, {"kk", 1251}, {"ky", 1251}, {"tt", 1251},
    {"mn", 1251}, {"el", 1253}, {"tr", 1254}, {"az", 1254}, {"uz", 1254}, {"he", 1255},
    {"yi", 1255}, {"ar", 1256}, {"fa", 1256}, {"ur", 1256}, {"et", 1257}, {"lv", 1257},
    {"lt", 1257}, {"vi", 1258}, {"th", 874},
};

// One code page's bytes decoded to Unicode, and the reverse map for encoding.
struct CodePageTable {
  std::array<char16_t, 256> toUnicode{};
  std::unordered_map<char32_t, unsigned char> fromUnicode;
};

const CodePageTable& TableFor(int codePage) {
  static std::mutex mutex;
  static std::unordered_map<int, CodePageTable> tables;
  std::lock_guard<std::mutex> lock(mutex);
  auto found = tables.find(codePage);
  if (found != tables.end()) {
    return found->second;
  }
  UErrorCode status = U_ZERO_ERROR;
  std::string name = "windows-" + std::to_string(codePage);
  UConverter* converter = ucnv_open(name.c_str(), &status);
  if (U_FAILURE(status)) {
    throw std::runtime_error("code page " + std::to_string(codePage) + " is not available");
  }
  CodePageTable table;
  for (int byte = 0; byte < 256; ++byte) {
    char in = static_cast<char>(byte);
    const char* source = &in;
    UChar out[4];
    UChar* target = out;
    status = U_ZERO_ERROR;
    ucnv_reset(converter);
    ucnv_toUnicode(converter, &target, out + 4, &source, &in + 1, nullptr, true, &status);
    char16_t unit = (U_SUCCESS(status) && target == out + 1) ? out[0] : u'\uFFFD';
    if (unit == 0x1A && byte != 0x1A) {
      unit = u'\uFFFD';  // ICU's substitution for an undefined byte
    }
    table.toUnicode[byte] = unit;
    if (unit != u'\uFFFD') {
      table.fromUnicode.emplace(unit, static_cast<unsigned char>(byte));
    }
  }
  ucnv_close(converter);
  return tables.emplace(codePage, std::move(table)).first->second;
}

int& ChosenCodePage() {
  static int codePage = 0;
  return codePage;
}

std::string LocaleFromEnvironment() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') {
      return value;
    }
  }
  return "C";
}

}  // namespace

int CodePageForLocale(std::string_view locale) {
  std::string_view language = locale.substr(0, locale.find_first_of("_.@"));
  for (const Language& entry : kLanguages) {
    if (language == entry.code) {
      // Serbian and Uzbek in Latin script use the Latin code pages.
      if (locale.find("@latin") != std::string_view::npos) {
        return language == "sr" ? 1250 : 1254;
      }
      return entry.codePage;
    }
  }
  return 1252;
}

int AnsiCodePage() {
  int& codePage = ChosenCodePage();
  if (codePage == 0) {
    const char* forced = std::getenv("LUMBREL_CODEPAGE");
    codePage = (forced != nullptr && std::atoi(forced) > 0)
                   ? std::atoi(forced)
                   : CodePageForLocale(LocaleFromEnvironment());
  }
  return codePage;
}

namespace {

// The table of the code page in use, looked up again only when the code page changes.
const CodePageTable& CurrentTable() {
  thread_local int page = 0;
  thread_local const CodePageTable* table = nullptr;
  if (int current = AnsiCodePage(); current != page) {
    table = &TableFor(current);
    page = current;
  }
  return *table;
}

}  // namespace

void SetAnsiCodePage(int codePage) {
  ChosenCodePage() = codePage;
}

void AnsiToUtf16(std::string_view ansi, std::u16string& text) {
  const CodePageTable& table = CurrentTable();
  text.resize(ansi.size());
  for (std::size_t i = 0; i < ansi.size(); ++i) {
    text[i] = table.toUnicode[static_cast<unsigned char>(ansi[i])];
  }
}

std::u16string AnsiToUtf16(std::string_view ansi) {
  std::u16string text;
  AnsiToUtf16(ansi, text);
  return text;
}

std::string AnsiToUtf8(std::string_view ansi) {
  const CodePageTable& table = CurrentTable();
  std::string text;
  text.reserve(ansi.size());
  for (char byte : ansi) {
    char16_t unit = table.toUnicode[static_cast<unsigned char>(byte)];
    char buffer[U8_MAX_LENGTH];
    int32_t length = 0;
    U8_APPEND_UNSAFE(buffer, length, unit);
    text.append(buffer, length);
  }
  return text;
}

std::optional<std::string> Utf8ToAnsi(std::string_view utf8) {
  const CodePageTable& table = CurrentTable();
  std::string text;
  text.reserve(utf8.size());
  int32_t i = 0;
  const auto length = static_cast<int32_t>(utf8.size());
  while (i < length) {
    UChar32 c = 0;
    U8_NEXT(utf8.data(), i, length, c);
    if (c < 0) {
      return std::nullopt;
    }
    auto found = table.fromUnicode.find(static_cast<char32_t>(c));
    if (found == table.fromUnicode.end()) {
      return std::nullopt;
    }
    text.push_back(static_cast<char>(found->second));
  }
  return text;
}

}  // namespace lumbrel
