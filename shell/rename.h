#pragma once

#include <string>

#include "ui/Forms.h"
#include "ui/StdCtrls.h"

namespace lumbrel {

class TAddress;

// "Rename": a new title for the book selected in the address window. Its file stays.
class TfrmRename : public TForm {
 public:
  TfrmRename(TComponent* owner, TAddress& address);

  TLabel* Label1;
  TLabel* Label2;
  TEdit* Edit2;
  TBitBtn* BitBtn1;
  TBitBtn* BitBtn2;

  void BitBtn1Click(TObject* Sender);
  void BitBtn2Click(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);

 private:
  TAddress& address_;
};

}  // namespace lumbrel
