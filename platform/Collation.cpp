#include "platform/Collation.h"

#include <unicode/ucol.h>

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

std::unique_ptr<UCollator, CollatorCloser>& Collator() {
  static std::unique_ptr<UCollator, CollatorCloser> collator;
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

UCollator* CurrentCollator() {
  auto& collator = Collator();
  if (!collator) {
    std::string locale = ChosenLocale().empty() ? LocaleFromEnvironment() : ChosenLocale();
    UErrorCode status = U_ZERO_ERROR;
    collator.reset(ucol_open(IcuLocaleName(locale).c_str(), &status));
    if (U_FAILURE(status)) {
      throw std::runtime_error("no collation for the locale " + locale);
    }
    ucol_setStrength(collator.get(), UCOL_SECONDARY);
  }
  return collator.get();
}

}  // namespace

int CompareKeys(const std::string& a, const std::string& b) {
  // Comparisons run in every lookup: the decoded keys reuse their buffers.
  thread_local std::u16string left;
  thread_local std::u16string right;
  AnsiToUtf16(a, left);
  AnsiToUtf16(b, right);
  UCollationResult result =
      ucol_strcoll(CurrentCollator(), reinterpret_cast<const UChar*>(left.data()),
                   static_cast<int32_t>(left.size()), reinterpret_cast<const UChar*>(right.data()),
                   static_cast<int32_t>(right.size()));
  return result == UCOL_LESS ? -1 : (result == UCOL_EQUAL ? 0 : 1);
}

void SetCollationLocale(std::string_view locale) {
  ChosenLocale() = std::string(locale);
  Collator().reset();
}

}  // namespace lumbrel
