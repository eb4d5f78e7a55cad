#include "platform/Collation.h"

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "platform/CodePage.h"

namespace lumbrel {
namespace {

struct CollatorCloser {
  void operator()(UCollator* collator) const { ucol_close(collator); }
};

std::string& ChosenLocale() {
  static std::string locale;
  return locale;
}

using TCollator = std::unique_ptr<UCollator, CollatorCloser>;

TCollator& Collator() {
  static TCollator collator;
  return collator;
}

TCollator& PrimaryCollator() {
  static TCollator collator;
  return collator;
}

// "de_DE.UTF-8@euro" → "de_DE"; "C" and "POSIX" → the root collation.
std::string IcuLocaleName(std::string locale) {
  locale = locale.substr(0, locale.find_first_of(".@"));
  if (locale == "C" || locale == "POSIX") {
    return "";
  }
  return locale;
}

std::string LocaleFromEnvironment() {
  for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') {
      return value;
    }
  }
  return "C";
}

// The collator of the chosen locale at strength, opened on first use.
UCollator* OpenCollator(TCollator& collator, UCollationStrength strength) {
  if (!collator) {
    std::string locale = ChosenLocale().empty() ? LocaleFromEnvironment() : ChosenLocale();
    UErrorCode status = U_ZERO_ERROR;
    collator.reset(ucol_open(IcuLocaleName(locale).c_str(), &status));
    if (U_FAILURE(status)) {
      throw std::runtime_error("no collation for the locale " + locale);
    }
    ucol_setStrength(collator.get(), strength);
  }
  return collator.get();
}

UCollator* CurrentCollator() {
  return OpenCollator(Collator(), UCOL_SECONDARY);
}

}  // namespace

namespace {

// Every code page the program stores text in agrees with ASCII on the bytes below 0x80.
bool IsAscii(std::string_view text) {
  for (unsigned char c : text) {
    if (c >= 0x80) {
      return false;
    }
  }
  return true;
}

}  // namespace

int CompareKeys(std::string_view a, std::string_view b) {
  UCollationResult result = UCOL_EQUAL;
  if (IsAscii(a) && IsAscii(b)) {
    // ASCII text is its own UTF-8: the collator reads it as it stands.
    UErrorCode status = U_ZERO_ERROR;
    result = ucol_strcollUTF8(CurrentCollator(), a.data(), static_cast<int32_t>(a.size()),
                              b.data(), static_cast<int32_t>(b.size()), &status);
  } else {
    // Comparisons run in every lookup: the decoded keys reuse their buffers.
    thread_local std::u16string left;
    thread_local std::u16string right;
    AnsiToUtf16(a, left);
    AnsiToUtf16(b, right);
    result = ucol_strcoll(CurrentCollator(), reinterpret_cast<const UChar*>(left.data()),
                          static_cast<int32_t>(left.size()),
                          reinterpret_cast<const UChar*>(right.data()),
                          static_cast<int32_t>(right.size()));
  }
  return result == UCOL_LESS ? -1 : (result == UCOL_EQUAL ? 0 : 1);
}

void SetCollationLocale(std::string_view locale) {
  ChosenLocale() = std::string(locale);
  Collator().reset();
  PrimaryCollator().reset();
}

std::string PrimaryKey(std::string_view utf8) {
  thread_local std::u16string text;
  thread_local std::string key;
  text.resize(utf8.size());
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8Lenient(reinterpret_cast<UChar*>(text.data()), static_cast<int32_t>(text.size()),
                       &length, utf8.data(), static_cast<int32_t>(utf8.size()), &status);
  if (U_FAILURE(status)) {
    return {};
  }
  UCollator* collator = OpenCollator(PrimaryCollator(), UCOL_PRIMARY);
  const auto* units = reinterpret_cast<const UChar*>(text.data());
  int32_t size = ucol_getSortKey(collator, units, length, nullptr, 0);
  key.resize(static_cast<std::size_t>(size));
  ucol_getSortKey(collator, units, length, reinterpret_cast<uint8_t*>(key.data()), size);
  // Primary weights never hold the bytes 0 (the terminator) or 1 (the level separator).
  return key.substr(0, key.find_first_of(std::string_view("\0\1", 2)));
}

}  // namespace lumbrel
