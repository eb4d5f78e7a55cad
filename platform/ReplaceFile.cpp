/*
 * Replaces a file by filling a temporary beside it and renaming that over the target. ReplaceFile
 * runs the steps in a fixed order and stops at the first failure, while a guard object removes the
 * temporary on an early return or an exception. The order is what keeps the target whole: nothing
 * touches it before the rename.
 */
#include "platform/ReplaceFile.h"

#include <climits>

namespace lumbrel {
namespace {

// The characters mkstemp adds to a prefix.
constexpr std::size_t kUniqueLength = 6;

// Removes the temporary file unless it has become the target.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string name) : name_(std::move(name)) {}
  ~TemporaryFile() {
    if (!name_.empty()) {
      FileSystem().Remove(name_);
    }
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const std::string& Name() const { return name_; }
  // An empty name tells the destructor that there is nothing to remove.
  void Keep() { name_.clear(); }

 private:
  std::string name_;
};

}  // namespace

std::string ReplacePrefix(const std::string& path) {
  std::string name = NamePartOf(path);
  // The 2 is for the dots: with a NAME_MAX of 255, 247 bytes are left for the name.
  const std::size_t room = NAME_MAX - kUniqueLength - 2;
  if (name.size() > room) {
    std::size_t cut = room;
    // Never between the bytes of one UTF-8 character.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
      // A two-byte character at bytes 246 and 247 moves the cut from 247 to 246, so it is dropped
      // whole.
      --cut;
    }
    name.resize(cut);
  }
  return '.' + name + '.';
}

ReplaceResult ReplaceFile(const std::string& path, const FileWriter& write, unsigned newFileMode) {
  FileSystemApi& files = FileSystem();
  const std::string target = ResolveLinks(path);
  // The temporary goes into the target's own folder because a rename cannot cross file systems.
  const std::string folder = FolderOf(target);
  auto [name, cause] = files.MakeTempName(ReplacePrefix(target), folder);
  if (cause != 0) {
    return {cause, ReplaceStep::kTemporary};
  }
  TemporaryFile temporary(std::move(name));
  {
    TFile file;
    int failure = file.Open(temporary.Name(), OpenMode::kReadWrite);
    if (failure == 0) {
      failure = write(file);
    }
    if (failure == 0) {
      // Synced before the rename, or a crash could leave the target's name on incomplete data.
      failure = file.Sync();
    }
    if (failure == 0) {
      failure = files.MatchPermissions(temporary.Name(), target, newFileMode);
    }
    // Closes after a failure too, but the earlier cause is the one reported.
    if (int closed = file.Close(); failure == 0) {
      failure = closed;
    }
    if (failure != 0) {
      return {failure, ReplaceStep::kWrite};
    }
  }
  if (int failure = files.Rename(temporary.Name(), target); failure != 0) {
    return {failure, ReplaceStep::kRename};
  }
  // After the rename the old name is no longer ours to remove, even if the folder sync fails.
  temporary.Keep();
  if (int failure = files.SyncFolder(folder); failure != 0) {
    return {failure, ReplaceStep::kFolderSync};
  }
  return {};
}

}  // namespace lumbrel
