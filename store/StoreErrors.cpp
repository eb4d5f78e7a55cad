/*
 * Turns failure causes and message numbers into the texts that the store's exceptions carry.
 * FileErrorMessage picks the number for a cause; FileErrorText then looks up that number's
 * template, fills in the file name or the cause, and for less common causes adds the system's own
 * wording. StoreMessageText and CharacterRefusedText fill templates from the same table directly.
 */
#include "store/StoreErrors.h"

#include <cerrno>
#include <string_view>

#include "platform/CodePage.h"
#include "platform/Files.h"

namespace lumbrel {
namespace {

// Indexed by StoreMessage, so the order must match the enum; entry 0 keeps message 1 at index 1.
const char* const kTexts[] = {
    "",
    "Could not find the file %s",
    "The file %s is not a valid RIR file",
    "The drive you are trying to access is not ready",
    "%s is marked as read-only",
    "No more file handles are available",
    "The file %s seems to be in use by another program",
    "The drive is full",
    "Unidentified problem -  %s",
    "Not enough memory to extend the index to %s",
    "Unable to copy %s",
    "Unable to extend the file %s",
    "Duplicate keys are not allowed",
    "Cannot insert into a sorted list",
    "The list index is out of bounds",
    "Could not create a necessary temporary file",
    "RIR files (*.RIR)|*.RIR|Zir Files (*.*)|*.*",
    "An item's key cannot be empty or contain a zero byte",
    "The file %s has other names (hard links); open a copy of it instead",
    ("The character \"%s\" cannot be stored in the book %s, which keeps its text in %s as the old "
     "program wrote it. To store any character, convert the book to UTF-8: lumbrel-book convert "
     "\"%s\" --to utf-8"),
};

// text with each %s replaced by the next of arguments.
std::string Formatted(std::string text, std::initializer_list<std::string> arguments) {
  // The search resumes after each inserted argument, so a file named "a%s.RIR" keeps its "%s" and
  // does not take the next argument.
  std::size_t from = 0;
  for (const std::string& argument : arguments) {
    std::size_t slot = text.find("%s", from);
    if (slot == std::string::npos) {
      break;
    }
    text.replace(slot, 2, argument);
    from = slot + argument.size();
  }
  return text;
}

}  // namespace

std::string StoreMessageText(int number, const std::string& argument) {
  // A number outside 1 to kLastMessage gives an empty text.
  return Formatted((number > 0 && number <= kLastMessage) ? kTexts[number] : "", {argument});
}

std::string CharacterRefusedText(const std::string& character, const std::string& fileName,
                                 int codePage) {
  return Formatted(kTexts[kCharacterRefused],
                   {character, fileName, CodePageName(codePage), fileName});
}

int FileErrorMessage(int cause, int number) {
  switch (cause) {
    case 0:
      // Passed on unchecked, and FileErrorText indexes kTexts with it, so it must lie in 0 to
      // kLastMessage.
      return number;
    case kNotFound:
      return kFileNotFound;
    case kPathNotFound:
      return kDriveNotReady;
    case kTooManyOpenFiles:
      return kNoFileHandles;
    case kAccessDenied:
      return kFileInUse;
    case kDriveFull:
      return kDriveIsFull;
    // Causes of their own, each with the nearest message; the system's text follows it.
    case kDeviceError:
      return kDriveNotReady;
    case EXDEV:
      return kCannotCopy;
    case ENAMETOOLONG:
      return kFileNotFound;
    case EISDIR:
      return kNotAStoreFile;
    default:
      return kUnidentifiedProblem;
  }
}

std::string FileErrorText(int cause, int number, const std::string& fileName) {
  const int message = FileErrorMessage(cause, number);
  // A template without "%s", such as kDriveNotReady, counts as not named, and its argument is
  // simply dropped.
  const bool named = message != kUnidentifiedProblem &&
                     std::string_view(kTexts[message]).find("%s") != std::string_view::npos;
  // Shown as the program has always shown it: "Unidentified problem -  -22".
  std::string text = StoreMessageText(message, named ? fileName : '-' + std::to_string(cause));
  switch (cause) {
    case 0:
    case kNotFound:
    case kPathNotFound:
    case kTooManyOpenFiles:
    case kAccessDenied:
    case kDriveFull:
      return text;
    default:
      // The file name is added just where the template did not give it: EXDEV already names it in
      // "Unable to copy", while an unidentified problem shows it after the system's text.
      return text + " (" + FailureText(cause) + (named ? "" : ": " + fileName) + ")";
  }
}

}  // namespace lumbrel
