#include "address/Hive.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "address/UserFolders.h"
#include "platform/Files.h"
#include "platform/ReplaceFile.h"

namespace lumbrel {
namespace {

constexpr THiveHandle kRootBase = 0x80000000u;
constexpr const char* kRootNames[kHiveRootCount] = {"HKEY_CLASSES_ROOT",   "HKEY_CURRENT_USER",
                                                    "HKEY_LOCAL_MACHINE",  "HKEY_USERS",
                                                    "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA"};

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

// An opened key: the file it lies in and its path from the root name on.
struct OpenedKey {
  std::string file;
  std::vector<std::string> parts;
};

struct HiveState {
  std::map<std::string, CachedHive> cache;
  std::map<THiveHandle, OpenedKey> opened;
  THiveHandle next = 1;
};

HiveState& State() {
  static HiveState state;
  return state;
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
      : file_(ResolveLinks(file)), lock_(file_), cached_(State().cache[file_]) {}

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

  // Replaces the file with the text of Hive(). On failure the file is as it was and the next
  // operation reads it again.
  int Save() {
    int result = WriteAll(FormatHive(cached_.hive));
    if (result != 0) {
      cached_.valid = false;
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

std::vector<std::string> SplitKeyPath(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find('\\', start);
    std::size_t end = slash == std::string::npos ? path.size() : slash;
    if (end > start) {
      parts.push_back(path.substr(start, end - start));
    }
    start = end + 1;
  }
  return parts;
}

// A name the hive file can hold: no line break and no zero byte.
bool StorableName(const std::string& name) {
  return name.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

int Resolve(THiveHandle handle, OpenedKey& key) {
  if (handle >= kRootBase && handle < kRootBase + kHiveRootCount) {
    key = OpenedKey{HivePath(), {kRootNames[handle - kRootBase]}};
    return 0;
  }
  auto found = State().opened.find(handle);
  if (found == State().opened.end()) {
    return kHiveBadHandle;
  }
  key = found->second;
  return 0;
}

// The key at parts (a root always exists), or nullptr.
THiveKey* FindKey(THive& hive, const std::vector<std::string>& parts) {
  THiveKey* key = &hive.Top.SubKey(parts.front());
  for (std::size_t i = 1; i < parts.size() && key != nullptr; ++i) {
    key = key->FindSubKey(parts[i]);
  }
  return key;
}

int OpenOrCreate(THiveHandle parent, const std::string& path, bool create, THiveHandle& key) {
  key = 0;
  OpenedKey opened;
  if (int result = Resolve(parent, opened); result != 0) {
    return result;
  }
  for (std::string& part : SplitKeyPath(path)) {
    if (!StorableName(part)) {
      return kHiveBadName;
    }
    opened.parts.push_back(std::move(part));
  }
  HiveSession session(opened.file);
  if (int result = session.Load(); result != 0) {
    return result;
  }
  THiveKey* node = &session.Hive().Top.SubKey(opened.parts.front());
  bool created = false;
  for (std::size_t i = 1; i < opened.parts.size(); ++i) {
    THiveKey* sub = node->FindSubKey(opened.parts[i]);
    if (sub == nullptr) {
      if (!create) {
        return kNotFound;
      }
      sub = &node->SubKey(opened.parts[i]);
      created = true;
    }
    node = sub;
  }
  if (created) {
    if (int result = session.Save(); result != 0) {
      return result;
    }
  }
  HiveState& state = State();
  key = state.next++;
  state.opened[key] = std::move(opened);
  return 0;
}

}  // namespace

THiveHandle HiveRoot(int index) {
  return kRootBase + static_cast<THiveHandle>(index);
}

std::string HivePath() {
  const char* path = std::getenv("LUMBREL_REGISTRY");
  if (path != nullptr && *path != '\0') {
    return ExpandFileName(path);
  }
  return LumbrelUserFolder("XDG_CONFIG_HOME", ".config") + "registry.reg";
}

int HiveOpenKey(THiveHandle parent, const std::string& path, THiveHandle& key) {
  return OpenOrCreate(parent, path, false, key);
}

int HiveCreateKey(THiveHandle parent, const std::string& path, THiveHandle& key) {
  return OpenOrCreate(parent, path, true, key);
}

int HiveQueryValue(THiveHandle key, const std::string& name, std::uint32_t* type, void* data,
                   std::uint32_t* size) {
  OpenedKey opened;
  if (int result = Resolve(key, opened); result != 0) {
    return result;
  }
  HiveSession session(opened.file);
  if (int result = session.Load(); result != 0) {
    return result;
  }
  THiveKey* node = FindKey(session.Hive(), opened.parts);
  const THiveValue* value = node != nullptr ? node->FindValue(name) : nullptr;
  if (value == nullptr) {
    return kNotFound;
  }
  if (type != nullptr) {
    *type = value->Type;
  }
  auto needed = static_cast<std::uint32_t>(value->Data.size());
  if (data != nullptr) {
    if (size == nullptr || *size < needed) {
      if (size != nullptr) {
        *size = needed;
      }
      return kHiveBufferTooSmall;
    }
    std::memcpy(data, value->Data.data(), needed);
  }
  if (size != nullptr) {
    *size = needed;
  }
  return 0;
}

int HiveSetValue(THiveHandle key, const std::string& name, std::uint32_t type, const void* data,
                 std::uint32_t size) {
  OpenedKey opened;
  if (int result = Resolve(key, opened); result != 0) {
    return result;
  }
  if (!StorableName(name)) {
    return kHiveBadName;
  }
  HiveSession session(opened.file);
  if (int result = session.Load(); result != 0) {
    return result;
  }
  THiveKey* node = FindKey(session.Hive(), opened.parts);
  if (node == nullptr) {
    return kNotFound;
  }
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  std::vector<std::uint8_t> stored(bytes, bytes + size);
  const THiveValue* old = node->FindValue(name);
  if (old != nullptr && old->Type == type && old->Data == stored) {
    return 0;
  }
  node->SetValue(name, type, std::move(stored));
  return session.Save();
}

int HiveCloseKey(THiveHandle key) {
  if (key >= kRootBase && key < kRootBase + kHiveRootCount) {
    return 0;
  }
  return State().opened.erase(key) == 1 ? 0 : kHiveBadHandle;
}

}  // namespace lumbrel
