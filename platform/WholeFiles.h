#pragma once

#include <string>

#include "platform/Files.h"

namespace lumbrel {

// The bytes of the file path, read through FileSystem().
FileResult<std::string> ReadWholeFile(const std::string& path);

// Makes bytes the content of the file path through ReplaceFile: a failure leaves the old file
// whole. Gives the failure cause, or 0.
int WriteWholeFile(const std::string& path, const std::string& bytes);

}  // namespace lumbrel
