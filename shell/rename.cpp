/*
 * Takes a new title for the selected book and passes it to the address window, which does the
 * renaming. The constructor leaves Label1 without a caption; ShowRename in shell/Program.cpp puts
 * the current title there before the form is shown. OK refuses an empty title and keeps the dialog
 * open, while Cancel closes it with nothing changed. Closing ends in FormClose, which has the form
 * freed.
 */
#include "shell/rename.h"

#include "ui/Services.h"
#include "window/frmAddress.h"

namespace lumbrel {

namespace {

// Both labels share this font, so only the colour tells the current title from the prompt.
TFont BoldArial13(TColor color) {
  TFont font;
  font.Name = "Arial";
  font.PixelHeight = 13;
  font.Bold = true;
  font.Color = color;
  return font;
}

}  // namespace

TfrmRename::TfrmRename(TComponent* owner, TAddress& address) : TForm(owner), address_(address) {
  SetName("frmRename");
  SetCaption("Rename");
  SetClientSize(367, 129);
  SetBorderStyle(TFormBorderStyle::bsDialog);

  Label1 = new TLabel(this);
  Label1->SetName("Label1");
  Label1->SetParent(this);
  Label1->SetBounds(120, 16, 225, 16);
  Label1->SetFont(BoldArial13(clBlue));

  Label2 = new TLabel(this);
  Label2->SetName("Label2");
  Label2->SetParent(this);
  Label2->SetBounds(32, 42, 80, 16);
  Label2->SetCaption("Rename To:");
  Label2->SetFont(BoldArial13(clBlack));

  Edit2 = new TEdit(this);
  Edit2->SetName("Edit2");
  Edit2->SetParent(this);
  Edit2->SetBounds(120, 40, 225, 21);
  Edit2->SetTabStop(true);
  Label2->SetFocusControl(Edit2);

  BitBtn1 = new TBitBtn(this);
  BitBtn1->SetName("BitBtn1");
  BitBtn1->SetParent(this);
  BitBtn1->SetBounds(24, 72, 75, 25);
  BitBtn1->SetKind(TBitBtnKind::bkOK);
  BitBtn1->OnClick = [this](TObject* sender) { BitBtn1Click(sender); };

  BitBtn2 = new TBitBtn(this);
  BitBtn2->SetName("BitBtn2");
  BitBtn2->SetParent(this);
  BitBtn2->SetBounds(272, 72, 75, 25);
  BitBtn2->SetKind(TBitBtnKind::bkCancel);
  BitBtn2->OnClick = [this](TObject* sender) { BitBtn2Click(sender); };

  OnClose = [this](TObject* sender, TCloseAction& action) { FormClose(sender, action); };
}

void TfrmRename::BitBtn1Click(TObject*) {
  const std::string title = Edit2->Text();
  // A book without a title would count as a free slot from the next start on.
  if (title.empty()) {
    ShowMessage("Type the new name of the address book first.");
    return;
  }
  // Slot 0 means that no book is selected; the dialog then closes without renaming anything.
  if (const int slot = address_.SelectedSlot(); slot != 0) {
    address_.RenameBook(slot, title);
  }
  Close();
}

void TfrmRename::BitBtn2Click(TObject*) {
  Close();
}

void TfrmRename::FormClose(TObject*, TCloseAction& Action) {
  Action = TCloseAction::caFree;
}

}  // namespace lumbrel
