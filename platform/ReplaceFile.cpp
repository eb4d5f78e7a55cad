#include "platform/ReplaceFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <deque>
#include <set>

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

namespace {

// The file at the end of path's chain of symbolic links, which the replace renames over; ELOOP's
// cause when the chain does not end (a loop, or more links than the kernel follows), for a rename
// over a link would put the new file in the link's place.
FileResult<std::string> ReplaceTarget(const std::string& path) {
  std::string target = ResolveLinks(path);
  const int cause = FileSystem().LinkTarget(target).empty() ? 0 : FailureCauseOf(ELOOP);
  return {std::move(target), cause};
}

// Opens the file name to write, does work on it and closes it; gives the first failure cause,
// or 0.
int WithOpenFile(const std::string& name, const FileWriter& work) {
  TFile file;
  int failure = file.Open(name, OpenMode::kReadWrite);
  if (failure == 0) {
    failure = work(file);
  }
  if (int closed = file.Close(); failure == 0) {
    failure = closed;
  }
  return failure;
}

// Fills the temporary file name for target with write, syncs it when asked and gives it target's
// permission bits; gives the failure cause, or 0.
int FillTemporary(const std::string& name, const std::string& target, const FileWriter& write,
                  bool sync, unsigned newFileMode) {
  return WithOpenFile(name, [&](TFile& file) {
    if (sync) {
      file.WriteOutAsWritten();
    }
    int failure = write(file);
    if (failure == 0 && sync) {
      failure = file.Sync();
    }
    if (failure == 0) {
      failure = FileSystem().MatchPermissions(name, target, newFileMode);
    }
    return failure;
  });
}

// Syncs the written file name to the disk; gives the failure cause, or 0.
int SyncFile(const std::string& name) {
  return WithOpenFile(name, [](TFile& file) { return file.Sync(); });
}

}  // namespace

int WriteAll(TFile& file, std::string_view bytes) {
  const auto [written, cause] = file.Write(bytes.data(), bytes.size());
  return cause != 0 ? cause : written != bytes.size() ? kDriveFull : 0;
}

ReplaceResult ReplaceFile(const std::string& path, const FileWriter& write, unsigned newFileMode) {
  FileSystemApi& files = FileSystem();
  const auto [target, unresolved] = ReplaceTarget(path);
  if (unresolved != 0) {
    return {unresolved, ReplaceStep::kLinks};
  }
  const std::string folder = FolderOf(target);
  auto [name, cause] = files.MakeTempName(ReplacePrefix(target), folder);
  if (cause != 0) {
    return {cause, ReplaceStep::kTemporary};
  }
  TemporaryFile temporary(std::move(name));
  if (int failure = FillTemporary(temporary.Name(), target, write, true, newFileMode)) {
    return {failure, ReplaceStep::kWrite};
  }
  if (int failure = files.Rename(temporary.Name(), target); failure != 0) {
    return {failure, ReplaceStep::kRename};
  }
  temporary.Keep();
  if (int failure = files.SyncFolder(folder); failure != 0) {
    return {failure, ReplaceStep::kFolderSync};
  }
  return {};
}

ReplaceFilesResult ReplaceFiles(const std::vector<TNewFile>& files, unsigned newFileMode) {
  FileSystemApi& system = FileSystem();
  std::set<std::string> folders;
  for (std::size_t first = 0; first < files.size(); first += kFilesReplacedAtOnce) {
    const std::size_t end = std::min(files.size(), first + kFilesReplacedAtOnce);
    std::vector<std::string> targets;
    std::deque<TemporaryFile> temporaries;  // each removed when it goes, unless renamed
    for (std::size_t i = first; i < end; ++i) {
      auto [resolved, unresolved] = ReplaceTarget(files[i].path);
      if (unresolved != 0) {
        return {unresolved, ReplaceStep::kLinks, files[i].path};
      }
      const std::string& target = targets.emplace_back(std::move(resolved));
      auto [name, cause] = system.MakeTempName(ReplacePrefix(target), FolderOf(target));
      if (cause != 0) {
        return {cause, ReplaceStep::kTemporary, files[i].path};
      }
      const std::string& temporary = temporaries.emplace_back(std::move(name)).Name();
      const std::string& bytes = files[i].bytes;
      const FileWriter write = [&bytes](TFile& out) { return WriteAll(out, bytes); };
      if (int failure = FillTemporary(temporary, target, write, false, newFileMode)) {
        return {failure, ReplaceStep::kWrite, files[i].path};
      }
    }
    for (std::size_t i = first; i < end; ++i) {
      if (int failure = SyncFile(temporaries[i - first].Name())) {
        return {failure, ReplaceStep::kWrite, files[i].path};
      }
    }
    for (std::size_t i = first; i < end; ++i) {
      TemporaryFile& temporary = temporaries[i - first];
      if (int failure = system.Rename(temporary.Name(), targets[i - first]); failure != 0) {
        return {failure, ReplaceStep::kRename, files[i].path};
      }
      temporary.Keep();
      folders.insert(FolderOf(targets[i - first]));
    }
  }
  for (const std::string& folder : folders) {
    if (int failure = system.SyncFolder(folder); failure != 0) {
      return {failure, ReplaceStep::kFolderSync, folder};
    }
  }
  return {};
}

}  // namespace lumbrel
