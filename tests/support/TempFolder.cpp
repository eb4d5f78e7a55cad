/*
 * Creates a uniquely named folder for a test, redirects TMPDIR into it and undoes both when the
 * owner is destroyed. TMPDIR belongs to the whole process, so scopes that overlap must end in
 * reverse order.
 */
#include "tests/support/TempFolder.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace lumbrel::testing {

std::string MakeTempFolder(const std::string& prefix) {
  // mkdtemp overwrites the six X's in place, so it needs a writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a test folder " + pattern);
  }
  return pattern + "/";
}

ScopedTempFolder::ScopedTempFolder(const std::string& prefix) : path_(MakeTempFolder(prefix)) {
  std::filesystem::create_directory(WorkFolder());
  if (const char* old = std::getenv("TMPDIR")) {
    // Copied, because the setenv below may invalidate the pointer from getenv.
    oldTmpdir_ = old;
  }
  ::setenv("TMPDIR", WorkFolder().c_str(), 1);
}

ScopedTempFolder::~ScopedTempFolder() {
  if (oldTmpdir_) {
    ::setenv("TMPDIR", oldTmpdir_->c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  // A destructor must not throw, so a failed removal is passed over.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScopedTempFolder::WorkFiles() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(WorkFolder())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace lumbrel::testing
