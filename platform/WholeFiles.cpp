#include "platform/WholeFiles.h"

namespace lumbrel {

FileResult<std::string> ReadWholeFile(const std::string& path) {
  FileResult<std::string> result;
  TFile file;
  if ((result.cause = file.Open(path, OpenMode::kRead)) != 0) {
    return result;
  }
  char buffer[65536];
  for (;;) {
    const auto [got, cause] = file.Read(buffer, sizeof buffer);
    if (cause != 0 || got == 0) {
      result.cause = cause;
      return result;
    }
    result.value.append(buffer, got);
  }
}

int WriteWholeFile(const std::string& path, const std::string& bytes, unsigned newFileMode) {
  return ReplaceFile(
             path, [&bytes](TFile& file) { return WriteAll(file, bytes); }, newFileMode)
      .cause;
}

}  // namespace lumbrel
