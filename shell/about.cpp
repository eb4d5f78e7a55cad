/*
 * Builds the About window from fixed text and shows it. ShowAboutWindow makes a new form for each
 * call, hands it to the application with Adopt and runs it modally; closing it reaches FormClose,
 * which has the form freed. No state is kept between two showings.
 */
#include "shell/about.h"

namespace lumbrel {

namespace {

// The size is a height in pixels, not in points; bold is off unless asked for, as the version
// label does.
TFont ArialFont(int pixels, TColor color, bool bold = false) {
  TFont font;
  font.Name = "Arial";
  font.PixelHeight = pixels;
  font.Color = color;
  font.Bold = bold;
  return font;
}

}  // namespace

TfrmAbout::TfrmAbout(TComponent* owner) : TForm(owner) {
  SetName("frmAbout");
  SetCaption("About Lumbrel");
  SetClientSize(477, 354);
  SetBorderStyle(TFormBorderStyle::bsDialog);
  SetBorderIcons(biSystemMenu);
  SetPosition(TPosition::poScreenCenter);

  Label3 = new TLabel(this);
  Label3->SetName("Label3");
  Label3->SetParent(this);
  Label3->SetBounds(72, 32, 356, 27);
  Label3->SetCaption("Lumbrel for Windows 95");
  Label3->SetFont(ArialFont(24, clMaroon));

  Label4 = new TLabel(this);
  Label4->SetName("Label4");
  Label4->SetParent(this);
  Label4->SetBounds(344, 56, 70, 16);
  Label4->SetCaption("Version 1.0");
  Label4->SetFont(ArialFont(13, clMaroon, true));

  Label6 = new TLabel(this);
  Label6->SetName("Label6");
  Label6->SetParent(this);
  Label6->SetBounds(424, 24, 16, 13);
  Label6->SetCaption("TM");

  Memo1 = new TMemo(this);
  Memo1->SetName("Memo1");
  Memo1->SetParent(this);
  Memo1->SetBounds(104, 128, 289, 137);
  Memo1->SetColor(clAqua);
  Memo1->SetFont(ArialFont(12, clBlue));
  Memo1->SetReadOnly(true);
  Memo1->SetHint("Contact details");  // what a screen reader calls it; it shows no tooltip
  Memo1->SetText(
      "Lumbrel keeps your address books beside the clock.\r\n"
      "\r\n"
      "Questions, ideas and faults found:\r\n"
      "the Lumbrel team, lumbrel@example.org\r\n"
      "\r\n"
      "Choose Help from the icon's menu or from the\r\n"
      "address window to read how it works.");

  BitBtn1 = new TBitBtn(this);
  BitBtn1->SetName("BitBtn1");
  BitBtn1->SetParent(this);
  BitBtn1->SetBounds(376, 296, 82, 27);
  // The Close kind closes the window when clicked.
  BitBtn1->SetKind(TBitBtnKind::bkClose);

  OnClose = [this](TObject* sender, TCloseAction& action) { FormClose(sender, action); };
}

void TfrmAbout::FormClose(TObject*, TCloseAction& Action) {
  // Asks for the form to be destroyed, not just hidden; each ShowAboutWindow call makes another,
  // so hidden ones would pile up.
  Action = TCloseAction::caFree;
}

void ShowAboutWindow() {
  auto* about = new TfrmAbout(&Application());
  Application().Adopt(about);
  // The form is freed through its close, so about must not be used after this call returns.
  about->ShowModal();
}

}  // namespace lumbrel
