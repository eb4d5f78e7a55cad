/*
 * Edits the stored settings on two pages and applies them when Save Changes is clicked. Showing
 * the form loads the controls; a change to one of them enables the save button, and saving writes
 * the values back, sets the start at login and disables the button again. Three options go
 * straight into the TOptions shared with the main window, while the e-mail and web ones reach the
 * address window through its Apply calls. Closing without saving drops the edits, since nothing is
 * written before the save click.
 */
#include "shell/Options.h"

#include "platform/Files.h"
#include "shell/Autostart.h"
#include "telephony/ModemDevices.h"
#include "window/frmAddress.h"

namespace lumbrel {

TfrmSetup::TfrmSetup(TComponent* owner, TOptions& options, TAddress& address)
    : TForm(owner), options_(options), address_(address) {
  SetName("frmSetup");
  SetCaption("Setup & Options");
  SetClientSize(516, 239);
  SetBorderStyle(TFormBorderStyle::bsSingle);
  SetPosition(TPosition::poScreenCenter);

  Bevel1 = new TBevel(this);
  Bevel1->SetName("Bevel1");
  Bevel1->SetParent(this);
  Bevel1->SetBounds(0, 0, 516, 50);
  Bevel1->SetStyle(TBevelCut::bvRaised);

  ExplorerButton2 = new TExplorerButton(this);
  ExplorerButton2->SetName("ExplorerButton2");
  ExplorerButton2->SetParent(this);
  ExplorerButton2->SetBounds(0, 0, 82, 49);
  ExplorerButton2->SetCaption("Save Changes");
  ExplorerButton2->SetHint("Save Setup Changes");
  ExplorerButton2->SetShowHint(true);
  ExplorerButton2->SetGlyph("accept");
  // Disabled until a box or the modem choice is changed, so there is nothing to save on a freshly
  // built form.
  ExplorerButton2->SetEnabled(false);
  ExplorerButton2->OnClick = [this](TObject* sender) { ExplorerButton2Click(sender); };

  ExplorerButton1 = new TExplorerButton(this);
  ExplorerButton1->SetName("ExplorerButton1");
  ExplorerButton1->SetParent(this);
  ExplorerButton1->SetBounds(455, 0, 61, 49);
  ExplorerButton1->SetCaption("Close");
  ExplorerButton1->SetHint("Close Setup");
  ExplorerButton1->SetShowHint(true);
  ExplorerButton1->SetGlyph("close");
  ExplorerButton1->OnClick = [this](TObject* sender) { ExplorerButton1Click(sender); };

  PageControl1 = new TPageControl(this);
  PageControl1->SetName("PageControl1");
  PageControl1->SetParent(this);
  PageControl1->SetBounds(0, 50, 516, 189);

  TabSheet1 = new TTabSheet(this, *PageControl1);
  TabSheet1->SetName("TabSheet1");
  TabSheet1->SetCaption("General Configuration");

  // Top to bottom on the page; the names do not follow that order.
  CheckBox1 =
      AddCheckBox(TabSheet1, "CheckBox1", 40, 225, 17, "Start Up Minimised on Notification Area.");
  CheckBox3 =
      AddCheckBox(TabSheet1, "CheckBox3", 62, 233, 17, "Hide the address book selector combobox.");
  CheckBox4 =
      AddCheckBox(TabSheet1, "CheckBox4", 81, 289, 25, "Close Program on closing address book.");
  CheckBox2 = AddCheckBox(TabSheet1, "CheckBox2", 106, 241, 17, "Use E-Mail Facility");
  CheckBox5 = AddCheckBox(TabSheet1, "CheckBox5", 127, 249, 17, "Use WWW facility");

  // The modem and the start at login, saved with the same button.
  TabSheet2 = new TTabSheet(this, *PageControl1);
  TabSheet2->SetName("TabSheet2");
  TabSheet2->SetCaption("Telephone");

  Label1 = new TLabel(this);
  Label1->SetName("Label1");
  Label1->SetParent(TabSheet2);
  Label1->SetBounds(40, 44, 84, 13);
  Label1->SetCaption("Modem device");

  ComboBox1 = new TComboBox(this);
  ComboBox1->SetName("ComboBox1");
  ComboBox1->SetParent(TabSheet2);
  ComboBox1->SetBounds(136, 40, 329, 21);
  ComboBox1->SetTabStop(true);
  ComboBox1->OnChange = [this](TObject*) { ExplorerButton2->SetEnabled(true); };
  Label1->SetFocusControl(ComboBox1);

  CheckBox6 = AddCheckBox(TabSheet2, "CheckBox6", 80, 289, 17, "Start Lumbrel when I log in");

  RegFile1 = new TRegFile(this);
  RegFile1->SetName("RegFile1");
  // The same key that ModemDevice in shell/Program.cpp reads, so the modem saved here is the one
  // found there.
  RegFile1->SetKey(kSettingsKey);

  // Escape closes the dialog and Ctrl+S saves, whichever box has the focus.
  SetKeyPreview(true);
  shortCuts_.Add({{'S', ssCtrl}}, ExplorerButton2, [this] { ExplorerButton2->UserClick(); });
  shortCuts_.Add({{VK_ESCAPE}}, ExplorerButton1, [this] { ExplorerButton1->UserClick(); });
  OnKeyDown = [this](TObject*, std::uint16_t& key, TShiftState shift) {
    shortCuts_.KeyDown(key, shift);
  };
  OnKeyUp = [this](TObject*, std::uint16_t& key, TShiftState) { shortCuts_.KeyUp(key); };

  OnShow = [this](TObject* sender) { FormShow(sender); };
  OnClose = [this](TObject* sender, TCloseAction& action) { FormClose(sender, action); };
}

// Builds a box at the left edge of 40 that the boxes share, and ties both mouse release and click
// to the save button, so a box made here needs no wiring of its own. The form is its owner; page
// is the parent it is shown on.
TCheckBox* TfrmSetup::AddCheckBox(TTabSheet* page, const char* name, int top, int width, int height,
                                  const char* caption) {
  auto* box = new TCheckBox(this);
  box->SetName(name);
  box->SetParent(page);
  box->SetBounds(40, top, width, height);
  box->SetCaption(caption);
  box->OnMouseUp = [this](TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
    CheckBox1MouseUp(sender, button, shift, x, y);
  };
  box->OnClick = [this](TObject* sender) { CheckBoxClick(sender); };
  return box;
}

void TfrmSetup::ReadRegDetails() {
  // Turns a stored value into yes or no, with missing used when the value is absent. A number
  // other than 0 is yes; a value that is not a number counts as 0, so it gives no even where the
  // default is yes. With TerminateOnClose absent, the default 1 ticks the box; stored as 0, it
  // leaves the box empty.
  auto stored = [this](const char* name, int missing) {
    return RegFile1->ReadValue(name, TVariant(missing)).Number().value_or(0) != 0;
  };
  CheckBox1->SetChecked(stored("StartMinimised", 0));
  CheckBox3->SetChecked(stored("HideCombo", 0));
  CheckBox4->SetChecked(stored("TerminateOnClose", 1));
  CheckBox2->SetChecked(stored("UseEMail", 1));
  CheckBox5->SetChecked(stored("UseWeb", 1));
  // Emptied first because this runs on each show, and AddStrings would otherwise add the devices
  // to those already listed.
  ComboBox1->Items().Clear();
  ComboBox1->Items().AddStrings(ModemDevices());
  // The stored name goes in as text, with no check here that it is among the devices just listed.
  ComboBox1->SetText(RegFile1->ReadValue("ModemDevice", TVariant(std::string())).Text());
  CheckBox6->SetChecked(AutostartEnabled());
}

void TfrmSetup::WriteRegDetails() {
  // The value names have to match those in ReadRegDetails, or a saved choice would come back as
  // its default.
  RegFile1->WriteValue("StartMinimised", TVariant(CheckBox1->Checked()));
  RegFile1->WriteValue("HideCombo", TVariant(CheckBox3->Checked()));
  RegFile1->WriteValue("TerminateOnClose", TVariant(CheckBox4->Checked()));
  RegFile1->WriteValue("UseEMail", TVariant(CheckBox2->Checked() ? 1 : 0));
  RegFile1->WriteValue("UseWeb", TVariant(CheckBox5->Checked() ? 1 : 0));
  RegFile1->WriteValue("ModemDevice", TVariant(ComboBox1->Text()));
  // The path is joined without a separator, so it relies on ProgramFolder ending in one.
  SetAutostart(CheckBox6->Checked(), ProgramFolder() + "lumbrel");
  // Updates the main window's copy so that these three hold without a restart; UseEMail and UseWeb
  // are left to the Apply calls in ExplorerButton2Click.
  options_.StartMinimised = CheckBox1->Checked();
  options_.HideCombo = CheckBox3->Checked();
  options_.TerminateOnClose = CheckBox4->Checked();
}

void TfrmSetup::FormShow(TObject*) {
  // Loading waits for the show, so the form that CreateWindows builds hidden at the start neither
  // reads settings nor lists modems.
  ReadRegDetails();
}

void TfrmSetup::CheckBox1MouseUp(TObject*, TMouseButton, TShiftState, int, int) {
  ExplorerButton2->SetEnabled(true);
}

void TfrmSetup::CheckBoxClick(TObject*) {
  ExplorerButton2->SetEnabled(true);
}

void TfrmSetup::ExplorerButton2Click(TObject*) {
  // Writing comes first: if it throws, the button stays enabled for another try and the address
  // window keeps its old e-mail and web options.
  WriteRegDetails();
  ExplorerButton2->SetEnabled(false);
  address_.ApplyEMailOption(CheckBox2->Checked());
  address_.ApplyWebOption(CheckBox5->Checked());
}

void TfrmSetup::ExplorerButton1Click(TObject*) {
  Close();
}

// The address window follows the options it reads at paint (HideCombo) once the dialog is gone,
// not at whatever later moment it happens to be painted again.
void TfrmSetup::FormClose(TObject*, TCloseAction& Action) {
  Action = TCloseAction::caFree;
  address_.Invalidate();
}

}  // namespace lumbrel
