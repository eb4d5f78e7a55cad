#pragma once

// What every fuzz target shares: a scratch folder of its own as the temporary folder, and a
// file system that skips syncing, so that a run spends its time on parsing, not on the disk.

#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Files.h"

namespace lumbrel::fuzzing {

// Stops the run with a report when a property the target checks does not hold.
#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: %s does not hold\n", __FILE__, __LINE__, #condition); \
      ::lumbrel::fuzzing::Scratch::Remove();                                             \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)

// The real files without fsync: durability is not what a fuzz run looks at.
class UnsyncedFiles : public FileSystemApi {
 public:
  int Sync(int) override { return 0; }
  void StartWriteOut(int) override {}
  int SyncFolder(const std::string&) override { return 0; }
};

// A fresh folder that becomes $TMPDIR for the run, in memory (/dev/shm) where there is such a
// folder, else in the temporary folder, with the unsynced file system in place. The folder goes
// when the process ends, also when a check or a sanitizer stops it.
class Scratch {
 public:
  static Scratch& Get() {
    static Scratch scratch;
    return scratch;
  }
  const std::string& Folder() const { return folder_; }
  static void Remove() {
    std::error_code error;
    std::filesystem::remove_all(Get().folder_, error);
  }

 private:
  Scratch() {
    const char* temporary = std::getenv("TMPDIR");
    std::string base = temporary != nullptr && *temporary != 0 ? temporary : "/tmp";
    if (::access("/dev/shm", W_OK) == 0) {
      base = "/dev/shm";
    }
    std::string pattern = base + "/lumbrel-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    folder_ = pattern;
    ::setenv("TMPDIR", folder_.c_str(), 1);
    __sanitizer_set_death_callback(&Scratch::Remove);
  }
  ~Scratch() { Remove(); }

  std::string folder_;
  UnsyncedFiles files_;
  ScopedFileSystem seam_{files_};
};

}  // namespace lumbrel::fuzzing
