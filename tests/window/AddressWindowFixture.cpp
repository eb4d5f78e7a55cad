/*
 * Sets up a private environment for each address window test and drives the window through
 * user-level actions. The constructor points the registry and data-folder variables at the test's
 * temporary folder, takes a file lock around book 1 and creates a first form. Tests then store
 * settings and books with the helpers and call OpenWindow, which reads them. The helpers reach
 * files and settings through short-lived stores and hives of their own, not through the window.
 * EndProgram destroys the forms, and the destructor runs it before giving up the lock.
 */
#include "tests/window/AddressWindowFixture.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/CodePage.h"
#include "platform/Collation.h"

namespace lumbrel {

void PrintTo(const TAddressRecord& record, std::ostream* out) {
  *out << "{";
  // Member points to a string member, so a field added to kAddressFields is printed without a
  // change here.
  for (const TAddressField& field : kAddressFields) {
    if (!(record.*field.Member).empty()) {
      *out << " " << field.Name << "=\"" << record.*field.Member << "\"";
    }
  }
  *out << " }";
}

}  // namespace lumbrel

namespace lumbrel::testing {

TAddressRecord Person(const std::string& name, const std::string& phone) {
  TAddressRecord record;
  record.Name = name;
  record.HomePhone = phone;
  return record;
}

AddressWindowTest::AddressWindowTest() {
  SetCollationLocale("en_US");
  SetLegacyCodePage(1252);
  setenv("LUMBREL_REGISTRY", (folder_ + "registry.reg").c_str(), 1);
  // Book 1 goes into the test's own data folder, unless a portable copy stands beside the
  // program, which every test process shares: one test at a time holds that place.
  setenv("XDG_DATA_HOME", folder_.c_str(), 1);
  book1Lock_ =
      open((ProgramFolder() + "Address.rir.lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
  // Blocks until the process holding the lock closes its descriptor. Only after that may book 1 be
  // removed, or a running test would lose its file. O_CLOEXEC above keeps a started program from
  // inheriting the descriptor and holding the lock longer.
  flock(book1Lock_, LOCK_EX);
  std::filesystem::remove(Book1File());
  Application().SetArguments({});
  Application().CreateForm<TForm>();  // stands for the main window
  options_.TerminateOnClose = true;
}

AddressWindowTest::~AddressWindowTest() {
  // The forms go while the lock is still held, since closing them can touch book 1. Closing the
  // descriptor comes last because it releases the lock.
  EndProgram();
  std::filesystem::remove(Book1File());
  close(book1Lock_);
}

std::string AddressWindowTest::BookPath(int slot) const {
  return folder_ + "book" + std::to_string(slot) + ".rir";
}

void AddressWindowTest::WriteBook(const std::string& file,
                                  const std::vector<TAddressRecord>& records) {
  TItemStore store(nullptr);
  store.SetFileName(file);
  for (const TAddressRecord& record : records) {
    std::vector<std::uint8_t> data = PackRecord(record, store.CodePage(), store.FileName());
    store.AddItem(data.data(), static_cast<int>(data.size()), record.Name);
  }
  store.SaveIndex();
  store.SetFileName("");
}

void AddressWindowTest::SetValue(const std::string& name, const std::string& text) {
  TRegFile hive(nullptr);
  hive.SetKey(kSettingsKey);
  hive.WriteValue(name, text);
}

std::string AddressWindowTest::ReadValue(const std::string& name) {
  TRegFile hive(nullptr);
  hive.SetKey(kSettingsKey);
  return hive.ReadValue(name, "").Text();
}

void AddressWindowTest::SetSlot(int slot, const std::string& title, const std::string& file) {
  SetValue(SlotTitleValue(slot), title);
  SetValue(SlotFileValue(slot), file);
}

void AddressWindowTest::SetBooks(int count,
                                 const std::vector<std::vector<std::string>>& namesOfBooks) {
  for (int slot = 2; slot <= count; ++slot) {
    SetSlot(slot, "Book " + std::to_string(slot), BookPath(slot));
  }
  for (int slot = 1; slot <= count; ++slot) {
    std::vector<TAddressRecord> records;
    // Slots count from 1 and the vector from 0, and the vector may be shorter than count.
    // SetBooks(2, {{}, {"Ann"}}) leaves book 1 empty and puts Ann in book 2; SetBooks(2, {})
    // writes two empty books.
    if (slot <= static_cast<int>(namesOfBooks.size())) {
      for (const std::string& name : namesOfBooks[slot - 1]) {
        records.push_back(Person(name, "tel " + name));
      }
    }
    WriteBook(slot == 1 ? Book1File() : BookPath(slot), records);
  }
}

std::vector<std::string> AddressWindowTest::NamesIn(const std::string& file) {
  TItemStore store(nullptr);
  store.SetFileName(file);
  TStringList names;
  store.FillKeyList(names);
  store.SetFileName("");
  return names.ToVector();
}

TAddressRecord AddressWindowTest::RecordIn(const std::string& file, const std::string& name) {
  TItemStore store(nullptr);
  store.SetFileName(file);
  TAddressRecord record;
  // A name that is not in the book gives a record with its fields empty, not a failure.
  if (store.FindKey(name)) {
    const std::vector<char> block = store.GetItem();
    record = UnpackRecord(block.data(), static_cast<int>(block.size()), store.CodePage());
  }
  store.SetFileName("");
  return record;
}

TAddress& AddressWindowTest::OpenWindow() {
  window_ = Application().CreateForm<TAddress>(options_, dialogs_);
  return *window_;
}

void AddressWindowTest::EndProgram() {
  Application().DestroyForms();
  RunPendingWork();
  window_ = nullptr;
}

std::vector<std::string> AddressWindowTest::ListedNames() const {
  return window_->KeyList->Items().ToVector();
}

void AddressWindowTest::Select(const std::string& name) {
  window_->KeyList->UserSelect(window_->KeyList->Items().IndexOf(name));
}

void AddressWindowTest::Type(TCustomEdit& field, const std::string& text) {
  // The text is in place before the key comes up, so a key-up handler sees the new text.
  field.UserSetText(text);
  field.UserKeyUp('A', 0);
}

}  // namespace lumbrel::testing
