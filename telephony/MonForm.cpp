/*
 * Shows a line's call events as text in a memo. Creating the form opens the line with monitor
 * privilege and hands over a callback bound to this form; each message is then read into a report,
 * and most kinds add one line of text. Destroying the form ends its use of the line API, so no
 * message reaches a form that is gone.
 */
#include "telephony/MonForm.h"

#include <functional>

#include "telephony/CallLog.h"

namespace lumbrel {

TfrmTAPIMon::TfrmTAPIMon(TComponent* owner) : TForm(owner) {
  SetName("frmTAPIMon");
  SetCaption("TAPI Monitor");
  SetBorderStyle(TFormBorderStyle::bsDialog);
  SetClientSize(353, 113);
  SetFont(TFont{.Name = "MS Sans Serif", .Size = 8});
  OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
  OnDestroy = [this](TObject* Sender) { FormDestroy(Sender); };
  OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };

  Memo1 = new TMemo(this);
  Memo1->SetName("Memo1");
  Memo1->SetParent(this);
  Memo1->SetBounds(8, 8, 337, 97);
  Memo1->SetHint("Line events");  // a screen reader's name for it; no tooltip
}

void TfrmTAPIMon::FormCreate(TObject*) {
  OpenTapiLine(std::bind_front(&TfrmTAPIMon::MonitorLineCallback, this), 0,
               LINECALLPRIVILEGE_MONITOR, LINEMEDIAMODE_DATAMODEM, nullptr, LineApp, LineHandle);
  // A failed open leaves LineApp 0, so testing it is enough to tell the outcome.
  Log(LineApp != 0 ? "Monitoring calls..." : "Error!");
}

void TfrmTAPIMon::FormDestroy(TObject*) {
  CloseTapiLine(LineApp, LineHandle);
}

void TfrmTAPIMon::FormClose(TObject*, TCloseAction& Action) {
  // Freeing the form, rather than hiding it, leads to FormDestroy and so closes the line.
  Action = TCloseAction::caFree;
}

void TfrmTAPIMon::MonitorLineCallback(std::uint32_t device, std::uint32_t message, std::uint32_t,
                                      std::uint32_t param1, std::uint32_t param2, std::uint32_t) {
  const CallReport report = ReadCallReport(device, message, param1, param2);
  switch (report.kind) {
    case CallReport::kIgnored:
    case CallReport::kReply:
    // A busy call still leaves a trace: the modem line reports LINECALLSTATE_DISCONNECTED right
    // after LINECALLSTATE_BUSY.
    case CallReport::kBusy:
      break;
    case CallReport::kIdle:
      Log("Idle - monitored call deallocated");
      break;
    case CallReport::kDialing:
      Log("Dialing");
      break;
    case CallReport::kConnected:
      Log(ConnectedLine(report.call, callInfo_));
      break;
    case CallReport::kProceeding:
      Log("Proceeding");
      break;
    case CallReport::kDisconnected:
      Log("Disconnected");
      break;
  }
}

void TfrmTAPIMon::Log(const std::string& line) {
  Memo1->Lines().Add(line);
}

}  // namespace lumbrel
