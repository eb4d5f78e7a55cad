#pragma once

#include <string>

#include "window/frmAddress.h"

namespace lumbrel {

class TMainForm;

// The program's windows, created in their start order, and the dialogs the address window
// opens from its menus. Must outlive the forms: the program's end destroys them first.
class TProgram : public TAddressDialogs {
 public:
  // Creates every window hidden, in start order; the main window comes first and the address
  // window shows itself unless told to start with the icon only.
  void CreateWindows();

  TMainForm* MainForm() const { return mainForm_; }
  TAddress* AddressWindow() const { return address_; }

  void ShowAbout() override;
  void ShowSetup() override;
  void ShowNewAddressBook() override;
  void ShowRename(const std::string& currentTitle) override;

 private:
  TMainForm* mainForm_ = nullptr;
  TAddress* address_ = nullptr;
};

}  // namespace lumbrel
