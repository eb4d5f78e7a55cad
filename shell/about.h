#pragma once

#include "ui/Forms.h"
#include "ui/StdCtrls.h"

namespace lumbrel {

// The About window: program name, version and whom to contact.
class TfrmAbout : public TForm {
 public:
  explicit TfrmAbout(TComponent* owner);

  TLabel* Label3;
  TLabel* Label4;
  TLabel* Label6;
  TMemo* Memo1;
  TBitBtn* BitBtn1;

  void FormClose(TObject* Sender, TCloseAction& Action);
};

// Creates a new About window, shows it modally and lets it destroy itself when closed.
void ShowAboutWindow();

}  // namespace lumbrel
