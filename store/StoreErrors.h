#pragma once

#include <string>

#include "platform/Exception.h"

namespace lumbrel {

// The store's numbered messages. Texts with %s are formatted with the store's file name, except
// kUnidentifiedProblem, which takes the failure cause.
enum StoreMessage : int {
  kFileNotFound = 1,
  kNotAStoreFile = 2,
  kDriveNotReady = 3,
  kMarkedReadOnly = 4,
  kNoFileHandles = 5,
  kFileInUse = 6,
  kDriveIsFull = 7,
  kUnidentifiedProblem = 8,
  kIndexOutOfMemory = 9,
  kCannotCopy = 10,
  kCannotExtend = 11,
  kDuplicateKeys = 12,
  kSortedInsert = 13,
  kListIndexOutOfBounds = 14,
  kNoTemporaryFile = 15,
  kStoreFileFilter = 16,  // not a message: the file-dialog filter for store files
  kEmptyKey = 17,
  kHardLinked = 18,
  kCharacterRefused = 19,
  kLastMessage = kCharacterRefused,
};

// The text of message number, with %s replaced by argument.
std::string StoreMessageText(int number, const std::string& argument = {});

// Why text cannot go into a book kept in a legacy code page: the character, the book, its code
// page and how to convert the book.
std::string CharacterRefusedText(const std::string& character, const std::string& fileName,
                                 int codePage);

// The message for a failure on a file: cause is the failure cause, or 0 when there is none and
// number is the message.
int FileErrorMessage(int cause, int number = 0);
// That message's text about fileName (an unidentified problem names the cause instead).
std::string FileErrorText(int cause, int number, const std::string& fileName);

// Errors of the item store, each carrying its message number.
class EStoreError : public Exception {
 public:
  EStoreError(int number, std::string message) : Exception(std::move(message)), number_(number) {}
  int Number() const { return number_; }

 private:
  int number_;
};

class EStoreFileError : public EStoreError {
 public:
  using EStoreError::EStoreError;
};

class EStoreIndexError : public EStoreError {
 public:
  using EStoreError::EStoreError;
};

// Raised by the key index list; its messages take no argument.
class EStoreListError : public EStoreError {
 public:
  explicit EStoreListError(int number) : EStoreError(number, StoreMessageText(number)) {}
};

}  // namespace lumbrel
