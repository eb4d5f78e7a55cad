#pragma once

#include <string>
#include <vector>

#include "ToolErrors.h"
#include "platform/ReplaceFile.h"

namespace lumbrel {

// Files the commands read or write whole. Failures are EBookError with the store's message
// about the file.

// The error of a failure with the file path, which is not a book: the store's message, or for a
// folder where a file should be, that it is one.
EBookError ToolFileError(int cause, const std::string& path);

std::string ReadToolFile(const std::string& path);
// Replaces the file path with bytes; a failure leaves the old file whole.
void WriteToolFile(const std::string& path, const std::string& bytes);
// Replaces many files together (see ReplaceFiles); each is left its old file or its new one whole.
void WriteToolFiles(const std::vector<TNewFile>& files);
// Makes folder and the folders on its way that are missing.
void MakeToolFolder(const std::string& folder);
// Removes the file path.
void RemoveToolFile(const std::string& path);
// The names of the files in folder (without the folder) whose extension is one of extensions
// (".vcf"; letter case ignored), in name order.
std::vector<std::string> FilesInFolder(const std::string& folder,
                                       const std::vector<std::string>& extensions);

}  // namespace lumbrel
