#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumbrel {

// The dial characters of number, the only text of a number that reaches a line device: digits
// and *#+,ABCDPTW!@ are kept, blanks, dashes, full stops and brackets dropped. No value when
// number holds any other character, is longer than kMaxNumberLength, or leaves nothing to dial,
// so no text can become a device command and no cut number is dialled.
std::optional<std::string> DialString(std::string_view number);

}  // namespace lumbrel
