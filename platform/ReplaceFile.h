#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Files.h"

namespace lumbrel {

// The step of ReplaceFile that failed.
enum class ReplaceStep {
  kNone,
  kLinks,       // the target's chain of symbolic links does not end (a loop); nothing was made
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
// (created, when the link dangles), and the link stays; a chain that does not end (a loop) fails
// with ELOOP's cause. Every file operation goes through FileSystem().
ReplaceResult ReplaceFile(const std::string& path, const FileWriter& write,
                          unsigned newFileMode = kPrivateFileMode);

// Writes bytes to file whole: the failure cause, kDriveFull when the write stops short, or 0.
int WriteAll(TFile& file, std::string_view bytes);

// A file's new content, for ReplaceFiles.
struct TNewFile {
  std::string path;
  std::string bytes;
};

// How ReplaceFiles ended: as ReplaceFile's result, and the file (or folder) of the step that
// failed.
struct [[nodiscard]] ReplaceFilesResult {
  int cause = 0;
  ReplaceStep failed = ReplaceStep::kNone;
  std::string path;
};

// How many new files ReplaceFiles writes before it renames them: no more of its temporaries
// stand at once, so that a crash leaves no more behind.
inline constexpr std::size_t kFilesReplacedAtOnce = 256;

// Replaces each of files as ReplaceFile does, in order, but many at a time, for many small files
// in a folder: up to kFilesReplacedAtOnce new files are written beside their targets, then each
// is synced, then all are renamed over their targets; each folder is synced once at the end. The
// file system gathers the writes of files synced one after another, where replacing each in turn
// waits for the disk several times a file. Whatever fails, each path names its old file or its
// new one whole, the new ones those before the file that failed or before its group; no
// temporary is left behind (except after a crash).
ReplaceFilesResult ReplaceFiles(const std::vector<TNewFile>& files,
                                unsigned newFileMode = kPrivateFileMode);

// The start of the names of the temporaries that replace the file path (no link): "." + its
// name + ".", the name cut short where a temporary's name would pass the longest name a folder
// holds.
std::string ReplacePrefix(const std::string& path);

}  // namespace lumbrel
