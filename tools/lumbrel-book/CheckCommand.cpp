/*
 * Checks a book from its raw bytes instead of opening it through TBook. ReadBookFile loads the
 * whole file into memory, CheckStoreFile judges it, and RunCheck prints the problems followed by
 * the counts. A file that cannot be read raises EBookError instead of being listed as a problem.
 */
#include <string>

#include "Book.h"
#include "BookCheck.h"
#include "Commands.h"
#include "ToolErrors.h"
#include "ToolOutput.h"
#include "store/Transfer.h"

namespace lumbrel {
namespace {

// The whole of the book's file, read directly: no working files, nothing written.
std::string ReadBookFile(const std::string& fileName) {
  TFile file;
  if (int cause = file.Open(fileName, OpenMode::kReadShared)) {
    throw EBookError(FileErrorText(cause, 0, fileName));
  }
  const auto [length, failure] = file.Size();
  if (failure != 0) {
    throw EBookError(FileErrorText(failure, 0, fileName));
  }
  std::string bytes(static_cast<std::size_t>(length), '\0');
  if (TransferFailure failure = ReadExactly(file, bytes.data(), bytes.size())) {
    throw EBookError(FileErrorText(failure.cause, failure.message, fileName));
  }
  return bytes;
}

}  // namespace

int RunCheck(const TArguments& arguments) {
  const std::string fileName = BookFileName(arguments.Operands[0]);
  const TCheckReport report = CheckStoreFile(ReadBookFile(fileName));
  for (const std::string& problem : report.Problems) {
    Print(problem + '\n');
  }
  // After an early return of the check the counts are still their zero defaults, so only the
  // problems are printed.
  if (report.Counted) {
    Print("items: " + std::to_string(report.Items) + "\ndata bytes: " +
          std::to_string(report.DataBytes) + "\ndead bytes: " + std::to_string(report.DeadBytes) +
          "\nencoding: " + CodePageName(report.CodePage) + '\n');
  }
  // Dead bytes are not a problem and leave the status at 0.
  return report.Problems.empty() ? 0 : 1;
}

}  // namespace lumbrel
