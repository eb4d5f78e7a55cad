#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace lumbrel {

// Failure causes as the program reports them; any other cause is the errno value itself.
enum FailureCause : int {
  kNotFound = 2,          // ENOENT
  kPathNotFound = 3,      // a missing folder on the path, ENOTDIR
  kTooManyOpenFiles = 4,  // EMFILE, ENFILE
  kAccessDenied = 5,      // EACCES, EPERM, EROFS, a lock held elsewhere
  kDriveFull = 101,       // ENOSPC, EDQUOT
};

// The failure cause for an errno value (for a path, to tell a missing file from a missing folder).
int FailureCauseOf(int error, const std::string& path = {});

enum class OpenMode {
  kRead,       // existing file, read only
  kReadWrite,  // existing file, read and write
  kCreate,     // create, or truncate an existing file; read and write
  kCreateNew,  // create a file that must not exist yet; read and write
};

// The one seam between the program and the file system. Every store and hive file operation goes
// through FileSystem(); tests put a decorator in its place that fails chosen calls.
// Results: a non-negative value on success, or minus the failure cause.
class FileSystemApi {
 public:
  virtual ~FileSystemApi() = default;

  // Opens without sharing: the file is locked exclusively (flock, non-blocking) for as long as it
  // stays open; a lock held elsewhere fails with kAccessDenied.
  virtual int Open(const std::string& path, OpenMode mode);
  virtual long Read(int fd, void* buffer, std::size_t size);
  virtual long Write(int fd, const void* buffer, std::size_t size);
  // Moves the file position to offset from the start; returns the new position.
  virtual long long Seek(int fd, long long offset);
  virtual long long SeekEnd(int fd);
  virtual long long Size(int fd);
  virtual int Sync(int fd);
  virtual int Close(int fd);

  virtual int Remove(const std::string& path);
  virtual int Rename(const std::string& from, const std::string& to);
  // Makes the folder itself durable after a rename inside it.
  virtual int SyncFolder(const std::string& folder);
  virtual bool Exists(const std::string& path);
  // Gives path the permission bits of like, or those of a newly created file when like does not
  // exist (a file made by MakeTempName is private to its owner until then).
  virtual int MatchPermissions(const std::string& path, const std::string& like);
  // The last-modification time in nanoseconds since the epoch; 0 when the file is missing.
  virtual std::int64_t Stamp(const std::string& path);

  // $TMPDIR, else /tmp.
  virtual std::string TempFolder();
  // Creates a new empty file with a unique name beginning with prefix in folder (the temporary
  // folder when empty) and returns its full name, or an empty name on failure.
  virtual std::string MakeTempName(const std::string& prefix, const std::string& folder = {});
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

// An open file through FileSystem(), closed when the object goes.
class TFile {
 public:
  TFile() = default;
  ~TFile();
  TFile(TFile&& other) noexcept;
  TFile& operator=(TFile&& other) noexcept;
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;

  // 0 on success, else the failure cause.
  int Open(const std::string& path, OpenMode mode);
  bool IsOpen() const { return fd_ >= 0; }
  int Handle() const { return fd_; }
  long Read(void* buffer, std::size_t size) { return FileSystem().Read(fd_, buffer, size); }
  long Write(const void* buffer, std::size_t size) { return FileSystem().Write(fd_, buffer, size); }
  long long Seek(long long offset) { return FileSystem().Seek(fd_, offset); }
  long long SeekEnd() { return FileSystem().SeekEnd(fd_); }
  long long Size() { return FileSystem().Size(fd_); }
  int Sync() { return FileSystem().Sync(fd_); }
  // 0 on success, else the failure cause (a failing close can mean lost data).
  int Close();

 private:
  int fd_ = -1;
};

// Path helpers; paths use '/'.
std::string FolderOf(const std::string& path);        // "/a/b.rir" → "/a/", "b" → ""
std::string NamePartOf(const std::string& path);      // "/a/b.rir" → "b.rir"
std::string ExpandFileName(const std::string& path);  // absolute, with "." and ".." resolved
// The folder of the running program, with a trailing '/'.
std::string ProgramFolder();

}  // namespace lumbrel
