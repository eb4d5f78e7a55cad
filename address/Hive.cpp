#include "address/Hive.h"

#include <chrono>
#include <cstdlib>
#include <map>

#include "address/UserFolders.h"
#include "platform/Files.h"
#include "platform/ReplaceFile.h"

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

// One operation on a hive file, under its lock.
class HiveSession {
 public:
  explicit HiveSession(const std::string& file)
      : file_(ResolveLinks(file)), lock_(file_), cached_(Cache()[file_]) {}

  // Makes Hive() the file's current content; reads the file only when it may have changed.
  int Load() {
    if (lock_.Result() != 0) {
      return lock_.Result();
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
  // operation reads it again.
  int Save() {
    int result = WriteAll(FormatHive(cached_.hive));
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
    if (int cause = file.Open(file_, OpenMode::kRead)) {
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
  int WriteAll(const std::string& text) {
    const ReplaceResult replaced = ReplaceFile(
        file_,
        [&text](TFile& file) {
          const auto [written, cause] = file.Write(text.data(), text.size());
          return cause != 0 ? cause : written != text.size() ? kDriveFull : 0;
        },
        0600);
    return replaced.cause;
  }

  std::string file_;
  HiveLock lock_;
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
  HiveSession session(file);
  if (int result = session.Load(); result != 0) {
    return result;
  }
  bool changed = false;
  const int result = work(session.Hive(), changed);
  if (!changed) {
    return result;
  }
  if (result != 0) {
    // What the work changed in the copy is not the file's content.
    session.Forget();
    return result;
  }
  return session.Save();
}

}  // namespace lumbrel
