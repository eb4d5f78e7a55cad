#include "store/IndexSection.h"

#include <algorithm>
#include <cstring>

#include "store/FileFormat.h"
#include "store/Transfer.h"

namespace lumbrel {

void AppendIndexEntry(std::string& out, std::string_view key, std::int32_t offset,
                      std::int32_t size) {
  char fields[kEntryOverhead] = {};
  PutInt32(fields + 1, offset);
  PutInt32(fields + 5, size);
  out += key;
  out.append(fields, sizeof fields);
}

IndexSectionWriter::IndexSectionWriter(TFile& file, std::size_t bufferSize)
    : file_(file), bufferSize_(bufferSize) {
  buffer_.reserve(bufferSize_);
}

void IndexSectionWriter::Begin(std::int32_t count) {
  char bytes[4];
  PutInt32(bytes, count);
  buffer_.append(bytes, sizeof bytes);
}

void IndexSectionWriter::Add(std::string_view key, std::int32_t offset, std::int32_t size) {
  AppendIndexEntry(buffer_, key, offset, size);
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

IndexSectionReader::IndexSectionReader(TFile& file, char* buffer, std::size_t size)
    : file_(file), buffer_(buffer), size_(size) {}

bool IndexSectionReader::ReadCount(std::int32_t& count) {
  char bytes[4];
  if (file_.Seek(0) != 0 || ReadExactly(file_, bytes, sizeof bytes)) {
    return false;
  }
  count = GetInt32(bytes);
  return true;
}

bool IndexSectionReader::ReadEntries(const EntrySink& add) {
  long long base = 4;
  for (;;) {
    if (file_.Seek(base) != 0) {
      return false;
    }
    const auto [got, cause] = file_.Read(buffer_, size_);
    if (cause != 0) {
      return false;
    }
    // While more of the section may follow, an entry is parsed only when it starts early enough
    // for its key and fields to lie in the buffer; the rest waits for the next read.
    const bool full = static_cast<std::size_t>(got) == size_;
    const std::size_t limit = full ? size_ - kIndexHeadroom : static_cast<std::size_t>(got);
    const char* end = buffer_ + got;
    std::size_t place = 0;
    bool cut = false;
    while (place < limit && buffer_[place] != 0) {
      const char* key = buffer_ + place;
      const auto* zero = static_cast<const char*>(std::memchr(key, 0, end - key));
      if (zero == nullptr || zero + 9 > end) {
        cut = true;
        break;
      }
      std::size_t length = std::min<std::size_t>(zero - key, kMaxKeyLength);
      add(std::string(key, length), GetInt32(zero + 1), GetInt32(zero + 5));
      place = (zero - buffer_) + kEntryOverhead;
    }
    if (!full) {
      return true;  // the buffer held the rest of the section
    }
    if (place < limit && !cut) {
      return true;  // a zero byte where a key would begin
    }
    if (cut && place == 0) {
      return false;  // one entry longer than the whole buffer
    }
    base += static_cast<long long>(place);
  }
}

}  // namespace lumbrel
