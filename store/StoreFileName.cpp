#include "store/StoreFileName.h"

#include <cctype>

#include "platform/Files.h"

namespace lumbrel {

namespace {

// The existing file whose store extension differs from file's only in letter case, or file.
std::string ExistingLetterCase(const std::string& file) {
  constexpr std::size_t kLength = sizeof(kStoreExtension) - 1;
  const std::string name = NamePartOf(file);
  if (name.size() <= kLength || FileSystem().Exists(file)) {
    return file;
  }
  const std::string stem = file.substr(0, file.size() - kLength);
  std::string extension = file.substr(file.size() - kLength);
  for (char& c : extension) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (extension != kStoreExtension) {
    return file;
  }
  // Each of the letters after the dot in either case, ".RIR" first.
  for (unsigned lower = 0; lower < (1u << (kLength - 1)); ++lower) {
    std::string candidate = stem + kStoreExtension;
    for (std::size_t i = 1; i < kLength; ++i) {
      if (lower & (1u << (i - 1))) {
        candidate[stem.size() + i] = static_cast<char>(std::tolower(candidate[stem.size() + i]));
      }
    }
    if (FileSystem().Exists(candidate)) {
      return candidate;
    }
  }
  return file;
}

}  // namespace

std::string StoreFileName(const std::string& name) {
  std::string full = ExpandFileName(name);
  if (!full.empty() && NamePartOf(full).find('.') == std::string::npos) {
    full += kStoreExtension;
  }
  return full.empty() ? full : ExistingLetterCase(full);
}

}  // namespace lumbrel
