#include "address/Hive.h"

#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>

#include "address/UserFolders.h"
#include "platform/Files.h"
#include "platform/WholeFiles.h"

namespace lumbrel {
namespace {

// A file modified this recently may change again within the same time stamp, so its stamp
// does not prove that a copy read now is still current.
constexpr std::int64_t kRacyNanoseconds = 2'000'000'000;

// The last state read or written of one hive file.
struct CachedHive {
  bool valid = false;
  std::int64_t stamp = 0;
  bool trusted = false;  // the stamp is old enough to tell a later change
  bool damaged = false;
  THive hive;
};

// The last state of every hive file used, by the file's name.
std::map<std::string, CachedHive>& Cache() {
  static std::map<std::string, CachedHive> cache;
  return cache;
}

std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The exclusive lock on a hive file: a lock file beside it ("….lock"), held for one operation.
// The hive itself cannot carry the lock, since every change replaces it with a new file. The
// wait for a lock held by another program blocks.
class HiveLock {
 public:
  explicit HiveLock(const std::string& file) : result_(FileSystem().CreateFolders(FolderOf(file))) {
    if (result_ == 0) {
      result_ = file_.Open(file + ".lock", OpenMode::kLock);
    }
  }

  int Result() const { return result_; }

 private:
  TFile file_;
  int result_;
};

// One operation on a hive file: a read, or under the file's lock a change.
class HiveSession {
 public:
  HiveSession(const std::string& file, bool locked)
      : file_(ResolveLinks(file)), cached_(Cache()[file_]) {
    if (locked) {
      lock_.emplace(file_);
    }
  }

  // Makes Hive() the file's current content; reads the file only when it may have changed.
  int Load() {
    if (lock_ && lock_->Result() != 0) {
      return lock_->Result();
    }
    FileSystemApi& files = FileSystem();
    if (!files.Exists(file_)) {
      cached_ = CachedHive{true, 0, false, false, THive{}};
      return 0;
    }
    std::int64_t stamp = files.Stamp(file_);
    if (!(cached_.valid && cached_.trusted && cached_.stamp == stamp)) {
      cached_.valid = false;
      std::string text;
      if (int result = ReadAll(text); result != 0) {
        return result;
      }
      THive hive;
      cached_.damaged = !ParseHive(text, hive);
      cached_.hive = std::move(hive);
      cached_.stamp = stamp;
      cached_.trusted = Now() - stamp > kRacyNanoseconds;
      cached_.valid = true;
    }
    return cached_.damaged ? kHiveDamaged : 0;
  }

  THive& Hive() { return cached_.hive; }
  // Makes the next operation read the file again.
  void Forget() { cached_.valid = false; }

  // Replaces the file with the text of Hive(). On failure the file is as it was and the next
  // operation reads it again. A file that may not be written (read-only) is left as it is.
  int Save() {
    FileSystemApi& files = FileSystem();
    int result = files.Exists(file_) && !files.CanWrite(file_) ? kAccessDenied
                                                               : WriteAll(FormatHive(cached_.hive));
    if (result != 0) {
      Forget();
      return result;
    }
    cached_.stamp = FileSystem().Stamp(file_);
    cached_.trusted = false;
    return 0;
  }

 private:
  int ReadAll(std::string& text) {
    TFile file;
    if (int cause = file.Open(file_, OpenMode::kReadShared)) {
      return cause;
    }
    const auto [size, failure] = file.Size();
    if (failure != 0) {
      return failure;
    }
    text.resize(static_cast<std::size_t>(size));
    const auto [done, cause] = file.Read(text.data(), text.size());
    if (cause != 0) {
      return cause;
    }
    text.resize(done);
    return file.Close();
  }

  // The settings file is private to its owner when this creates it.
  int WriteAll(const std::string& text) { return WriteWholeFile(file_, text); }

  std::string file_;
  std::optional<HiveLock> lock_;
  CachedHive& cached_;
};

}  // namespace

std::string HivePath() {
  const char* path = std::getenv("LUMBREL_REGISTRY");
  if (path != nullptr && *path != '\0') {
    return ExpandFileName(path);
  }
  return LumbrelUserFolder("XDG_CONFIG_HOME", ".config") + "registry.reg";
}

int RunHiveOperation(const std::string& file, const THiveWork& work) {
  // A read needs no lock: a change replaces the file whole, so it is read as it was before or
  // as it is after, and a read-only folder (where no lock file can be made) reads as well.
  for (bool locked : {false, true}) {
    HiveSession session(file, locked);
    if (int result = session.Load(); result != 0) {
      return result;
    }
    bool changed = false;
    const int result = work(session.Hive(), changed);
    if (!changed) {
      return result;
    }
    if (locked && result == 0) {
      return session.Save();
    }
    // What the work changed in the copy is not the file's content; a change is made again
    // under the lock, on the file as it is then.
    session.Forget();
    if (result != 0) {
      return result;
    }
  }
  return 0;
}

}  // namespace lumbrel
