#pragma once

#include "address/RegFiles.h"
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
  TRegFile* RegFile1;

  void SpeedButton1Click(TObject* Sender);
  void BitBtn1Click(TObject* Sender);
  void BitBtn2Click(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);

 private:
  // The first slot whose switch-book entry is not shown (book 1's always is); 0 when all are.
  int FirstFreeSlot() const;
  TAddress& address_;
};

}  // namespace lumbrel
