#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"
#include "ui/testing/FakeServices.h"
#include "window/frmAddress.h"

namespace lumbrel {
// Failures show a record as its non-empty fields.
void PrintTo(const TAddressRecord& record, std::ostream* out);
}  // namespace lumbrel

namespace lumbrel::testing {

// What the shell would open from the window's menus, recorded.
struct RecordingDialogs : TAddressDialogs {
  std::vector<std::string> shown;
  void ShowAbout() override { shown.push_back("About"); }
  void ShowSetup() override { shown.push_back("Setup"); }
  void ShowNewAddressBook() override { shown.push_back("New"); }
  void ShowRename(const std::string& currentTitle) override {
    shown.push_back("Rename " + currentTitle);
  }
};

// A person as the tests write them: a name and a home telephone number, optionally more.
TAddressRecord Person(const std::string& name, const std::string& phone = {});

// A fresh hive and a folder of books for each test, and the address window driven as a person
// would drive it. The window is the second form, so closing it only hides it.
class AddressWindowTest : public ::testing::Test {
 protected:
  AddressWindowTest();
  ~AddressWindowTest() override;

  // The file of a book in the test's folder ("book2.rir" for slot 2).
  std::string BookPath(int slot) const;
  // Writes a book file holding records.
  void WriteBook(const std::string& file, const std::vector<TAddressRecord>& records);
  // Enters slot in the catalogue with title and file.
  void SetSlot(int slot, const std::string& title, const std::string& file);
  // Enters slots 2 to count, titled "Book 2"…, each with a book file holding names.
  void SetBooks(int count, const std::vector<std::vector<std::string>>& namesOfBooks);
  void SetValue(const std::string& name, const std::string& text);
  std::string ReadValue(const std::string& name);

  // The names in a book file that no store holds open.
  std::vector<std::string> NamesIn(const std::string& file);
  TAddressRecord RecordIn(const std::string& file, const std::string& name);

  TAddress& OpenWindow();
  // Closes the window's books by ending the program's forms, so their files are written.
  void EndProgram();

  std::vector<std::string> ListedNames() const;
  // Selects name in the list with the mouse.
  void Select(const std::string& name);
  // Types text into a field and releases a key there.
  static void Type(TCustomEdit& field, const std::string& text);

  // The test's books and hive; the stores' working files go to its work folder.
  ScopedTempFolder temp_{"window-"};
  const std::string folder_ = temp_.Path();
  FakeServices services_;
  FakeRealizer realizer_;
  TOptions options_;
  RecordingDialogs dialogs_;
  TAddress* window_ = nullptr;

 private:
  int book1Lock_ = -1;
};

}  // namespace lumbrel::testing
