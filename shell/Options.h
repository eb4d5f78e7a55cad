#pragma once

#include "address/RegFiles.h"
#include "address/Settings.h"
#include "ui/Forms.h"
#include "ui/ShortCuts.h"
#include "ui/StdCtrls.h"

namespace lumbrel {

class TAddress;

// "Setup & Options": the five options as check boxes, stored on "Save Changes".
class TfrmSetup : public TForm {
 public:
  // options are the main window's; address receives the e-mail and web options on save.
  TfrmSetup(TComponent* owner, TOptions& options, TAddress& address);

  TBevel* Bevel1;
  TExplorerButton* ExplorerButton2;
  TExplorerButton* ExplorerButton1;
  TPageControl* PageControl1;
  TTabSheet* TabSheet1;
  TCheckBox* CheckBox1;
  TCheckBox* CheckBox3;
  TCheckBox* CheckBox4;
  TCheckBox* CheckBox2;
  TCheckBox* CheckBox5;
  TTabSheet* TabSheet2;
  TLabel* Label1;
  TComboBox* ComboBox1;
  TCheckBox* CheckBox6;
  TRegFile* RegFile1;

  // Sets the boxes from the stored values (a missing value shows its default).
  void ReadRegDetails();
  // Stores the boxes and passes the three Boolean options to the main window.
  void WriteRegDetails();

  void FormShow(TObject* Sender);
  void CheckBox1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  // A box toggled from the keyboard (Space) counts as a mouse release over it.
  void CheckBoxClick(TObject* Sender);
  void ExplorerButton2Click(TObject* Sender);
  void ExplorerButton1Click(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);

 private:
  TCheckBox* AddCheckBox(TTabSheet* page, const char* name, int top, int width, int height,
                         const char* caption);
  TOptions& options_;
  TAddress& address_;
  TShortCutList shortCuts_;
};

}  // namespace lumbrel
