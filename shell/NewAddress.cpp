/*
 * Collects a file and a title for a new book and hands them to the address window the dialog
 * refers to. The constructor builds the controls and wires each button to its handler; the file
 * comes from the save dialog, the title is typed. Accept checks both, then looks for a free slot,
 * then opens the file, and registers the book only once that open has worked. A failed check shows
 * a message and leaves the dialog open with its entries for another try.
 */
#include "shell/NewAddress.h"

#include "window/frmAddress.h"

namespace lumbrel {

TfrmNewAddress::TfrmNewAddress(TComponent* owner, TAddress& address)
    : TForm(owner), address_(address) {
  SetName("frmNewAddress");
  SetCaption("Create a New Address Book");
  SetClientSize(435, 202);
  SetBorderStyle(TFormBorderStyle::bsDialog);

  Label1 = new TLabel(this);
  Label1->SetName("Label1");
  Label1->SetParent(this);
  Label1->SetBounds(24, 48, 60, 13);
  Label1->SetCaption("FileName");

  Edit1 = new TEdit(this);
  Edit1->SetName("Edit1");
  Edit1->SetParent(this);
  Edit1->SetBounds(96, 40, 257, 21);
  // Disabled, so a path cannot be typed here; SpeedButton1Click fills it from the save dialog.
  Edit1->SetEnabled(false);
  Label1->SetFocusControl(Edit1);

  SpeedButton1 = new TSpeedButton(this);
  SpeedButton1->SetName("SpeedButton1");
  SpeedButton1->SetParent(this);
  SpeedButton1->SetBounds(352, 40, 25, 21);
  SpeedButton1->SetGlyph("browse");
  SpeedButton1->SetHint("Choose the book's file");
  SpeedButton1->OnClick = [this](TObject* sender) { SpeedButton1Click(sender); };

  Label2 = new TLabel(this);
  Label2->SetName("Label2");
  Label2->SetParent(this);
  Label2->SetBounds(24, 80, 65, 33);
  Label2->SetWordWrap(true);
  Label2->SetCaption("Address Book Name");

  Edit2 = new TEdit(this);
  Edit2->SetName("Edit2");
  Edit2->SetParent(this);
  Edit2->SetBounds(96, 88, 257, 21);
  Edit2->SetTabStop(true);
  Label2->SetFocusControl(Edit2);

  BitBtn1 = new TBitBtn(this);
  BitBtn1->SetName("BitBtn1");
  BitBtn1->SetParent(this);
  BitBtn1->SetBounds(32, 136, 75, 25);
  BitBtn1->SetCaption("Accept");
  BitBtn1->SetGlyph("ok");
  BitBtn1->SetDefault(true);
  BitBtn1->OnClick = [this](TObject* sender) { BitBtn1Click(sender); };

  BitBtn2 = new TBitBtn(this);
  BitBtn2->SetName("BitBtn2");
  BitBtn2->SetParent(this);
  BitBtn2->SetBounds(328, 136, 75, 25);
  BitBtn2->SetCaption("Reject");
  BitBtn2->SetGlyph("cancel");
  BitBtn2->SetCancel(true);
  BitBtn2->OnClick = [this](TObject* sender) { BitBtn2Click(sender); };

  SaveDialog1.Filter = "Address Book Files|*.RIR";
  SaveDialog1.DefaultExt = "*.RIR";

  OnClose = [this](TObject* sender, TCloseAction& action) { FormClose(sender, action); };
}

void TfrmNewAddress::SpeedButton1Click(TObject*) {
  if (Services().FileDialog == nullptr) {
    return;
  }
  // When the dialog gives back no name, an earlier choice in Edit1 stays as it was.
  if (std::optional<std::string> name = Services().FileDialog->Save(SaveDialog1)) {
    Edit1->SetText(*name);
  }
}

void TfrmNewAddress::BitBtn1Click(TObject*) {
  const std::string file = Edit1->Text();
  const std::string title = Edit2->Text();
  // An empty title or file would leave a gap among the used slots or a book without a file.
  if (file.empty()) {
    ShowMessage("Choose a file for the new address book first.");
    return;
  }
  if (title.empty()) {
    ShowMessage("Give the new address book a name first.");
    return;
  }

  // Another New dialog may have taken the last slot since this one opened.
  if (address_.FirstFreeSlot() == 0) {
    ShowMessage("All five address books are in use: there is no slot for another one.");
    return;
  }

  // Opening comes before AddBook, so a file that cannot be opened takes no slot; an empty FileName
  // afterwards is the sign of failure.
  address_.Addresses->SetFileName(file);
  if (address_.Addresses->FileName().empty()) {
    // Not a book, or not one that can be opened: said at once, and the book that was open
    // opens again.
    const std::string reason = address_.Addresses->LastOpenError();
    // The reason is copied before this call, because opening the earlier book again uses the same
    // object and could replace its last error.
    address_.ComboBox1Change();
    ShowMessage(reason);
    return;
  }
  address_.FillNames();
  address_.ShowSelected();

  address_.AddBook(title, file);
  Close();
}

void TfrmNewAddress::BitBtn2Click(TObject*) {
  Close();
}

void TfrmNewAddress::FormClose(TObject*, TCloseAction& Action) {
  // Has the form destroyed once closed; ShowNewAddressBook makes a new one for each use.
  Action = TCloseAction::caFree;
}

}  // namespace lumbrel
