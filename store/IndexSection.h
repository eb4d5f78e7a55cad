#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "platform/Files.h"
#include "store/FileFormat.h"
#include "store/Transfer.h"

namespace lumbrel {

// Appends one index entry (key, zero byte, offset, size, mark) to out; utf8 says that the key
// and the block are UTF-8.
void AppendIndexEntry(std::string& out, std::string_view key, std::int32_t offset,
                      std::int32_t size, bool utf8);

// Writes an index section into file: the count, then the entries in the order they are added
// (the caller adds the greatest key first), with no end marker; every entry of a book whose code
// page is UTF-8 carries the UTF-8 mark, no entry of a legacy book does. Bytes go out in chunks of
// about bufferSize; the first failure is kept and later writes are skipped.
class IndexSectionWriter {
 public:
  IndexSectionWriter(TFile& file, std::size_t bufferSize, int codePage);
  void Begin(std::int32_t count);
  void Add(std::string_view key, std::int32_t offset, std::int32_t size);
  // Writes what is left. Gives what went wrong first: a failure cause, or kCannotExtend when
  // the file took fewer bytes than given.
  TransferFailure Finish();

 private:
  void Flush();

  TFile& file_;
  std::size_t bufferSize_;
  bool utf8_;
  std::string buffer_;
  TransferFailure failure_;
};

// The offset, size and mark of the entry whose key ends at the zero byte zero, in a section that
// ends at end. Fields that the section's end cuts off read as zero bytes, as a reader that
// zero-fills its buffer finds them; a cut mark is no mark.
struct EntryFields {
  std::int32_t offset;
  std::int32_t size;
  bool utf8;
};
// The fields as they stand after the key's end at zero, the whole entry lying in the section.
inline EntryFields EntryFieldsAfter(const char* zero) {
  return EntryFields{GetInt32(zero + 1), GetInt32(zero + 5),
                     std::memcmp(zero + 9, kUtf8Mark.data(), kUtf8Mark.size()) == 0};
}
EntryFields ReadCutEntryFields(const char* zero, const char* end);
// Called once per entry when a book opens: the common case is inline.
inline EntryFields ReadEntryFields(const char* zero, const char* end) {
  return end - zero >= kEntryOverhead ? EntryFieldsAfter(zero) : ReadCutEntryFields(zero, end);
}

// Reads an index section of length bytes that fills file from its first byte, through a
// caller's buffer of more than kIndexHeadroom bytes.
class IndexSectionReader {
 public:
  using EntrySink = std::function<void(std::string_view key, const EntryFields& fields)>;

  // The section is length bytes of file from start.
  IndexSectionReader(TFile& file, long long start, long long length, char* buffer,
                     std::size_t size);
  // Reads the count word; false when the section is shorter than four bytes or unreadable.
  bool ReadCount(std::int32_t& count);
  // After ReadCount: hands each entry to add, in file order, until the section ends or a zero
  // byte stands where a key would begin. Each key comes whole, up to its zero byte; the caller
  // keeps as much of it as a key may hold (see KeptKey). An entry whose whole key stands before
  // the section's end is kept, its fields zero-filled as far as they are cut.
  // False when the section cannot be read to its length, a key is cut by its end, or an entry
  // does not fit into the buffer.
  bool ReadEntries(const EntrySink& add);

 private:
  TFile& file_;
  long long start_;
  long long length_;
  char* buffer_;
  std::size_t size_;
};

}  // namespace lumbrel
