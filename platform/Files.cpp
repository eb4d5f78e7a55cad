/*
 * Wraps the POSIX file calls in a replaceable object and turns errno values into the program's
 * failure causes. Callers reach that object through FileSystem(), which reads one pointer shared
 * by the whole process, and a ScopedFileSystem swaps that pointer for as long as it lives. A TFile
 * holds a descriptor and passes its work to whichever object is current at the time of each call,
 * so a file can be closed through another object than the one that opened it. Opening takes a
 * flock lock that lasts until the descriptor is closed, except for snapshots. The path helpers at
 * the end work on text, apart from those that ask for links or the current folder.
 */
#include "platform/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

namespace lumbrel {
namespace {

// Returned by reference so that ScopedFileSystem can replace the pointer itself. The statics are
// built at the first call, which lets code that runs before main use the file system too.
FileSystemApi*& Current() {
  static FileSystemApi real;
  static FileSystemApi* current = &real;
  return current;
}

// A path without a slash lies in the current folder, which is taken to exist. stat follows links,
// so a link to a folder counts as a folder.
bool FolderExists(const std::string& path) {
  std::string folder = FolderOf(path);
  if (folder.empty()) {
    return true;
  }
  struct stat info {};
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// How many links ResolveLinks follows before it gives up on a loop, as the kernel does.
constexpr int kMaxLinkHops = 40;

}  // namespace

// ENOENT is the same for a missing file and a missing folder, so the folder is looked up to tell
// them apart: for "/a/b.rir" the cause is kPathNotFound when "/a/" is missing and kNotFound when
// it is there. Without a path the answer is kNotFound.
int FailureCauseOf(int error, const std::string& path) {
  switch (error) {
    case ENOENT:
      return (!path.empty() && !FolderExists(path)) ? kPathNotFound : kNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EWOULDBLOCK:
      return kAccessDenied;
    case ENOSPC:
    case EDQUOT:
      return kDriveFull;
    case EIO:
      return kDeviceError;
    default:
      return error;
  }
}

// Takes a cause, not a raw errno value: the renumbered causes must be turned back before strerror
// sees them, since kAccessDenied is 5, which strerror would describe as EIO. kNotFound equals
// ENOENT and passes through the default case.
std::string FailureText(int cause) {
  switch (cause) {
    case kPathNotFound:
      return std::strerror(ENOTDIR);
    case kTooManyOpenFiles:
      return std::strerror(EMFILE);
    case kAccessDenied:
      return std::strerror(EACCES);
    case kDriveFull:
      return std::strerror(ENOSPC);
    case kDeviceError:
      return std::strerror(EIO);
    default:
      return std::strerror(cause);
  }
}

FileResult<int> FileSystemApi::Open(const std::string& path, OpenMode mode) {
  int flags = O_CLOEXEC;
  mode_t permissions = 0644;
  // The default lock is exclusive and does not wait: flock then fails with EWOULDBLOCK, which
  // FailureCauseOf reports as kAccessDenied. kLock drops LOCK_NB to wait, and 0 means that no lock
  // is taken.
  int lock = LOCK_EX | LOCK_NB;
  switch (mode) {
    case OpenMode::kRead:
      flags |= O_RDONLY;
      break;
    case OpenMode::kReadWrite:
      flags |= O_RDWR;
      break;
    case OpenMode::kCreate:
      flags |= O_RDWR | O_CREAT;
      break;
    case OpenMode::kCreatePrivate:
      flags |= O_RDWR | O_CREAT | O_EXCL;
      permissions = 0600;
      break;
    case OpenMode::kLock:
      flags |= O_RDWR | O_CREAT;
      permissions = 0600;
      lock = LOCK_EX;
      break;
    case OpenMode::kTryLock:
      flags |= O_RDWR | O_CREAT;
      permissions = 0600;
      break;
    case OpenMode::kReadShared:
      flags |= O_RDONLY;
      lock = LOCK_SH | LOCK_NB;
      break;
    case OpenMode::kReadSnapshot:
      flags |= O_RDONLY;
      lock = 0;
      break;
  }
  int fd = ::open(path.c_str(), flags, permissions);
  if (fd < 0) {
    return {-1, FailureCauseOf(errno, path)};
  }
  int locked = 0;
  if (lock != 0) {
    // A signal can interrupt the wait for a lock, which is no refusal, so the call is repeated.
    do {
      locked = ::flock(fd, lock);
    } while (locked != 0 && errno == EINTR);
  }
  if (locked != 0) {
    // Saved first, because close may overwrite errno. No path is passed on, as the file was found
    // and opened.
    int error = errno;
    ::close(fd);
    return {-1, FailureCauseOf(error)};
  }
  // Truncate only once the lock is ours, so a file in use elsewhere is never emptied. An empty
  // file is left alone: ext4 writes out at close whatever was written to a file it truncated to
  // nothing, even when the file is deleted next, as a working file is.
  struct stat status {};
  if (mode == OpenMode::kCreate &&
      (::fstat(fd, &status) != 0 || (status.st_size > 0 && ::ftruncate(fd, 0) != 0))) {
    int error = errno;
    ::close(fd);
    return {-1, FailureCauseOf(error)};
  }
  return {fd, 0};
}

// read may deliver less than was asked for, so the loop goes on until the buffer is full or a read
// gives 0, the end of the file. A count below size with cause 0 therefore means that the file
// ended.
FileResult<std::size_t> FileSystemApi::Read(int fd, void* buffer, std::size_t size) {
  auto* bytes = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::read(fd, bytes + done, size - done);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return {done, FailureCauseOf(errno)};
    }
    if (n == 0) {
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  return {done, 0};
}

TMappedBytes::~TMappedBytes() {
  if (mapping_ != nullptr) {
    ::munmap(mapping_, mappingSize_);
  }
}

// Swapping hands the old mapping to other, whose destructor unmaps it, so no mapping is released
// twice or lost. The move constructor relies on this as well: its members start out empty, and
// that empty state is what other receives.
TMappedBytes& TMappedBytes::operator=(TMappedBytes&& other) noexcept {
  std::swap(mapping_, other.mapping_);
  std::swap(mappingSize_, other.mappingSize_);
  std::swap(skip_, other.skip_);
  std::swap(size_, other.size_);
  return *this;
}

void TMappedBytes::ReadInWhole() const {
  if (mapping_ != nullptr) {
    ::madvise(mapping_, mappingSize_, MADV_POPULATE_READ);  // a hint: without it pages fault in
  }
}

// mmap accepts only offsets that are multiples of the page size, so the mapping starts at the page
// boundary below offset and skip leads back to the bytes wanted. With pages of 4096 bytes, offset
// 5000 and size 100 give start 4096, skip 904 and a mapping of 1004 bytes.
FileResult<TMappedBytes> FileSystemApi::Map(int fd, long long offset, std::size_t size) {
  const long long page = ::sysconf(_SC_PAGESIZE);
  const long long start = offset / page * page;
  const auto skip = static_cast<std::size_t>(offset - start);
  // mmap refuses a length of 0, so an empty range gives an empty object and no failure.
  if (size == 0) {
    return {};
  }
  void* mapping = ::mmap(nullptr, skip + size, PROT_READ, MAP_PRIVATE, fd, start);
  if (mapping == MAP_FAILED) {
    return {{}, FailureCauseOf(errno)};
  }
  return {TMappedBytes(mapping, skip + size, skip, size), 0};
}

FileResult<std::size_t> FileSystemApi::Write(int fd, const void* buffer, std::size_t size) {
  const auto* bytes = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd, bytes + done, size - done);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return {done, FailureCauseOf(errno)};
    }
    done += static_cast<std::size_t>(n);
  }
  return {done, 0};
}

FileResult<std::size_t> FileSystemApi::CopyRange(int from, int to, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    // The null offsets make the kernel use and advance the positions of both descriptors, so each
    // pass carries on where the last one stopped.
    ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, size - done, 0);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      const bool unsupported = errno == EXDEV || errno == EINVAL || errno == ENOSYS ||
                               errno == EOPNOTSUPP || errno == EBADF;
      return {done, done == 0 && unsupported ? kNoKernelCopy : FailureCauseOf(errno)};
    }
    if (n == 0) {
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  return {done, 0};
}

int FileSystemApi::Seek(int fd, long long offset) {
  return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0 ? FailureCauseOf(errno) : 0;
}

FileResult<long long> FileSystemApi::SeekEnd(int fd) {
  off_t position = ::lseek(fd, 0, SEEK_END);
  return position < 0 ? FileResult<long long>{0, FailureCauseOf(errno)}
                      : FileResult<long long>{position, 0};
}

FileResult<long long> FileSystemApi::Size(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) != 0 ? FileResult<long long>{0, FailureCauseOf(errno)}
                                 : FileResult<long long>{info.st_size, 0};
}

int FileSystemApi::Sync(int fd) {
  return ::fsync(fd) != 0 ? FailureCauseOf(errno) : 0;
}

void FileSystemApi::StartWriteOut(int fd) {
  // Offset and length 0: the whole file; pages already on their way are left as they are.
  ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

// The file position stays where it was: after a cut below it, a caller has to seek before writing,
// or the gap is filled with zero bytes.
int FileSystemApi::Truncate(int fd, long long length) {
  return ::ftruncate(fd, length) != 0 ? FailureCauseOf(errno) : 0;
}

int FileSystemApi::Close(int fd) {
  return ::close(fd) != 0 ? FailureCauseOf(errno) : 0;
}

int FileSystemApi::Remove(const std::string& path) {
  return ::unlink(path.c_str()) != 0 ? FailureCauseOf(errno, path) : 0;
}

// The folder is looked up for to, so a missing target folder gives kPathNotFound, while a missing
// from with the target folder in place gives kNotFound.
int FileSystemApi::Rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) != 0 ? FailureCauseOf(errno, to) : 0;
}

int FileSystemApi::SyncFolder(const std::string& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    return FailureCauseOf(errno, folder);
  }
  // The cause is worked out before the close, which could change errno.
  int result = ::fsync(fd) != 0 ? FailureCauseOf(errno) : 0;
  ::close(fd);
  return result;
}

int FileSystemApi::CreateFolders(const std::string& folder) {
  if (folder.empty()) {
    return 0;
  }
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // Judged by error and not by the returned bool, which is false as well when the folder was
  // already there.
  return error ? FailureCauseOf(error.value(), folder) : 0;
}

// stat follows links, so a link whose target is missing counts as not existing.
bool FileSystemApi::Exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

std::vector<std::string> FileSystemApi::FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder.empty() ? "." : folder, error), end;
       !error && entry != end; entry.increment(error)) {
    names.push_back(entry->path().filename().string());
  }
  return names;
}

std::string FileSystemApi::LinkTarget(const std::string& path) {
  std::vector<char> target(256);
  for (;;) {
    ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0) {
      return {};
    }
    // readlink cuts a long target off without reporting it, so a result that fills the buffer may
    // be incomplete. A length of 256 in the first buffer leads to another try with 512 bytes.
    if (static_cast<std::size_t>(length) < target.size()) {
      return std::string(target.data(), static_cast<std::size_t>(length));
    }
    target.resize(target.size() * 2);
  }
}

int FileSystemApi::MatchPermissions(const std::string& path, const std::string& like,
                                    unsigned newFileMode) {
  struct stat info {};
  mode_t mode = 0;
  if (::stat(like.c_str(), &info) == 0) {
    mode = info.st_mode & 07777;
  } else {
    // umask gives the current mask only as the result of setting a new one, so it is set to 0 and
    // put back at once. With newFileMode 0666 and a mask of 022 the file gets 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = static_cast<mode_t>(newFileMode) & ~mask;
  }
  return ::chmod(path.c_str(), mode) != 0 ? FailureCauseOf(errno, path) : 0;
}

std::int64_t FileSystemApi::Stamp(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    return 0;
  }
  return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

int FileSystemApi::NameCount(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_nlink) : 0;
}

bool FileSystemApi::CanWrite(const std::string& path) {
  return ::access(path.c_str(), W_OK) == 0;
}

FileVersion FileSystemApi::Version(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    return {};
  }
  auto nanoseconds = [](const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
  };
  return {nanoseconds(info.st_mtim), nanoseconds(info.st_ctim),
          static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
          static_cast<long long>(info.st_size)};
}

std::string FileSystemApi::TempFolder() {
  const char* folder = std::getenv("TMPDIR");
  std::string result = (folder != nullptr && *folder != '\0') ? folder : "/tmp";
  if (result.back() != '/') {
    result += '/';
  }
  return result;
}

// mkstemp replaces the six X in place, hence the writable, terminated copy of the pattern. The
// file it creates is closed but left on disk, which keeps the name taken until the caller removes
// or replaces it.
FileResult<std::string> FileSystemApi::MakeTempName(const std::string& prefix,
                                                    const std::string& folder) {
  std::string base = folder.empty() ? TempFolder() : folder;
  if (!base.empty() && base.back() != '/') {
    base += '/';
  }
  std::string pattern = base + prefix + "XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) {
    return {{}, FailureCauseOf(errno, pattern)};
  }
  ::close(fd);
  return {std::string(name.data()), 0};
}

FileSystemApi& FileSystem() {
  return *Current();
}

// Guards may be nested, but must go in the reverse order of their creation, since each puts back
// the pointer it found. Only the address of api is kept, so api has to outlive the guard.
ScopedFileSystem::ScopedFileSystem(FileSystemApi& api) : previous_(Current()) {
  Current() = &api;
}

ScopedFileSystem::~ScopedFileSystem() {
  Current() = previous_;
}

TFile::~TFile() {
  Close();
}

TFile::TFile(TFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      writeOut_(std::exchange(other.writeOut_, false)),
      notWrittenOut_(std::exchange(other.notWrittenOut_, 0)) {}

TFile& TFile::operator=(TFile&& other) noexcept {
  // Without this test, assigning a file to itself would close it.
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    writeOut_ = std::exchange(other.writeOut_, false);
    notWrittenOut_ = std::exchange(other.notWrittenOut_, 0);
  }
  return *this;
}

int TFile::Open(const std::string& path, OpenMode mode) {
  // The old file goes first, even if the new open then fails. This also gives up its lock, which
  // would otherwise refuse a second open of the same path by this very object.
  Close();
  auto [fd, cause] = FileSystem().Open(path, mode);
  if (cause == 0) {
    fd_ = fd;
  }
  return cause;
}

FileResult<std::size_t> TFile::Write(const void* buffer, std::size_t size) {
  const FileResult<std::size_t> result = FileSystem().Write(fd_, buffer, size);
  // Counted on failure too, since value then holds the bytes that were written before it.
  Written(result.value);
  return result;
}

FileResult<std::size_t> TFile::CopyFrom(TFile& from, std::size_t size) {
  if (!writeOut_) {
    return FileSystem().CopyRange(from.fd_, fd_, size);
  }
  // In steps, so that the write-out starts between them.
  std::size_t done = 0;
  while (done < size) {
    // With steps of 4 MiB, a copy of 10 MiB runs as 4, 4 and 2 MiB, and Written is told after
    // each.
    const std::size_t step = std::min(size - done, kWriteOutStep);
    auto [copied, cause] = FileSystem().CopyRange(from.fd_, fd_, step);
    done += copied;
    Written(copied);
    if (cause != 0) {
      // Bytes have moved: the caller must not copy them again by reading and writing.
      return {done, cause == kNoKernelCopy && done > 0 ? kDeviceError : cause};
    }
    // A short step without a failure means that from has ended.
    if (copied < step) {
      break;
    }
  }
  return {done, 0};
}

void TFile::Written(std::size_t bytes) {
  if (!writeOut_) {
    return;
  }
  notWrittenOut_ += bytes;
  if (notWrittenOut_ >= kWriteOutStep) {
    FileSystem().StartWriteOut(fd_);
    // Keeps what lies past the last full step: two writes of 3 MiB make 6 MiB, which starts one
    // write-out and leaves 2 MiB counted.
    notWrittenOut_ %= kWriteOutStep;
  }
}

int TFile::Close() {
  if (fd_ < 0) {
    return 0;
  }
  int cause = FileSystem().Close(fd_);
  // The descriptor is forgotten even when the close failed, because Linux has released it by then
  // and a second close could hit a file opened since. Writing out as written ends here too and
  // must be asked for again after a reopen.
  fd_ = -1;
  writeOut_ = false;
  notWrittenOut_ = 0;
  return cause;
}

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NamePartOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Works on the text once the current folder is known, so the file need not exist and links are not
// followed: in "/home", "a/../b" becomes "/home/b". If the current folder cannot be found, path
// comes back unchanged.
std::string ExpandFileName(const std::string& path) {
  if (path.empty()) {
    return path;
  }
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) {
    return path;
  }
  std::string expanded = absolute.lexically_normal().string();
  return expanded;
}

std::string ResolveLinks(const std::string& path) {
  std::string file = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    std::string target = FileSystem().LinkTarget(file);
    if (target.empty()) {
      return file;
    }
    // A relative target counts from the folder of the link itself, not from the current folder:
    // "/a/link" pointing at "b.rir" leads to "/a/b.rir".
    file = target.front() == '/' ? target : FolderOf(file) + target;
  }
  return file;
}

std::string ProgramFolder() {
  std::error_code error;
  // Linux keeps a link to the running program here, so the result does not depend on the current
  // folder or on how the program was started. If it cannot be read, the current folder is used.
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    return "./";
  }
  return self.parent_path().string() + "/";
}

}  // namespace lumbrel
