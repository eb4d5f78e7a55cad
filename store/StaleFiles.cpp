#include "store/StaleFiles.h"

#include <chrono>

#include "platform/Files.h"
#include "platform/ReplaceFile.h"
#include "store/BookLock.h"
#include "store/FileFormat.h"

namespace lumbrel {
namespace {

// The characters mkstemp adds to a prefix.
constexpr std::size_t kUniqueLength = 6;

bool HasUniqueEnd(const std::string& name, std::string_view prefix) {
  return name.size() == prefix.size() + kUniqueLength && name.starts_with(prefix);
}

std::int64_t NowNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

std::vector<std::string> RemoveStaleFiles(const std::vector<std::string>& books,
                                          std::chrono::seconds age) {
  FileSystemApi& files = FileSystem();
  std::vector<std::string> removed;
  auto remove = [&](const std::string& path) {
    if (files.Remove(path) == 0) {
      removed.push_back(path);
    }
  };

  // A store holds its working data file locked for as long as it is open; its index twin is
  // closed between uses, so it goes only with an unheld data file, or alone once old.
  const std::string temporary = files.TempFolder();
  const std::int64_t before =
      NowNanoseconds() - std::chrono::duration_cast<std::chrono::nanoseconds>(age).count();
  auto old = [&](const std::string& path) {
    const std::int64_t stamp = files.Stamp(path);
    return stamp != 0 && stamp < before;
  };
  const std::vector<std::string> names = files.FolderEntries(temporary);
  for (const std::string& name : names) {
    const std::string unique = name.substr(std::min(name.size(), kDataWorkPrefix.size()));
    const std::string data = temporary + std::string(kDataWorkPrefix) + unique;
    const std::string index = temporary + std::string(kIndexWorkPrefix) + unique;
    TFile held;
    if (HasUniqueEnd(name, kDataWorkPrefix)) {
      if (held.Open(data, OpenMode::kReadWrite) == 0 && old(data)) {
        if (files.Exists(index)) {
          remove(index);
        }
        remove(data);
      }
    } else if (HasUniqueEnd(name, kIndexWorkPrefix) && !files.Exists(data)) {
      if (held.Open(index, OpenMode::kReadWrite) == 0 && old(index)) {
        remove(index);
      }
    }
  }

  // A writer makes a replace's temporary only while it holds the book's lock; the lock's own
  // name has fewer characters after the prefix.
  for (const std::string& book : books) {
    const std::string file = ResolveLinks(ExpandFileName(book));
    const std::string folder = FolderOf(file);
    const std::string prefix = ReplacePrefix(file);
    TBookLock lock(file, std::chrono::milliseconds(0));
    if (!lock.Held()) {
      continue;
    }
    for (const std::string& name : files.FolderEntries(folder)) {
      if (HasUniqueEnd(name, prefix)) {
        remove(folder + name);
      }
    }
  }
  return removed;
}

}  // namespace lumbrel
