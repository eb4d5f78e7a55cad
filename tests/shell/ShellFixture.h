#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/MainForm.h"
#include "shell/Program.h"
#include "tests/support/TempFolder.h"
#include "ui/testing/FakeServices.h"

namespace lumbrel::testing {

// The program's windows on a windowing system without windows, with a hive, a temporary folder
// and a data folder (book 1's) of the test's own. Book 1 is removed before and after each test
// (the tests of this folder never run side by side, as a portable copy beside the test program
// would be everyone's book 1).
class ShellTest : public ::testing::Test {
 protected:
  ShellTest();
  ~ShellTest() override;

  // Creates the windows in start order, as the program's start does.
  void Start(std::vector<std::string> arguments = {});
  // Destroys every window, as the program's end does (each store writes its book).
  void Stop();
  void Restart() {
    Stop();
    Start();
  }

  TMainForm& Main() { return *program_->MainForm(); }
  TAddress& Address() { return *program_->AddressWindow(); }

  // The value line of name in the hive file ("dword:00000001", "\"Work\""), or "" when missing.
  std::string HiveValue(const std::string& name) const;
  std::string HiveText() const;
  // Writes a hive holding the lines given (REGEDIT4 value lines) under the program's key.
  void WriteHive(const std::vector<std::string>& valueLines) const;

  // The newest form of class Form still alive, or nullptr.
  template <class Form>
  Form* Newest() const {
    for (int i = Application().ComponentCount() - 1; i >= 0; --i) {
      if (auto* form = dynamic_cast<Form*>(Application().Component(i))) {
        return form;
      }
    }
    return nullptr;
  }
  template <class Form>
  int Count() const {
    int count = 0;
    for (int i = 0; i < Application().ComponentCount(); ++i) {
      count += dynamic_cast<Form*>(Application().Component(i)) != nullptr ? 1 : 0;
    }
    return count;
  }

  // The test's hive and books; $TMPDIR points into it while the test runs.
  ScopedTempFolder temp_{"lumbrel-shell-"};
  const std::string folder_ = temp_.Path();
  std::string hive_;
  std::string book1_;
  FakeServices services_;
  FakeRealizer realizer_;
  std::unique_ptr<TProgram> program_;
};

}  // namespace lumbrel::testing
