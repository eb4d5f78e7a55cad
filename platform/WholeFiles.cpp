/*
 * Reads a file into one string, and writes one through ReplaceFile from a string or from pieces
 * that TTextPieces gathers and passes on as they fill.
 */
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
    // On a failure, value still holds the bytes read before it.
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

void TTextPieces::Add(std::string_view text) {
  piece_ += text;
  // Tested after the append, so a piece can run over: 65,000 bytes held and 1,000 added go out as
  // one of 66,000.
  if (piece_.size() >= kPieceSize) {
    put_(piece_);
    piece_.clear();
  }
}

void TTextPieces::Finish() {
  put_(piece_);
  piece_.clear();
}

int WriteFileInPieces(const std::string& path, const std::function<void(TTextPieces& text)>& fill,
                      unsigned newFileMode) {
  return ReplaceFile(
             path,
             [&fill](TFile& file) {
               int failure = 0;
               TTextPieces text([&](std::string_view piece) {
                 // Add cannot tell fill to stop, so pieces after a failed write are dropped and
                 // the first cause is kept.
                 if (failure == 0) {
                   failure = WriteAll(file, piece);
                 }
               });
               fill(text);
               // Without this, a last piece below kPieceSize would never be written.
               text.Finish();
               return failure;
             },
             newFileMode)
      .cause;
}

}  // namespace lumbrel
