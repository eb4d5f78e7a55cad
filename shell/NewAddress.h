#pragma once

#include "ui/Forms.h"
#include "ui/Services.h"
#include "ui/StdCtrls.h"

namespace lumbrel {

class TAddress;

// "Create a New Address Book": a file and a title; the book takes the next free slot and
// becomes the address window's open book.
class TfrmNewAddress : public TForm {
 public:
  TfrmNewAddress(TComponent* owner, TAddress& address);

  TLabel* Label1;
  TEdit* Edit1;
  TSpeedButton* SpeedButton1;
  TLabel* Label2;
  TEdit* Edit2;
  TBitBtn* BitBtn1;
  TBitBtn* BitBtn2;
  TSaveDialogOptions SaveDialog1;

  void SpeedButton1Click(TObject* Sender);
  void BitBtn1Click(TObject* Sender);
  void BitBtn2Click(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);

 private:
  TAddress& address_;
};

}  // namespace lumbrel
