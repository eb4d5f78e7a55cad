#pragma once

#include <string>

#include "address/AddressRecord.h"

namespace lumbrel {

// The record for a person to read: one "Field: text" line per field that is not empty, Name
// always; the lines of Notes stand one under the other.
std::string RecordAsText(const TAddressRecord& record);

// The record as one JSON object (UTF-8) whose members are the 21 fields by name, in field
// order, each holding the stored text exactly (Notes with its CR LF line breaks).
std::string RecordAsJson(const TAddressRecord& record);

// UTF-8 text as a JSON string, quotes included.
std::string JsonString(const std::string& text);

}  // namespace lumbrel
