/*
 * Converts UTF-8 text to UTF-16, has ICU build its full sort key and cuts that key down to the
 * primary level.
 */
#include "tests/support/CollatorKeys.h"

#include <unicode/ustring.h>

namespace lumbrel {

std::string CollatorPrimaryKey(const UCollator* collator, std::string_view text) {
  // UTF-16 never needs more units than UTF-8 has bytes.
  std::u16string units(text.size(), u'\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8(reinterpret_cast<UChar*>(units.data()), static_cast<int32_t>(units.size()), &length,
                text.data(), static_cast<int32_t>(text.size()), &status);
  const auto* begin = reinterpret_cast<const UChar*>(units.data());
  std::string key(static_cast<std::size_t>(ucol_getSortKey(collator, begin, length, nullptr, 0)),
                  '\0');
  ucol_getSortKey(collator, begin, length, reinterpret_cast<uint8_t*>(key.data()),
                  static_cast<int32_t>(key.size()));
  // ICU separates levels with byte 1 and ends the key with 0; the explicit length 2 keeps the
  // leading zero in the search set.
  return key.substr(0, key.find_first_of(std::string_view("\0\1", 2)));
}

}  // namespace lumbrel
