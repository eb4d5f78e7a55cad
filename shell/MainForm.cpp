/*
 * Sets up a main window that is kept out of sight, with the program worked from a tray icon and
 * its popup menu. The constructor makes the parts and ties their events to the handlers;
 * FormCreate later hides the window and reads the settings. A click on the icon and the Address
 * Book item take the same path to the address window, and a right click opens the menu.
 */
#include "shell/MainForm.h"

#include "shell/about.h"
#include "ui/Services.h"

namespace lumbrel {

TMainForm::TMainForm(TComponent* owner) : TForm(owner) {
  SetName("MainForm");
  SetCaption("Lumbrel");

  // Made before the AddMenuItem calls, which add to it; their order is the order of the items.
  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->SetName("PopupMenu1");
  About1 = AddMenuItem("About1", "About");
  Help1 = AddMenuItem("Help1", "Help");
  N2 = AddMenuItem("N2", "-");
  AddressBook1 = AddMenuItem("AddressBook1", "Address Book");
  N1 = AddMenuItem("N1", "-");
  QuitAddress1 = AddMenuItem("QuitAddress1", "Quit Address");
  // The handlers capture this form, so they must not be called once it is gone.
  About1->OnClick = [this](TObject* sender) { About1Click(sender); };
  Help1->OnClick = [this](TObject* sender) { Help1Click(sender); };
  AddressBook1->OnClick = [this](TObject* sender) { AddressBook1Click(sender); };
  QuitAddress1->OnClick = [this](TObject* sender) { QuitAddress1Click(sender); };

  RegFile1 = new TRegFile(this);
  RegFile1->SetName("RegFile1");
  // The key is set here because FormCreate hands RegFile1 to ReadSettings without setting one.
  RegFile1->SetKey(kSettingsKey);

  // The icon goes into the notification area as the window's parts are made.
  TrayIcon1 = new TTrayIcon(this);
  TrayIcon1->SetName("TrayIcon1");
  TrayIcon1->SetIcon("lumbrel");
  TrayIcon1->SetToolTip("Razud Ivudevu Vodu");
  TrayIcon1->OnClick = [this](TObject* sender) { TrayIcon1Click(sender); };
  TrayIcon1->OnRightClick = [this](TObject* sender, TMouseButton button, TShiftState shift, int x,
                                   int y) { TrayIcon1RightClick(sender, button, shift, x, y); };
  // Activated last, when the icon, tip and both click handlers are in place, so no click can find
  // a handler missing.
  TrayIcon1->SetActive(true);

  OnCreate = [this](TObject* sender) { FormCreate(sender); };
}

TMenuItem* TMainForm::AddMenuItem(const char* name, const char* caption) {
  auto* item = new TMenuItem(this);
  item->SetName(name);
  item->SetCaption(caption);
  PopupMenu1->Add(item);
  return item;
}

void TMainForm::FormCreate(TObject*) {
  // Far to the left of the usual screen area, so the window is not seen between being shown and
  // the posted Hide.
  SetLeft(-5000);
  // Hidden from the loop, after the loop's start has shown the main window.
  Application().Post([this] { Hide(); });
  ReadSettings(*RegFile1, Options);
}

void TMainForm::TrayIcon1Click(TObject*) {
  // Until there is an address window, a click does nothing.
  if (addressWindow_ != nullptr) {
    addressWindow_->Show();
    addressWindow_->BringToFront();
  }
}

void TMainForm::TrayIcon1RightClick(TObject*, TMouseButton, TShiftState, int X, int Y) {
  PopupMenu1->Popup(X, Y);
}

void TMainForm::About1Click(TObject*) {
  ShowAboutWindow();
}

void TMainForm::Help1Click(TObject*) {
  // Without a help service the menu item does nothing.
  if (Services().Help != nullptr) {
    Services().Help->ShowHelp(Application().HelpFile(), 0);
  }
}

void TMainForm::AddressBook1Click(TObject* Sender) {
  TrayIcon1Click(Sender);
}

void TMainForm::QuitAddress1Click(TObject*) {
  // Quitting goes through the form's own closing rather than stopping the loop from here.
  Close();
}

}  // namespace lumbrel
