/*
 * Builds the call log window and keeps two file-level pointers: the window that logging writes to,
 * and the form it is placed over. Construction sets the first, destruction clears it, and
 * activation reads the second, so a target set after construction still counts.
 */
#include "telephony/callstatus.h"

namespace lumbrel {
namespace {

TfrmCallStatus* current = nullptr;
TForm* target = nullptr;

}  // namespace

TfrmCallStatus::TfrmCallStatus(TComponent* owner) : TForm(owner) {
  SetName("frmCallStatus");
  SetCaption("Call Status");
  SetClientSize(311, 194);
  SetPosition(TPosition::poScreenCenter);
  OnActivate = [this](TObject* Sender) { FormActivate(Sender); };
  OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };

  Memo3 = new TMemo(this);
  Memo3->SetName("Memo3");
  Memo3->SetParent(this);
  Memo3->SetBounds(0, 0, 299, 113);
  Memo3->SetHint("Call progress");  // a screen reader's name for it; no tooltip

  BitBtn1 = new TBitBtn(this);
  BitBtn1->SetName("BitBtn1");
  BitBtn1->SetParent(this);
  BitBtn1->SetBounds(200, 128, 89, 33);
  BitBtn1->SetKind(TBitBtnKind::bkClose);

  current = this;
}

TfrmCallStatus::~TfrmCallStatus() {
  // With windows A and then B built, destroying A must leave current on B, or lines for B would be
  // dropped.
  if (current == this) {
    current = nullptr;
  }
}

void TfrmCallStatus::FormActivate(TObject*) {
  if (target != nullptr) {
    SetTop(target->Top());
    SetLeft(target->Left());
  }
}

void TfrmCallStatus::FormClose(TObject*, TCloseAction& Action) {
  // Freeing on close runs the destructor, which clears current.
  Action = TCloseAction::caFree;
}

TfrmCallStatus* CurrentCallStatus() {
  return current;
}

void LogCallStatus(const std::string& line) {
  if (current != nullptr) {
    current->Memo3->Lines().Add(line);
  }
}

void SetCallStatusTarget(TForm* form) {
  target = form;
}

}  // namespace lumbrel
