#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "address/AddressRecord.h"
#include "interchange/VCard.h"

namespace lumbrel {

// A person read from a file (UTF-8) and where in the file they stand ("card 2 at line 14",
// "row 5").
struct TReadPerson {
  TAddressRecord Record;
  std::string Where;
};

struct TContactFile {
  std::vector<TReadPerson> People;
  std::vector<std::string> Unnamed;  // where the cards or rows without a name stand
  bool Understood = false;           // false: neither vCards nor CSV with a known header
};

// The people in a file's bytes: vCards (any version, several a file) when the bytes hold a
// BEGIN:VCARD line, else CSV with a header row (UTF-8 or UTF-16 with a byte order mark,
// UTF-8, or else Windows-1252; comma, semicolon or tab delimited). Never fails.
TContactFile ReadContactFile(std::string_view bytes);

// The record (UTF-8) as one card in version.
std::string VCardText(const TAddressRecord& record, TVCardVersion version);
// The records (UTF-8) as one vCard file in version, in their order.
std::string VCardFile(const std::vector<TAddressRecord>& records, TVCardVersion version);
// The file name of record's card in a vdir: its identifier and ".vcf".
std::string VCardFileName(const TAddressRecord& record);
// The records as CSV: the header row of field names, then one row each.
std::string CsvFile(const std::vector<TAddressRecord>& records);

}  // namespace lumbrel
