/*
 * Converts stored text between UTF-8 and single-byte Windows code pages, and settles which of
 * those pages is the default. Each page is turned once into a table with one UTF-16 unit for each
 * byte and a reverse map. The tables are shared under a mutex, and each thread remembers the last
 * one it used, so runs of calls for one page skip the lock. The UTF-8 page bypasses the tables,
 * and text in it is checked, passed through or converted directly.
 */
#include "platform/CodePage.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>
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

// Codes are compared whole with the part of the locale before the first "_", "." or "@"; a
// language not listed here gets 1252.
constexpr Language kLanguages[] = {
    {"cs", 1250}, {"hu", 1250}, {"pl", 1250}, {"ro", 1250}, {"sk", 1250}, {"sl", 1250},
    {"hr", 1250}, {"sq", 1250}, {"bs", 1250}, {"ru", 1251}, {"uk", 1251}, {"be", 1251},
    {"bg", 1251}, {"mk", 1251}, {"sr", 1251}, {"kk", 1251}, {"ky", 1251}, {"tt", 1251},
    {"mn", 1251}, {"el", 1253}, {"tr", 1254}, {"az", 1254}, {"uz", 1254}, {"he", 1255},
    {"yi", 1255}, {"ar", 1256}, {"fa", 1256}, {"ur", 1256}, {"et", 1257}, {"lv", 1257},
    {"lt", 1257}, {"vi", 1258}, {"th", 874},
};

// Where the bytes a code page leaves undefined stand among the private-use characters.
constexpr char16_t kUndefinedByteBase = 0xF700;

// One code page's bytes decoded to Unicode, and the reverse map for encoding.
struct CodePageTable {
  // Holds one unit for each byte; a byte 0x81 without a character of its own is stored as U+F781.
  std::array<char16_t, 256> toUnicode{};
  std::unordered_map<char32_t, unsigned char> fromUnicode;
};

// The reference stays good after the lock is released, because entries are never erased and an
// unordered_map does not move its elements when it grows. When ICU lacks the page this throws and
// stores nothing, so a later call tries again.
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
    // Each byte is decoded alone, so nothing left over from the byte before may colour it.
    ucnv_reset(converter);
    ucnv_toUnicode(converter, &target, out + 4, &source, &in + 1, nullptr, true, &status);
    // Only a byte that gives exactly one unit counts as a character; none, several or an error are
    // treated as undefined.
    char16_t unit = (U_SUCCESS(status) && target == out + 1) ? out[0] : u'\x1A';
    // Undefined (ICU substitutes) or a second byte for a character: kept apart, so that every
    // byte comes back as itself.
    if ((unit == 0x1A && byte != 0x1A) || table.fromUnicode.contains(unit)) {
      unit = static_cast<char16_t>(kUndefinedByteBase + byte);
    }
    table.toUnicode[byte] = unit;
    table.fromUnicode.emplace(unit, static_cast<unsigned char>(byte));
  }
  ucnv_close(converter);
  return tables.emplace(codePage, std::move(table)).first->second;
}

// 0 means that no page has been chosen yet.
int& ChosenCodePage() {
  static int codePage = 0;
  return codePage;
}

// A variable set to the empty string counts as unset, and the next one is asked.
std::string LocaleFromEnvironment() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') {
      return value;
    }
  }
  return "C";
}

// The table of a legacy code page, looked up again only when the code page changes.
const CodePageTable& CachedTable(int codePage) {
  // Page 0 marks the empty cache, so callers must pass a real page number. The page is recorded
  // only after TableFor returns, so a throw leaves the old pair intact.
  thread_local int page = 0;
  thread_local const CodePageTable* table = nullptr;
  if (codePage != page) {
    table = &TableFor(codePage);
    page = codePage;
  }
  return *table;
}

// Calls take(character, its UTF-8) for each character of text; a byte that is not UTF-8 comes
// as a negative character.
template <typename Take>
void ForEachCharacter(std::string_view text, Take&& take) {
  const auto length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < length) {
    const int32_t start = i;
    UChar32 c = 0;
    // U8_NEXT moves i past the character, or past at least one byte when it is ill-formed, so the
    // loop always ends.
    U8_NEXT(text.data(), i, length, c);
    if (!take(c, text.substr(start, i - start))) {
      return;
    }
  }
}

}  // namespace

int CodePageForLocale(std::string_view locale) {
  // "cs_CZ.UTF-8" gives "cs" and so 1250; "sr_RS@latin" gives "sr", whose 1251 is replaced by 1250
  // below.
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

int LegacyCodePage() {
  int& codePage = ChosenCodePage();
  if (codePage == 0) {
    // A value that atoi does not read as a positive number falls back to the locale. Whether the
    // page exists shows only when its table is first needed.
    const char* forced = std::getenv("LUMBREL_CODEPAGE");
    codePage = (forced != nullptr && std::atoi(forced) > 0)
                   ? std::atoi(forced)
                   : CodePageForLocale(LocaleFromEnvironment());
  }
  return codePage;
}

// Passing 0 makes the next LegacyCodePage call choose from the environment again.
void SetLegacyCodePage(int codePage) {
  ChosenCodePage() = codePage;
}

std::string CodePageName(int codePage) {
  return codePage == kUtf8CodePage ? "UTF-8" : "code page " + std::to_string(codePage);
}

// The state carries over between calls: E2 at the end of one piece leaves two bytes due, which 82
// AC at the start of the next satisfy. Once a byte is refused, the result stays false.
void TUtf8Check::Add(std::string_view bytes) {
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (!valid_) {
      return;
    }
    if (pending_ > 0) {
      valid_ = byte >= low_ && byte <= high_;
      // Only the first continuation byte can have a narrowed range, so the full one is restored
      // for those after it.
      low_ = 0x80;
      high_ = 0xBF;
      --pending_;
      continue;
    }
    if (byte < 0x80) {
      continue;
    }
    // The lead byte says how many continuation bytes follow and, for some, narrows the first
    // of them so that overlong forms, surrogates and code points past U+10FFFF are refused.
    if (byte >= 0xC2 && byte <= 0xDF) {
      pending_ = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      pending_ = 2;
      // E0 9F would be an overlong form and ED A0 a surrogate, so both are refused at the second
      // byte.
      low_ = byte == 0xE0 ? 0xA0 : 0x80;
      high_ = byte == 0xED ? 0x9F : 0xBF;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      pending_ = 3;
      low_ = byte == 0xF0 ? 0x90 : 0x80;
      high_ = byte == 0xF4 ? 0x8F : 0xBF;
    } else {
      valid_ = false;
    }
  }
}

void DecodeText(std::string_view stored, int codePage, std::u16string& text) {
  if (codePage == kUtf8CodePage) {
    // UTF-16 never takes more units than UTF-8 takes bytes, so this is room enough; the text is
    // cut to its real length afterwards, or emptied on failure.
    text.resize(stored.size());
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(text.data()), static_cast<int32_t>(text.size()),
                         &length, stored.data(), static_cast<int32_t>(stored.size()), 0xFFFD,
                         nullptr, &status);
    text.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    return;
  }
  const CodePageTable& table = CachedTable(codePage);
  text.resize(stored.size());
  for (std::size_t i = 0; i < stored.size(); ++i) {
    text[i] = table.toUnicode[static_cast<unsigned char>(stored[i])];
  }
}

std::string_view DecodeText(std::string_view stored, int codePage, std::string& buffer) {
  if (codePage == kUtf8CodePage || IsAscii(stored)) {
    return stored;
  }
  const CodePageTable& table = CachedTable(codePage);
  buffer.clear();
  for (char byte : stored) {
    char16_t unit = table.toUnicode[static_cast<unsigned char>(byte)];
    char bytes[U8_MAX_LENGTH];
    int32_t length = 0;
    // A unit is a whole character here, never half of a surrogate pair, so it can be written
    // alone: U+F781 becomes EF 9E 81.
    U8_APPEND_UNSAFE(bytes, length, unit);
    buffer.append(bytes, length);
  }
  return buffer;
}

std::string DecodeText(std::string_view stored, int codePage) {
  std::string buffer;
  // The result may point into the local buffer, so it is copied before the buffer goes.
  return std::string(DecodeText(stored, codePage, buffer));
}

std::optional<std::string> EncodeText(std::string_view text, int codePage) {
  if (codePage == kUtf8CodePage) {
    return IsUtf8(text) ? std::optional<std::string>(text) : std::nullopt;
  }
  const CodePageTable& table = CachedTable(codePage);
  std::string stored;
  stored.reserve(text.size());
  // Starts true so that empty text encodes to an empty string rather than to nothing.
  bool whole = true;
  ForEachCharacter(text, [&](UChar32 c, std::string_view) {
    auto found = c < 0 ? table.fromUnicode.end() : table.fromUnicode.find(static_cast<char32_t>(c));
    whole = found != table.fromUnicode.end();
    if (whole) {
      stored.push_back(static_cast<char>(found->second));
    }
    return whole;
  });
  return whole ? std::optional<std::string>(std::move(stored)) : std::nullopt;
}

// Applies the same test as EncodeText, so it finds a character exactly when EncodeText gives
// nothing. An ill-formed byte is reported as U+FFFD, which keeps the result valid UTF-8.
std::string RefusedCharacter(std::string_view text, int codePage) {
  std::string refused;
  ForEachCharacter(text, [&](UChar32 c, std::string_view character) {
    const bool held =
        c >= 0 && (codePage == kUtf8CodePage ||
                   CachedTable(codePage).fromUnicode.contains(static_cast<char32_t>(c)));
    if (!held) {
      refused = c < 0 ? std::string("\uFFFD") : std::string(character);
    }
    return held;
  });
  return refused;
}

std::string_view CutText(std::string_view stored, std::size_t bytes, int codePage) {
  if (stored.size() <= bytes) {
    return stored;
  }
  std::size_t end = bytes;
  if (codePage == kUtf8CodePage) {
    // Back over continuation bytes to the start of the character that does not fit.
    while (end > 0 && (static_cast<unsigned char>(stored[end]) & 0xC0) == 0x80) {
      --end;
    }
  }
  return stored.substr(0, end);
}

std::size_t CharacterOffset(std::string_view text, std::size_t characters) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The count goes down only at bytes that begin a character: for character 2 of 61 C3 A9 62, it
    // passes 61 and C3, skips A9 and returns 3.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && characters-- == 0) {
      return i;
    }
  }
  return text.size();
}

// Counts the bytes that are not continuation bytes, the same rule CharacterOffset follows, so the
// offset of this count is the text's size.
std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) {
    count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  }
  return count;
}

}  // namespace lumbrel
