#pragma once

#include <functional>
#include <string>

#include "platform/Files.h"

namespace lumbrel {

// The step of ReplaceFile that failed.
enum class ReplaceStep {
  kNone,
  kTemporary,   // no temporary file could be made beside the target
  kWrite,       // writing, syncing or closing the new file
  kRename,      // putting the new file in the target's place
  kFolderSync,  // the new file is in place, but its folder could not be made durable
};

struct [[nodiscard]] ReplaceResult {
  int cause = 0;  // the failure cause; 0 when the file was replaced
  ReplaceStep failed = ReplaceStep::kNone;
};

// Puts into the new file the bytes of the file's new content; gives a failure cause, or 0. It
// may also raise; the replace then ends as for a failure and the exception passes on.
using FileWriter = std::function<int(TFile& file)>;

// The permission bits of a file made new by default: readable and writable by its owner only.
inline constexpr unsigned kPrivateFileMode = 0600;

// Replaces the file path with a complete new one that write fills: the new file is made beside
// the target (private to its owner while it is written), written, synced, given the target's
// permission bits (newFileMode less the umask when there is no target yet: a file made new is
// private to its owner unless asked otherwise, for the files written hold people's addresses)
// and renamed over the target, and the folder is synced. Whatever fails, and wherever the program
// stops, path names the old file or the new one whole, and no temporary file is left behind (except
// after a crash). A symbolic link is written through: the file at the end of its chain is replaced
// (created, when the link dangles), and the link stays. Every file operation goes through
// FileSystem().
ReplaceResult ReplaceFile(const std::string& path, const FileWriter& write,
                          unsigned newFileMode = kPrivateFileMode);

// The start of the names of the temporaries that replace the file path (no link): "." + its
// name + ".", the name cut short where a temporary's name would pass the longest name a folder
// holds.
std::string ReplacePrefix(const std::string& path);

}  // namespace lumbrel
