#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lumbrel {

// Failure causes as the program reports them; any other cause is the errno value itself.
enum FailureCause : int {
  kNotFound = 2,          // ENOENT
  kPathNotFound = 3,      // a missing folder on the path, ENOTDIR
  kTooManyOpenFiles = 4,  // EMFILE, ENFILE
  kAccessDenied = 5,      // EACCES, EPERM, EROFS, a lock held elsewhere
  kDriveFull = 101,       // ENOSPC, EDQUOT
  kNoKernelCopy = EXDEV,  // CopyRange: the kernel cannot copy between the two files
  kDeviceError = 1005,    // EIO, whose errno value is kAccessDenied's number
};

// The failure cause for an errno value (for a path, to tell a missing file from a missing folder).
int FailureCauseOf(int error, const std::string& path = {});
// The system's own text for a failure cause ("Input/output error").
std::string FailureText(int cause);

// One rule for failure below the store and the settings: an operation that can fail gives back
// its failure cause, a positive FailureCause or errno value, and 0 when it succeeded. An
// operation that also yields something (a handle, a count, a position, a name) gives back a
// FileResult, whose value is meaningful only when its cause is 0.
template <class T>
struct [[nodiscard]] FileResult {
  T value{};
  int cause = 0;
};

enum class OpenMode {
  kRead,           // existing file, read only
  kReadWrite,      // existing file, read and write
  kCreate,         // create, or truncate an existing file; read and write
  kCreatePrivate,  // create a file that must not exist yet, private to its owner; read and write
  kLock,           // a lock file: created private to its owner when missing, never truncated; the
                   // open waits for the lock instead of failing while another holder has it
  kTryLock,        // as kLock, but the open fails with kAccessDenied while another holder has it
  kReadShared,     // existing file, read only, shared with other readers but not with writers
  kReadSnapshot,   // existing file, read only, no lock: for a file that every writer replaces
                   // by a rename, so that the open file keeps the version it had when opened
};

// What tells one version of a file from the next. The modification time alone does not: two
// writes within one tick of the file system's clock give it the same time. Every atomic replace
// gives the file a new inode, held by the writer until its rename, and any change of size shows.
struct FileVersion {
  std::int64_t stamp = 0;    // modification time in nanoseconds; 0 when the file is missing
  std::int64_t changed = 0;  // status-change time in nanoseconds
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  long long size = 0;
  bool operator==(const FileVersion&) const = default;
};

// Part of a file mapped into memory to be read, unmapped when the object goes. The bytes stay
// readable after the file is closed as long as nothing cuts the file shorter in place (reading
// past such a cut ends the program with SIGBUS; writers of books replace them instead).
class TMappedBytes {
 public:
  TMappedBytes() = default;
  TMappedBytes(void* mapping, std::size_t mappingSize, std::size_t skip, std::size_t size)
      : mapping_(mapping), mappingSize_(mappingSize), skip_(skip), size_(size) {}
  ~TMappedBytes();
  TMappedBytes(TMappedBytes&& other) noexcept { *this = std::move(other); }
  TMappedBytes& operator=(TMappedBytes&& other) noexcept;

  const char* Data() const { return static_cast<const char*>(mapping_) + skip_; }
  std::size_t Size() const { return size_; }
  // Maps in all pages at once, before the bytes are read through from start to end.
  void ReadInWhole() const;

 private:
  void* mapping_ = nullptr;
  std::size_t mappingSize_ = 0;
  std::size_t skip_ = 0;  // from the mapping's page-aligned start to the bytes asked for
  std::size_t size_ = 0;
};

// The one seam between the program and the file system. Every store and settings file
// operation goes through FileSystem(); tests put a decorator in its place that fails chosen
// calls.
class FileSystemApi {
 public:
  virtual ~FileSystemApi() = default;

  // Opens without sharing: the file is locked exclusively (flock) for as long as it stays open;
  // a lock held elsewhere fails with kAccessDenied (kLock waits for it instead). kReadShared
  // takes a shared lock instead, which other readers may hold at the same time; kReadSnapshot
  // takes none.
  virtual FileResult<int> Open(const std::string& path, OpenMode mode);
  // Reads up to size bytes; fewer only at the end of the file.
  virtual FileResult<std::size_t> Read(int fd, void* buffer, std::size_t size);
  virtual FileResult<std::size_t> Write(int fd, const void* buffer, std::size_t size);
  // Copies up to size bytes from from's position to to's position, both moving on, inside the
  // kernel (file systems that can share the blocks instead of copying them); fewer only at the
  // end of from. kNoKernelCopy, before any byte moved, when the kernel cannot copy between the
  // two files: the caller reads and writes instead.
  virtual FileResult<std::size_t> CopyRange(int from, int to, std::size_t size);
  // Maps size bytes of the file from offset to be read; the bytes must lie inside the file.
  virtual FileResult<TMappedBytes> Map(int fd, long long offset, std::size_t size);
  // Moves the file position to offset from the start.
  virtual int Seek(int fd, long long offset);
  // Moves the file position to the end; gives the new position.
  virtual FileResult<long long> SeekEnd(int fd);
  virtual FileResult<long long> Size(int fd);
  virtual int Sync(int fd);
  // Starts writing the file's changed pages out to the disk and returns without waiting for
  // them: a hint for a file that is synced later, so failures are left for the sync to report.
  virtual void StartWriteOut(int fd);
  // Cuts the file to length bytes.
  virtual int Truncate(int fd, long long length);
  virtual int Close(int fd);

  virtual int Remove(const std::string& path);
  virtual int Rename(const std::string& from, const std::string& to);
  // Makes the folder itself durable after a rename inside it.
  virtual int SyncFolder(const std::string& folder);
  // Creates folder and the folders on its path that are missing; an existing folder is fine.
  virtual int CreateFolders(const std::string& folder);
  virtual bool Exists(const std::string& path);
  // The names of the entries in folder (no "." and ".."); empty when it cannot be read.
  virtual std::vector<std::string> FolderEntries(const std::string& folder);
  // What the symbolic link path points at, as stored in the link; empty when path is no link.
  virtual std::string LinkTarget(const std::string& path);
  // Gives path the permission bits of like, or when like does not exist newFileMode as a newly
  // created file gets it (less the umask).
  virtual int MatchPermissions(const std::string& path, const std::string& like,
                               unsigned newFileMode);
  // The last-modification time in nanoseconds since the epoch; 0 when the file is missing.
  virtual std::int64_t Stamp(const std::string& path);
  // How many names (hard links) the file path stands for has; 0 when it is missing.
  virtual int NameCount(const std::string& path);
  // Whether the program may write to the existing file path (false for a read-only file).
  virtual bool CanWrite(const std::string& path);
  // The file's version now; all zero when the file is missing.
  virtual FileVersion Version(const std::string& path);

  // $TMPDIR, else /tmp.
  virtual std::string TempFolder();
  // Creates a new empty file, private to its owner, with a unique name beginning with prefix in
  // folder (the temporary folder when empty), and gives its full name.
  virtual FileResult<std::string> MakeTempName(const std::string& prefix,
                                               const std::string& folder = {});
};

FileSystemApi& FileSystem();
// Puts api in place of the real file system until the returned guard is destroyed.
class ScopedFileSystem {
 public:
  explicit ScopedFileSystem(FileSystemApi& api);
  ~ScopedFileSystem();
  ScopedFileSystem(const ScopedFileSystem&) = delete;
  ScopedFileSystem& operator=(const ScopedFileSystem&) = delete;

 private:
  FileSystemApi* previous_;
};

// How many bytes a file that is written out as written takes between two write-outs: large
// enough for the disk's requests, small enough that the disk starts early.
inline constexpr std::size_t kWriteOutStep = std::size_t{4} << 20;

// An open file through FileSystem(), closed when the object goes. Results as FileSystemApi's.
class TFile {
 public:
  TFile() = default;
  ~TFile();
  TFile(TFile&& other) noexcept;
  TFile& operator=(TFile&& other) noexcept;
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;

  int Open(const std::string& path, OpenMode mode);
  bool IsOpen() const { return fd_ >= 0; }
  int Handle() const { return fd_; }
  FileResult<std::size_t> Read(void* buffer, std::size_t size) {
    return FileSystem().Read(fd_, buffer, size);
  }
  FileResult<std::size_t> Write(const void* buffer, std::size_t size);
  // Copies size bytes from from's position to this file's position (see CopyRange).
  FileResult<std::size_t> CopyFrom(TFile& from, std::size_t size);
  // For a file that is synced once it is complete: from now on, every kWriteOutStep bytes
  // written start going out to the disk (StartWriteOut). The disk then works while the rest is
  // produced, and the sync waits for the last part only.
  void WriteOutAsWritten() { writeOut_ = true; }
  FileResult<TMappedBytes> Map(long long offset, std::size_t size) {
    return FileSystem().Map(fd_, offset, size);
  }
  int Seek(long long offset) { return FileSystem().Seek(fd_, offset); }
  FileResult<long long> SeekEnd() { return FileSystem().SeekEnd(fd_); }
  FileResult<long long> Size() { return FileSystem().Size(fd_); }
  int Sync() { return FileSystem().Sync(fd_); }
  int Truncate(long long length) { return FileSystem().Truncate(fd_, length); }
  // A failing close can mean lost data. Closing a file that is not open does nothing.
  int Close();

 private:
  // Counts bytes written, starting the write-out when another step is full.
  void Written(std::size_t bytes);

  int fd_ = -1;
  bool writeOut_ = false;
  std::size_t notWrittenOut_ = 0;  // bytes written past the last step's end
};

// Path helpers; paths use '/'.
std::string FolderOf(const std::string& path);        // "/a/b.rir" → "/a/", "b" → ""
std::string NamePartOf(const std::string& path);      // "/a/b.rir" → "b.rir"
std::string ExpandFileName(const std::string& path);  // absolute, with "." and ".." resolved
// The file path stands for: the end of its chain of symbolic links (a file that need not exist
// yet), or path itself when it is no link.
std::string ResolveLinks(const std::string& path);
// The folder of the running program, with a trailing '/'.
std::string ProgramFolder();

}  // namespace lumbrel
