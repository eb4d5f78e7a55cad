#pragma once

#include <string>

#include "address/AddressRecord.h"

namespace lumbrel {

// The boundary between a book's text (its code page) and the UTF-8 of vCard and CSV files.

// A record as the book stores it, with every field in UTF-8.
TAddressRecord StoredRecordAsUtf8(const TAddressRecord& stored);

// A UTF-8 record as the book stores it into stored; the reason when a character has no place
// in the book ("Notes holds a character that code page 1252 cannot store"), else empty.
std::string Utf8RecordAsStored(const TAddressRecord& utf8, TAddressRecord& stored);

// UTF-8 text for a message in the book's text: a character the code page lacks becomes '?'.
std::string ShownInBookText(const std::string& utf8);

}  // namespace lumbrel
