#include "store/BookLock.h"

#include <thread>

#include "platform/ReplaceFile.h"
#include "store/StoreErrors.h"

namespace lumbrel {
namespace {

// How often a waiting writer tries again.
constexpr std::chrono::milliseconds kRetryInterval{20};

// Runs open until it gives anything but access denied, until waiting is no use (stillHeld says
// the refusal is not a holder's that will go away), or until wait has passed; gives its cause.
template <typename Open, typename StillHeld>
int RetryWhileHeld(std::chrono::milliseconds wait, Open open, StillHeld stillHeld) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    const int cause = open();
    if (cause != kAccessDenied || !stillHeld() || std::chrono::steady_clock::now() >= deadline) {
      return cause;
    }
    std::this_thread::sleep_for(kRetryInterval);
  }
}

}  // namespace

// ReplacePrefix keeps the name short enough for six more characters, so "lock" always fits, and
// a replace's temporaries (six characters after the prefix) never take the lock's name.
std::string BookLockName(const std::string& book) {
  const std::string file = ResolveLinks(ExpandFileName(book));
  return FolderOf(file) + ReplacePrefix(file) + "lock";
}

int TBookLock::Take(const std::string& book, std::chrono::milliseconds wait) {
  const std::string name = BookLockName(book);
  // A lock file that could not be made or opened at all (a folder or file this user may not
  // write, a read-only disk) is no lock held elsewhere: no use waiting.
  auto heldElsewhere = [&] { return FileSystem().Exists(name) && FileSystem().CanWrite(name); };
  const int cause = RetryWhileHeld(
      wait, [&] { return file_.Open(name, OpenMode::kTryLock); }, heldElsewhere);
  heldElsewhere_ = cause == kAccessDenied && heldElsewhere();
  return cause;
}

int OpenPastReaders(TFile& file, const std::string& book, std::chrono::milliseconds wait) {
  // A book that cannot be written stays refused however long one waits.
  return RetryWhileHeld(
      wait, [&] { return file.Open(book, OpenMode::kReadWrite); },
      [&] { return FileSystem().CanWrite(book); });
}

void TBookLock::RaiseUnlessHeld(const std::string& book, std::chrono::milliseconds wait) const {
  if (Held()) {
    return;
  }
  std::string text = FileErrorText(cause_, 0, book);
  if (heldElsewhere_) {
    text += ": another program kept its lock " + BookLockName(book) + " for " +
            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(wait).count()) +
            " seconds";
  } else if (cause_ == kAccessDenied) {
    text += ": its lock " + BookLockName(book) +
            " cannot be made or opened (no right to write there, or a read-only disk)";
  }
  throw EStoreFileError(FileErrorMessage(cause_), text);
}

}  // namespace lumbrel
