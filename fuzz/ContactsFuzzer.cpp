// Bytes as a vCard or CSV file to import: every person read has a name and well-formed UTF-8
// without zero bytes; their card reads back as one person of the same name, and their row of
// a CSV export reads back as the same record.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "interchange/ContactFiles.h"
#include "platform/Charsets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  using namespace lumbrel;
  const TContactFile file =
      ReadContactFile(std::string_view(reinterpret_cast<const char*>(bytes), size));
  for (const TReadPerson& person : file.People) {
    const TAddressRecord& record = person.Record;
    FUZZ_CHECK(!record.Name.empty());
    for (const TAddressField& field : kAddressFields) {
      FUZZ_CHECK(IsUtf8(record.*field.Member));
      FUZZ_CHECK((record.*field.Member).find('\0') == std::string::npos);
    }
    const TContactFile card = ReadContactFile(VCardFile({record}, TVCardVersion::k40));
    FUZZ_CHECK(card.People.size() == 1 && card.People[0].Record.Name == record.Name);
    const TContactFile row = ReadContactFile(CsvFile({record}));
    FUZZ_CHECK(row.People.size() == 1 && row.People[0].Record == record);
  }
  return 0;
}
