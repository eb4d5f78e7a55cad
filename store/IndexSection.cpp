#include "store/IndexSection.h"

#include <algorithm>
#include <cstring>

#include "platform/CodePage.h"
#include "store/FileFormat.h"
#include "store/Transfer.h"

namespace lumbrel {

void AppendIndexEntry(std::string& out, std::string_view key, std::int32_t offset,
                      std::int32_t size, bool utf8) {
  char fields[kEntryOverhead] = {};
  PutInt32(fields + 1, offset);
  PutInt32(fields + 5, size);
  if (utf8) {
    std::memcpy(fields + 9, kUtf8Mark.data(), kUtf8Mark.size());
  }
  out += key;
  out.append(fields, sizeof fields);
}

IndexSectionWriter::IndexSectionWriter(TFile& file, std::size_t bufferSize, int codePage)
    : file_(file), bufferSize_(bufferSize), utf8_(codePage == kUtf8CodePage) {
  buffer_.reserve(bufferSize_);
}

void IndexSectionWriter::Begin(std::int32_t count) {
  char bytes[4];
  PutInt32(bytes, count);
  buffer_.append(bytes, sizeof bytes);
}

void IndexSectionWriter::Add(std::string_view key, std::int32_t offset, std::int32_t size) {
  AppendIndexEntry(buffer_, key, offset, size, utf8_);
  if (buffer_.size() + kMaxEntrySize > bufferSize_) {
    Flush();
  }
}

TransferFailure IndexSectionWriter::Finish() {
  Flush();
  return failure_;
}

void IndexSectionWriter::Flush() {
  if (!failure_ && !buffer_.empty()) {
    failure_ = WriteExactly(file_, buffer_.data(), buffer_.size());
  }
  buffer_.clear();
}

EntryFields ReadCutEntryFields(const char* zero, const char* end) {
  char fields[kEntryOverhead] = {};
  std::memcpy(fields + 1, zero + 1, std::max<std::ptrdiff_t>(end - (zero + 1), 0));
  return EntryFieldsAfter(fields);
}

IndexSectionReader::IndexSectionReader(TFile& file, long long start, long long length, char* buffer,
                                       std::size_t size)
    : file_(file), start_(start), length_(length), buffer_(buffer), size_(size) {}

bool IndexSectionReader::ReadCount(std::int32_t& count) {
  char bytes[4];
  if (file_.Seek(start_) != 0 || ReadExactly(file_, bytes, sizeof bytes)) {
    return false;
  }
  count = GetInt32(bytes);
  return true;
}

bool IndexSectionReader::ReadEntries(const EntrySink& add) {
  long long base = 4;
  while (base < length_) {
    const auto want = static_cast<std::size_t>(std::min<long long>(size_, length_ - base));
    // Fewer bytes than the section holds is a failure, never its end.
    if (file_.Seek(start_ + base) != 0 || ReadExactly(file_, buffer_, want)) {
      return false;
    }
    // While more of the section follows, an entry is parsed only when it starts early enough
    // for its key and fields to lie in the buffer; the rest waits for the next read.
    const bool last = base + static_cast<long long>(want) == length_;
    const std::size_t limit = last ? want : want - kIndexHeadroom;
    const char* end = buffer_ + want;
    std::size_t place = 0;
    while (place < limit && buffer_[place] != 0) {
      const char* key = buffer_ + place;
      const auto* zero = static_cast<const char*>(std::memchr(key, 0, end - key));
      if (last && zero == nullptr) {
        return false;  // a key cut by the section's end
      }
      if (zero == nullptr || (!last && zero + kEntryOverhead > end)) {
        break;
      }
      add(std::string_view(key, static_cast<std::size_t>(zero - key)), ReadEntryFields(zero, end));
      place = (zero - buffer_) + kEntryOverhead;
    }
    if (last || (place < limit && buffer_[place] == 0)) {
      return true;  // the section's end, or a zero byte where a key would begin
    }
    if (place == 0) {
      return false;  // one entry longer than the whole buffer
    }
    base += static_cast<long long>(place);
  }
  return true;
}

}  // namespace lumbrel
