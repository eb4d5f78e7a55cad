/*
 * Loads the start options and the list of books through the TRegFile the caller passes, keeping no
 * state between calls. Slot 1 is special: its title and file have built-in values, while slots 2
 * to 5 count only when titled. Titles and files are tied by slot number: LoadCatalogue returns
 * slots with their titles, and ReadSlotFile turns a slot into its file.
 */
#include "address/Settings.h"

#include "address/UserFolders.h"
#include "platform/Files.h"

namespace lumbrel {
namespace {

constexpr char kBook1FileName[] = "Address.rir";

double NumberOf(const TVariant& value) {
  return value.Number().value_or(0);
}

}  // namespace

void ReadSettings(TRegFile& regFile, TOptions& options) {
  if (regFile.KeyExists("")) {
    // Text() gives "" for empty and null values too, so those are replaced as well.
    if (regFile.ReadValue(SlotTitleValue(1), "").Text().empty()) {
      regFile.WriteValue(SlotTitleValue(1), kBook1Title);
    }
    if (regFile.ReadValue(SlotFileValue(1), "").Text().empty()) {
      regFile.WriteValue(SlotFileValue(1), kBook1FileName);
    }
    options.StartMinimised = NumberOf(regFile.ReadValue("StartMinimised", 0)) != 0;
    options.HideCombo = NumberOf(regFile.ReadValue("HideCombo", 0)) != 0;
    options.TerminateOnClose = NumberOf(regFile.ReadValue("TerminateOnClose", 1)) != 0;
  } else {
    // All three writes come before the first assignment, so one that raises leaves options
    // untouched.
    regFile.WriteValue("StartMinimised", 0);
    regFile.WriteValue("HideCombo", 0);
    regFile.WriteValue("TerminateOnClose", 1);
    options.StartMinimised = false;
    options.HideCombo = false;
    options.TerminateOnClose = true;
  }
  // Nothing here sets 0: a stored 2 leaves the field as the caller passed it.
  if (NumberOf(regFile.ReadValue("UseEMail", 0)) == 1) {
    options.UseEMail = 1;
  }
  if (NumberOf(regFile.ReadValue("UseWeb", 0)) == 1) {
    options.UseWeb = 1;
  }
}

std::string SlotTitleValue(int slot) {
  return "AddressBook" + std::to_string(slot) + "Title";
}

std::string SlotFileValue(int slot) {
  return "AddressBook" + std::to_string(slot) + "File";
}

TCatalogue LoadCatalogue(TRegFile& regFile) {
  TCatalogue catalogue;
  std::string title = regFile.ReadValue(SlotTitleValue(1), "").Text();
  if (title.empty()) {
    title = regFile.ReadValue(SlotTitleValue(1), kBook1Title).Text();
  }
  // Added without a test, so Books is never empty and the initial Selected of 0 is a valid index.
  catalogue.Books.push_back(TBookEntry{1, title});
  for (int slot = 2; slot <= kBookSlots; ++slot) {
    title = regFile.ReadValue(SlotTitleValue(slot), "").Text();
    if (!title.empty()) {
      catalogue.Books.push_back(TBookEntry{slot, title});
    }
  }
  std::string defaultName = regFile.ReadValue("DefaultName", "").Text();
  if (!defaultName.empty()) {
    for (std::size_t i = 0; i < catalogue.Books.size(); ++i) {
      if (catalogue.Books[i].Title == defaultName) {
        // A position in Books, not a slot: with slots 1, 3 and 4 in use, a match on slot 4 stores
        // 2.
        catalogue.Selected = static_cast<int>(i);
      }
    }
  }
  return catalogue;
}

std::string ReadSlotFile(TRegFile& regFile, int slot) {
  return regFile.ReadValue(SlotFileValue(slot), "").Text();
}

std::string Book1File(const std::string& programFolder) {
  if (FileSystem().Exists(programFolder + kBook1FileName)) {
    return programFolder + kBook1FileName;
  }
  std::string folder = LumbrelUserFolder("XDG_DATA_HOME", ".local/share");
  // A folder that cannot be made shows when the book is opened.
  FileSystem().CreateFolders(folder);
  return folder + kBook1FileName;
}

std::string Book1File() {
  return Book1File(ProgramFolder());
}

// Replaces whatever slot 1 held, including the bare file name ReadSettings may have written.
void WriteBook1File(TRegFile& regFile) {
  regFile.WriteValue(SlotFileValue(1), Book1File());
}

}  // namespace lumbrel
