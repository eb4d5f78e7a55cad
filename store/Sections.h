#pragma once

#include <cstdint>
#include <string_view>

#include "platform/Files.h"
#include "store/Transfer.h"

namespace lumbrel {

// Where a store file's data section begins: after its magic and length.
inline constexpr long long kDataSectionStart = 8;

// Whether the block of offset and size lies inside a data section of dataLength bytes.
inline bool InsideData(std::int32_t offset, std::int32_t size, long long dataLength) {
  return offset >= 0 && size >= 0 && static_cast<long long>(offset) + size <= dataLength;
}

// The lengths of a store file's two sections.
struct TSectionLengths {
  long long data = 0;
  long long index = 0;
  // Where the index section's bytes begin in the file.
  long long IndexStart() const { return kDataSectionStart + data + 8; }
};

// Reads the headers of both sections of a store file fileLength bytes long. A magic that is not the
// section's, or a length reaching past the file's end, is kNotAStoreFile.
TransferFailure ReadSectionLengths(TFile& file, long long fileLength, TSectionLengths& lengths);

}  // namespace lumbrel
