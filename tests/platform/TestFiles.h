#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumbrel::testing {

// A fresh folder under /tmp, removed with its contents at the end. While it lives, $TMPDIR points
// at its "work/" subfolder, so working and temporary files land there and not beside the books.
class ScopedTempFolder {
 public:
  ScopedTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lumbrel-test-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) {
      throw std::runtime_error("cannot make a test folder");
    }
    path_ = std::string(name.data()) + "/";
    std::filesystem::create_directory(WorkFolder());
    if (const char* old = std::getenv("TMPDIR")) {
      oldTmpdir_ = old;
    }
    ::setenv("TMPDIR", WorkFolder().c_str(), 1);
  }
  ~ScopedTempFolder() {
    if (oldTmpdir_) {
      ::setenv("TMPDIR", oldTmpdir_->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScopedTempFolder(const ScopedTempFolder&) = delete;
  ScopedTempFolder& operator=(const ScopedTempFolder&) = delete;

  // The folder, with a trailing '/'.
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + name; }
  // Where $TMPDIR points, with a trailing '/'.
  std::string WorkFolder() const { return path_ + "work/"; }
  // The names of the files now in the work folder, sorted.
  std::vector<std::string> WorkFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(WorkFolder())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string path_;
  std::optional<std::string> oldTmpdir_;
};

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Bytes written out as in a format table: Bytes({0x52, 0x49, 0x52, 0x00}).
inline std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int value : values) {
    bytes.push_back(static_cast<char>(value));
  }
  return bytes;
}

}  // namespace lumbrel::testing
