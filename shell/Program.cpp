#include "shell/Program.h"

#include "address/RegFiles.h"
#include "address/Settings.h"
#include "shell/MainForm.h"
#include "shell/NewAddress.h"
#include "shell/Options.h"
#include "shell/about.h"
#include "shell/rename.h"
#include "telephony/Callform.h"
#include "telephony/LineProviders.h"
#include "telephony/MonForm.h"
#include "telephony/callstatus.h"
#include "ui/Services.h"

namespace lumbrel {

namespace {

// The modem is the serial device the settings name; no value (or unreadable settings, which
// the main window reports) means no line device.
std::string ModemDevice() {
  TRegFile settings;
  settings.SetKey(kSettingsKey);
  try {
    return settings.ReadValue("ModemDevice", TVariant(std::string())).Text();
  } catch (const ERegFileError&) {
    return {};
  }
}

}  // namespace

void TProgram::CreateWindows() {
  // Line devices are listed when the first window opens its line.
  SetModemDeviceSource(ModemDevice);
  mainForm_ = Application().CreateForm<TMainForm>();
  Application().CreateForm<TfrmAbout>();
  Application().CreateForm<TfrmTAPICall>();
  Application().CreateForm<TfrmCallStatus>();
  address_ = Application().CreateForm<TAddress>(mainForm_->Options, *this);
  mainForm_->SetAddressWindow(address_);
  Application().CreateForm<TfrmTAPIMon>();
  Application().CreateForm<TfrmNewAddress>(*address_);
  Application().CreateForm<TfrmSetup>(mainForm_->Options, *address_);
  Application().CreateForm<TfrmRename>(*address_);
  // Without a notification area there is no icon to click: the window is the way in.
  if (Services().ShellUi != nullptr && !Services().ShellUi->NotificationAreaAvailable()) {
    // Nothing could show a hidden window again, so "Close" and the close box end the program
    // this time.
    mainForm_->Options.TerminateOnClose = true;
    address_->OnClose = [hides = address_->OnClose](TObject* sender, TCloseAction& action) {
      hides(sender, action);
      Application().Terminate();
    };
    address_->Show();
    Application().Post([] {
      ShowMessage(
          "This desktop has no notification area, so Lumbrel cannot show its icon beside the "
          "clock. The address window stays open instead; use Close to end Lumbrel.");
    });
  }
}

void TProgram::ShowAbout() {
  ShowAboutWindow();
}

void TProgram::ShowSetup() {
  auto* setup = new TfrmSetup(&Application(), mainForm_->Options, *address_);
  Application().Adopt(setup);
  setup->ShowModal();
}

void TProgram::ShowNewAddressBook() {
  auto* newAddress = new TfrmNewAddress(&Application(), *address_);
  Application().Adopt(newAddress);
  newAddress->CentreOver(*address_);
  newAddress->Show();
}

void TProgram::ShowRename(const std::string& currentTitle) {
  auto* rename = new TfrmRename(&Application(), *address_);
  Application().Adopt(rename);
  rename->Label1->SetCaption(currentTitle);
  rename->CentreOver(*address_);
  rename->Show();
}

}  // namespace lumbrel
