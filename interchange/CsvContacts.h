#pragma once

#include <optional>
#include <string>
#include <vector>

#include "address/AddressRecord.h"
#include "interchange/Csv.h"

namespace lumbrel {

// One record (UTF-8) per row after the header row, and the row's number in the file (from 1;
// the header is row 1); rows whose fields are all empty are left out. The header names the
// columns: the record's own field names (as CsvHeader writes them) map one to one; the columns
// of the common mail-program and webmail exports ("First Name", "Home Street", "E-mail 1 -
// Value", ...) map through the card fields they stand for, and any other column's value
// that is neither bookkeeping nor a default becomes a "Header: value" line of Notes. Nothing
// when the header names no column known here.
struct TCsvRecord {
  TAddressRecord Record;
  int Row = 0;
};
std::optional<std::vector<TCsvRecord>> RecordsFromCsv(const std::vector<TCsvRow>& rows);

// The header row of an export: the 21 field names in field order.
TCsvRow CsvHeader();
// record's fields in the order of CsvHeader.
TCsvRow CsvFromRecord(const TAddressRecord& record);

}  // namespace lumbrel
