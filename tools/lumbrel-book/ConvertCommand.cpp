#include <algorithm>
#include <cctype>
#include <string>

#include "Book.h"
#include "Commands.h"
#include "ToolErrors.h"
#include "ToolOutput.h"
#include "platform/ReplaceFile.h"
#include "store/BookLock.h"
#include "store/Transfer.h"

namespace lumbrel {
namespace {

// A book in the temporary folder that no one else knows of, removed when the object goes.
struct TScratchBook {
  std::string reserved;  // the unique temporary name that keeps the book's name free
  std::string name;
  TScratchBook() {
    FileResult<std::string> made = FileSystem().MakeTempName("lumbrel-convert.");
    if (made.cause != 0) {
      throw EBookError(StoreMessageText(kNoTemporaryFile));
    }
    reserved = made.value;
    name = reserved + ".rir";
  }
  ~TScratchBook() {
    FileSystem().Remove(name);
    FileSystem().Remove(BookLockName(name));
    FileSystem().Remove(reserved);
  }
};

// Puts the bytes of the file from into to; the failure cause, or 0.
int CopyFile(const std::string& from, TFile& to) {
  TFile source;
  if (int cause = source.Open(from, OpenMode::kRead)) {
    return cause;
  }
  const FileResult<long long> length = source.Size();
  if (length.cause != 0) {
    return length.cause;
  }
  TransferBuffer buffer = AllocTransferBuffer(length.value);
  const TransferFailure failure = CopyBytes(source, to, length.value, buffer);
  return failure.cause != 0 ? failure.cause : (failure ? EIO : 0);
}

}  // namespace

// The people are read from the legacy book and added to a new book, which a new store keeps in
// UTF-8; the new file then replaces the book whole, so the book is either the old one or the
// new one.
int RunConvert(const TArguments& arguments) {
  std::string to = arguments.Value("to");
  std::transform(to.begin(), to.end(), to.begin(), [](unsigned char c) { return std::tolower(c); });
  if (to != "utf-8" && to != "utf8") {
    throw EUsageError(to.empty() ? "--to utf-8 is missing" : "cannot convert to " + to, "convert");
  }
  const std::string fileName = BookFileName(arguments.Operands[0]);
  // Held from the reading to the replace: another writer finishes first, and none changes the
  // book while it is converted, which would lose that change.
  TBookLock lock(fileName, kBookLockWait);
  lock.RaiseUnlessHeld(fileName, kBookLockWait);
  TBook legacy(fileName, TBookAccess::kRead);
  if (legacy.CodePage() == kUtf8CodePage) {
    Print(fileName + " is in UTF-8 already\n");
    return 0;
  }
  if (!FileSystem().CanWrite(fileName)) {
    throw EBookError(FileErrorText(kAccessDenied, 0, fileName));
  }
  TScratchBook scratch;
  std::size_t people = 0;
  {
    TBook book(scratch.name, TBookAccess::kCreate);
    legacy.ForEachKey("", [&](std::string_view key) {
      const std::string name(key);
      legacy.Select(name);
      book.Add(legacy.Record(), name);
      ++people;
    });
    book.Commit();
  }
  const ReplaceResult replaced =
      ReplaceFile(fileName, [&](TFile& file) { return CopyFile(scratch.name, file); });
  if (replaced.cause != 0 && replaced.failed != ReplaceStep::kFolderSync) {
    throw EBookError(FileErrorText(replaced.cause, 0, fileName));
  }
  Print(fileName + ": " + std::to_string(people) + " people converted from " +
        CodePageName(legacy.CodePage()) + " to UTF-8\n");
  return 0;
}

}  // namespace lumbrel
