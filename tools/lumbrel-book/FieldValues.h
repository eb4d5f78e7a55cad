#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "address/AddressRecord.h"

namespace lumbrel {

// Text typed for field (UTF-8) as the field stores it: in the code page, with CR LF line breaks
// in Notes. EBookError when a character has no place in the code page, a single-line field
// gets a line break, or the text is longer than the field's limit (a line break in Notes counts
// two characters, as in the address window).
std::string StoredFieldValue(const TAddressField& field, std::string_view typed);

// Field values ready to be put into a record, in field order.
using TFieldValues = std::vector<std::pair<const TAddressField*, std::string>>;

// The values of the field options of a command line (field name → typed text), checked as
// StoredFieldValue checks them; options that name no field are not looked at.
TFieldValues StoredFieldValues(const std::map<std::string, std::string>& options);

void ApplyFieldValues(const TFieldValues& values, TAddressRecord& record);

}  // namespace lumbrel
