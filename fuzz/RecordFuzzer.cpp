// An address record's data block of arbitrary bytes: unpacked, packed and unpacked again, the
// two records must be the same, and packing must give the block the unpacked fields stand for.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "address/AddressRecord.h"
#include "fuzz/FuzzSupport.h"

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
  return 0;
}
