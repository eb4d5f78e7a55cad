#pragma once

#include <unicode/ucol.h>

#include <string>
#include <string_view>

namespace lumbrel {

// The collator's own sort key of UTF-8 text up to the end of its primary level, asked of ICU
// without any of the program's shortcuts: the measure the program's keys are held to.
std::string CollatorPrimaryKey(const UCollator* collator, std::string_view text);

}  // namespace lumbrel
