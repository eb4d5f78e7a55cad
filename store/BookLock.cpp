#include "store/BookLock.h"

#include <thread>

#include "platform/ReplaceFile.h"
#include "store/StoreErrors.h"

namespace lumbrel {
namespace {

// How often a waiting writer tries the lock again.
constexpr std::chrono::milliseconds kRetryInterval{20};

}  // namespace

// ReplacePrefix keeps the name short enough for six more characters, so "lock" always fits, and
// a replace's temporaries (six characters after the prefix) never take the lock's name.
std::string BookLockName(const std::string& book) {
  const std::string file = ResolveLinks(ExpandFileName(book));
  return FolderOf(file) + ReplacePrefix(file) + "lock";
}

int TBookLock::Take(const std::string& book, std::chrono::milliseconds wait) {
  const std::string name = BookLockName(book);
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    const int cause = file_.Open(name, OpenMode::kTryLock);
    // A lock file that could not be made at all is no lock held elsewhere: no use waiting.
    if (cause != kAccessDenied || !FileSystem().Exists(name) ||
        std::chrono::steady_clock::now() >= deadline) {
      return cause;
    }
    std::this_thread::sleep_for(kRetryInterval);
  }
}

int OpenPastReaders(TFile& file, const std::string& book, std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    const int cause = file.Open(book, OpenMode::kReadWrite);
    if (cause != kAccessDenied || !FileSystem().CanWrite(book) ||
        std::chrono::steady_clock::now() >= deadline) {
      return cause;
    }
    std::this_thread::sleep_for(kRetryInterval);
  }
}

void TBookLock::RaiseUnlessHeld(const std::string& book, std::chrono::milliseconds wait) const {
  if (Held()) {
    return;
  }
  std::string text = FileErrorText(cause_, 0, book);
  if (cause_ == kAccessDenied) {
    text += ": another program kept its lock " + BookLockName(book) + " for " +
            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(wait).count()) +
            " seconds";
  }
  throw EStoreFileError(FileErrorMessage(cause_), text);
}

}  // namespace lumbrel
