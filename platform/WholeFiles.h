#pragma once

#include <string>

#include "platform/Files.h"
#include "platform/ReplaceFile.h"

namespace lumbrel {

// The bytes of the file path, read through FileSystem().
FileResult<std::string> ReadWholeFile(const std::string& path);

// Makes bytes the content of the file path through ReplaceFile, which gives a new file
// newFileMode: a failure leaves the old file whole. Gives the failure cause, or 0.
int WriteWholeFile(const std::string& path, const std::string& bytes,
                   unsigned newFileMode = kPrivateFileMode);

}  // namespace lumbrel
