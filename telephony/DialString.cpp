/*
 * Filters a typed number through two character lists, one kept and one dropped, refusing anything
 * else.
 */
#include "telephony/DialString.h"

#include "telephony/Tapi.h"

namespace lumbrel {
namespace {

constexpr std::string_view kDialCharacters = "0123456789*#+,ABCDPTW!@";
constexpr std::string_view kSeparators = " -.()[]";

bool OneOf(char c, std::string_view set) {
  return set.find(c) != std::string_view::npos;
}

}  // namespace

std::optional<std::string> DialString(std::string_view number) {
  // Separators count towards the limit, because it is checked before they are dropped.
  if (number.size() > kMaxNumberLength) {
    return std::nullopt;
  }
  std::string dial;
  for (char c : number) {
    if (OneOf(c, kDialCharacters)) {
      // "+1 (234) 5-6" becomes "+123456".
      dial += c;
    } else if (!OneOf(c, kSeparators)) {
      return std::nullopt;
    }
  }
  if (dial.empty()) {
    return std::nullopt;
  }
  return dial;
}

}  // namespace lumbrel
