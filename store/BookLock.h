#pragma once

#include <chrono>
#include <string>

#include "platform/Files.h"

namespace lumbrel {

// The lock file of a book: ".<name>.lock" beside the file the book's path ends at (through its
// symbolic links), so every path to one book shares one lock.
std::string BookLockName(const std::string& book);

// How long a writer waits for a book another writer is changing.
inline constexpr std::chrono::milliseconds kBookLockWait{5000};

// The exclusive lock every writer of a book holds from the moment it reads the book's time stamp
// until its new file is in place, so two writers never both pass the stamp check and one lose
// its change. The lock file is made private to its owner and never removed: removing it while
// held would let the next writer lock a new file beside a holder of the old one.
class TBookLock {
 public:
  TBookLock() = default;
  // Takes the lock on book, waiting up to wait; see Take.
  TBookLock(const std::string& book, std::chrono::milliseconds wait) { cause_ = Take(book, wait); }

  // Gives 0 once the lock is held; kAccessDenied when another writer held it all the time
  // waited, or when the lock file could not be made or opened for want of a right; or the
  // cause the lock file could not be made.
  int Take(const std::string& book, std::chrono::milliseconds wait);
  void Release() { file_.Close(); }
  bool Held() const { return file_.IsOpen(); }
  // What the constructor's Take gave.
  int Cause() const { return cause_; }
  // EStoreFileError for the book unless the lock is held: another writer kept it for all of
  // wait, or the lock file could not be made.
  void RaiseUnlessHeld(const std::string& book, std::chrono::milliseconds wait) const;

 private:
  TFile file_;
  int cause_ = 0;
  bool heldElsewhere_ = false;  // the refusal was another writer's, who held the lock
};

// Opens book for reading and writing without sharing, as a writer holds the old file while it
// replaces it, waiting up to wait while readers (which hold a book only for a moment) have it
// open. A book that cannot be written is refused at once. Gives 0 or the failure cause.
int OpenPastReaders(TFile& file, const std::string& book, std::chrono::milliseconds wait);

}  // namespace lumbrel
