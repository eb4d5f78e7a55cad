#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lumbrel::testing {

// Makes a fresh folder named prefix + six random characters in $TMPDIR (/tmp without it) and
// returns its path with a trailing '/'; throws when it cannot.
std::string MakeTempFolder(const std::string& prefix);

// A fresh folder of the test's own, removed with its contents at the end. While it lives,
// $TMPDIR points at its "work/" subfolder, so working and temporary files land there (and go
// with it) and not beside the books.
class ScopedTempFolder {
 public:
  explicit ScopedTempFolder(const std::string& prefix = "lumbrel-test-");
  ~ScopedTempFolder();
  ScopedTempFolder(const ScopedTempFolder&) = delete;
  ScopedTempFolder& operator=(const ScopedTempFolder&) = delete;

  // The folder, with a trailing '/'.
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + name; }
  // Where $TMPDIR points, with a trailing '/'.
  std::string WorkFolder() const { return path_ + "work/"; }
  // The names of the files now in the work folder, sorted.
  std::vector<std::string> WorkFiles() const;

 private:
  std::string path_;
  std::optional<std::string> oldTmpdir_;
};

}  // namespace lumbrel::testing
