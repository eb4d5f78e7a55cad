// An address record's data block of arbitrary bytes: unpacked, packed and unpacked again, the
// two records must be the same, and packing must give the block the unpacked fields stand for.
// Prepared for finding straight from the block, in UTF-8 and in code page 1252, the person must
// be found by the words of its own name and number as the unpacked record is.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "address/AddressRecord.h"
#include "address/PeopleFinder.h"
#include "fuzz/FuzzSupport.h"
#include "platform/CodePage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  using namespace lumbrel;
  const int length = static_cast<int>(size);
  const TAddressRecord record = UnpackRecord(bytes, length);
  const std::vector<std::uint8_t> block = PackRecord(record);
  FUZZ_CHECK(UnpackRecord(block.data(), static_cast<int>(block.size())) == record);
  std::size_t fields = 0;
  for (const TAddressField& field : kAddressFields) {
    fields += (record.*field.Member).size();
  }
  FUZZ_CHECK(block.size() == fields + kAddressFieldCount + 1);
  for (int codePage : {kUtf8CodePage, 1252}) {
    TPeopleFinder fromBlock;
    fromBlock.Add(std::span(reinterpret_cast<const char*>(bytes), size), codePage);
    const TAddressRecord decoded = UnpackRecord(bytes, length, codePage);
    TPeopleFinder fromRecord;
    fromRecord.Add(decoded);
    for (const std::string* typed : {&decoded.Name, &decoded.HomePhone, &decoded.Notes}) {
      const TFindQuery query(*typed);
      FUZZ_CHECK(fromBlock.Find(query) == fromRecord.Find(query));
    }
  }
  return 0;
}
