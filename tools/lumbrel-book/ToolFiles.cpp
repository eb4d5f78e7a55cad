/*
 * Wraps the platform's file calls for the commands: a cause other than 0 becomes a thrown
 * EBookError, so callers need not check results.
 */
#include "ToolFiles.h"

#include <algorithm>
#include <filesystem>

#include "ToolErrors.h"
#include "platform/WholeFiles.h"
#include "store/StoreErrors.h"

namespace lumbrel {

// Returns the error instead of throwing it, so the caller writes the throw. The cause is an errno
// value.
EBookError ToolFileError(int cause, const std::string& path) {
  if (cause == EISDIR) {
    return EBookError(path + " is a folder, not a file");
  }
  return EBookError(FileErrorText(cause, 0, path));
}

std::string ReadToolFile(const std::string& path) {
  auto [bytes, cause] = ReadWholeFile(path);
  if (cause != 0) {
    throw ToolFileError(cause, path);
  }
  return bytes;
}

void WriteToolFile(const std::string& path, const std::string& bytes) {
  if (int cause = WriteWholeFile(path, bytes)) {
    throw ToolFileError(cause, path);
  }
}

void WriteToolFiles(const std::vector<TNewFile>& files) {
  // The result carries the path that failed, so the message names that one file out of many.
  if (const ReplaceFilesResult written = ReplaceFiles(files); written.cause != 0) {
    throw ToolFileError(written.cause, written.path);
  }
}

void MakeToolFolder(const std::string& folder) {
  if (int cause = FileSystem().CreateFolders(folder)) {
    // ToolFileError is not used here, as its complaint about finding a folder makes no sense where
    // a folder is wanted.
    throw EBookError(FileErrorText(cause, 0, folder));
  }
}

void RemoveToolFile(const std::string& path) {
  if (int cause = FileSystem().Remove(path)) {
    throw ToolFileError(cause, path);
  }
}

std::vector<std::string> FilesInFolder(const std::string& folder,
                                       const std::vector<std::string>& extensions) {
  std::vector<std::string> files;
  std::error_code error;
  // Given error, a folder that cannot be opened yields an empty range instead of a throw; the
  // check after the loop then reports it.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    std::string extension = entry.path().extension().string();
    // Only the extension is lowered for the comparison: "Ann.VCF" matches ".vcf" and is returned
    // as "Ann.VCF". The entries of extensions must therefore be lower case, dot included.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (entry.is_regular_file() &&
        std::find(extensions.begin(), extensions.end(), extension) != extensions.end()) {
      files.push_back(entry.path().filename().string());
    }
  }
  if (error) {
    throw EBookError("Cannot read the folder " + folder + ": " + error.message());
  }
  // Directory order is unspecified, so sorting makes the result repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace lumbrel
