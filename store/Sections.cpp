/*
 * Finds the two sections of a store file by reading their headers in file order, checking each
 * stored length against the file's size before it is used.
 */
#include "store/Sections.h"

#include <cstdint>
#include <cstring>

#include "store/FileFormat.h"
#include "store/StoreErrors.h"

namespace lumbrel {

TransferFailure ReadSectionLengths(TFile& file, long long fileLength, TSectionLengths& lengths) {
  auto readHeader = [&](long long place, std::string_view magic, long long& length) {
    char header[8];
    if (int cause = file.Seek(place)) {
      return TransferFailure{cause};
    }
    if (TransferFailure failure = ReadExactly(file, header, sizeof header)) {
      return failure;
    }
    const std::int32_t stored = GetInt32(header + 4);
    // The sum is made in 64 bits, so a huge stored length cannot overflow past the check.
    if (std::memcmp(header, magic.data(), magic.size()) != 0 || stored < 0 ||
        place + static_cast<long long>(sizeof header) + stored > fileLength) {
      return TransferFailure{0, kNotAStoreFile};
    }
    length = stored;
    return TransferFailure{};
  };
  if (TransferFailure failure = readHeader(0, kDataMagic, lengths.data)) {
    return failure;
  }
  // The data length locates the second header: 100 bytes of data put it at 8 + 100 = 108.
  return readHeader(kDataSectionStart + lengths.data, kIndexMagic, lengths.index);
}

}  // namespace lumbrel
