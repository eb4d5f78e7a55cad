#pragma once

#include "address/RegFiles.h"
#include "address/Settings.h"
#include "ui/Forms.h"
#include "ui/Menus.h"
#include "ui/TrayIcon.h"

namespace lumbrel {

// The main window: never seen, it owns the notification-area icon with its menu and the
// options the other windows consult. Closing it ends the program.
class TMainForm : public TForm {
 public:
  explicit TMainForm(TComponent* owner);

  TTrayIcon* TrayIcon1;
  TPopupMenu* PopupMenu1;
  TMenuItem* About1;
  TMenuItem* Help1;
  TMenuItem* N2;
  TMenuItem* AddressBook1;
  TMenuItem* N1;
  TMenuItem* QuitAddress1;
  TRegFile* RegFile1;

  // StartMinimised, HideCombo, TerminateOnClose, UseEMail, UseWeb; all off until read.
  TOptions Options;

  // The window that the icon and "Address Book" show; set once it exists.
  void SetAddressWindow(TForm* address) { addressWindow_ = address; }

  void FormCreate(TObject* Sender);
  void TrayIcon1Click(TObject* Sender);
  void TrayIcon1RightClick(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void About1Click(TObject* Sender);
  void Help1Click(TObject* Sender);
  void AddressBook1Click(TObject* Sender);
  void QuitAddress1Click(TObject* Sender);

 private:
  TMenuItem* AddMenuItem(const char* name, const char* caption);
  TForm* addressWindow_ = nullptr;
};

}  // namespace lumbrel
