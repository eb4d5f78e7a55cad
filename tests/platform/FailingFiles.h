#pragma once

#include <algorithm>
#include <string>

#include "platform/Files.h"

namespace lumbrel::testing {

// The real file system with the n-th call (counting from 1) of one kind failing with a cause;
// all other calls reach the real files. A read or write given cause 0 is short instead: it
// moves half of what was asked (rounded down). Mapping a file counts as a read; it cannot be
// short, so a mapping given cause 0 fails as a device error. With n 0 no call fails. It also
// counts the write-outs started and keeps the largest copy asked for.
class FailingFiles : public FileSystemApi {
 public:
  enum Kind {
    kOpen,
    kRead,
    kWrite,
    kCopy,
    kSync,
    kClose,
    kRename,
    kSyncFolder,
    kPermissions,
    kTempName
  };
  FailingFiles(Kind kind, int n, int cause) : kind_(kind), left_(n), cause_(cause) {}

  // Whether the chosen call came (and failed).
  bool Struck() const { return left_ <= 0; }
  int WriteOuts() const { return writeOuts_; }
  std::size_t LargestCopy() const { return largestCopy_; }

  FileResult<int> Open(const std::string& path, OpenMode mode) override {
    return Due(kOpen) ? FileResult<int>{-1, cause_} : FileSystemApi::Open(path, mode);
  }
  FileResult<std::size_t> Read(int fd, void* buffer, std::size_t size) override {
    if (!Due(kRead)) {
      return FileSystemApi::Read(fd, buffer, size);
    }
    if (cause_ == 0 && size > 0) {
      return FileSystemApi::Read(fd, buffer, size / 2);
    }
    return {0, cause_};
  }
  FileResult<TMappedBytes> Map(int fd, long long offset, std::size_t size) override {
    if (!Due(kRead)) {
      return FileSystemApi::Map(fd, offset, size);
    }
    return {{}, cause_ != 0 ? cause_ : kDeviceError};
  }
  FileResult<std::size_t> Write(int fd, const void* buffer, std::size_t size) override {
    if (!Due(kWrite)) {
      return FileSystemApi::Write(fd, buffer, size);
    }
    if (cause_ == 0 && size > 0) {
      return FileSystemApi::Write(fd, buffer, size / 2);
    }
    return {0, cause_};
  }
  FileResult<std::size_t> CopyRange(int from, int to, std::size_t size) override {
    largestCopy_ = std::max(largestCopy_, size);
    return Due(kCopy) ? FileResult<std::size_t>{0, cause_}
                      : FileSystemApi::CopyRange(from, to, size);
  }
  int Sync(int fd) override { return Due(kSync) ? cause_ : FileSystemApi::Sync(fd); }
  void StartWriteOut(int fd) override {
    ++writeOuts_;
    FileSystemApi::StartWriteOut(fd);
  }
  int Close(int fd) override {
    // The descriptor goes in either case, as close(2) releases it even when it reports failure.
    const int result = FileSystemApi::Close(fd);
    return Due(kClose) ? cause_ : result;
  }
  int Rename(const std::string& from, const std::string& to) override {
    return Due(kRename) ? cause_ : FileSystemApi::Rename(from, to);
  }
  int SyncFolder(const std::string& folder) override {
    return Due(kSyncFolder) ? cause_ : FileSystemApi::SyncFolder(folder);
  }
  int MatchPermissions(const std::string& path, const std::string& like,
                       unsigned newFileMode) override {
    return Due(kPermissions) ? cause_ : FileSystemApi::MatchPermissions(path, like, newFileMode);
  }
  FileResult<std::string> MakeTempName(const std::string& prefix,
                                       const std::string& folder) override {
    return Due(kTempName) ? FileResult<std::string>{{}, cause_}
                          : FileSystemApi::MakeTempName(prefix, folder);
  }

 private:
  bool Due(Kind kind) { return kind == kind_ && --left_ == 0; }

  Kind kind_;
  int left_;
  int cause_;
  int writeOuts_ = 0;
  std::size_t largestCopy_ = 0;
};

}  // namespace lumbrel::testing
