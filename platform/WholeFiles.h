#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/Files.h"
#include "platform/ReplaceFile.h"

namespace lumbrel {

// The bytes of the file path, read through FileSystem().
FileResult<std::string> ReadWholeFile(const std::string& path);

// Makes bytes the content of the file path through ReplaceFile, which gives a new file
// newFileMode: a failure leaves the old file whole. Gives the failure cause, or 0.
int WriteWholeFile(const std::string& path, const std::string& bytes,
                   unsigned newFileMode = kPrivateFileMode);

// Text handed to put in pieces of about 64 KiB as it is added, so that a long text is never held
// whole; Finish hands out what is left.
class TTextPieces {
 public:
  explicit TTextPieces(std::function<void(std::string_view piece)> put) : put_(std::move(put)) {}
  void Add(std::string_view text);
  void Finish();

 private:
  static constexpr std::size_t kPieceSize = 64 * 1024;
  std::function<void(std::string_view)> put_;
  std::string piece_;
};

// Makes the text that fill adds the content of the file path, written as it comes, through
// ReplaceFile (a failure leaves the old file whole). Gives the failure cause, or 0; an exception
// from fill passes on, the old file whole.
int WriteFileInPieces(const std::string& path, const std::function<void(TTextPieces& text)>& fill,
                      unsigned newFileMode = kPrivateFileMode);

}  // namespace lumbrel
