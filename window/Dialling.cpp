// Dialling the shown person's home or business number on the window's own line, hanging up, and
// the call's progress as lines of the current Call Status window's log.

#include <functional>

#include "telephony/CallLog.h"
#include "telephony/callstatus.h"
#include "window/frmAddress.h"

namespace lumbrel {

// The line is opened once, at creation, and kept until the window is destroyed.
void TAddress::OpenLine() {
  CallParams = VoiceCallParams();
  OpenTapiLine(std::bind_front(&TAddress::AddressLineCallback, this), LINEMAPPER,
               LINECALLPRIVILEGE_NONE, 0, &CallParams, LineApp, LineHandle);
  SetCallStatusTarget(this);
  if (LineHandle == 0) {
    LogCallStatus("Error!!");
  }
}

void TAddress::SpeedButton1Click() {
  Dial(Edit7, SpeedButton1, sbHangUpH, true);
}

void TAddress::SpeedButton2Click() {
  Dial(Edit17, SpeedButton2, sbHangUpB, false);
}

void TAddress::Dial(TEdit* field, TSpeedButton* dialButton, TSpeedButton* hangUpButton, bool home) {
  const std::string number = field->Text();
  if (number.empty()) {
    return;
  }
  hangUpButton->SetVisible(true);
  // An older window that is still open stays open; only the current one is written to.
  TfrmCallStatus* status = CurrentCallStatus();
  if (home || status == nullptr) {
    status = Application().CreateForm<TfrmCallStatus>();
  }
  status->Show();
  status->BringToFront();
  status->Memo3->Clear();
  // The whole text goes to the line, which refuses what it cannot dial rather than cut it.
  if (lineMakeCall(LineHandle, &CallHandle, number.c_str(), 0, &CallParams) < 0) {
    LogCallStatus("Error in lineMakeCall");
    // The hang-up that follows drops only what this dial placed, which is nothing: a call
    // placed before it (the line refuses a second one) stays up, and so do its buttons.
    if (home) {
      DropCall(0);
      if (!CallUnderWay()) {
        ShowReadyButtons();
      }
    }
    return;
  }
  dialButton->SetEnabled(false);
  hangUpButton->SetEnabled(true);
}

void TAddress::sbHangUpBClick() {
  DropCall(CallHandle);
  ShowReadyButtons();
}

void TAddress::DropCall(HCALL call) {
  if (lineDrop(call, nullptr, 0) < 0) {
    LogCallStatus("Error in lineDrop");
  }
}

void TAddress::ShowReadyButtons() {
  SpeedButton1->SetEnabled(true);
  SpeedButton2->SetEnabled(true);
  ShowHangUpButtons(false);
}

// The line knows a call by its handle until the call has gone idle and been deallocated.
bool TAddress::CallUnderWay() const {
  LINECALLINFO info{};
  info.dwTotalSize = sizeof info;
  return CallHandle != 0 && lineGetCallInfo(CallHandle, &info) == 0;
}

void TAddress::ShowHangUpButtons(bool visible) {
  sbHangUpH->SetVisible(visible);
  sbHangUpB->SetVisible(visible);
}

// Lines that arrive while no Call Status window exists are dropped. A disconnection ends the
// call: nothing is dialled again.
void TAddress::AddressLineCallback(std::uint32_t device, std::uint32_t message, std::uint32_t,
                                   std::uint32_t param1, std::uint32_t param2, std::uint32_t) {
  const CallReport report = ReadCallReport(device, message, param1, param2);
  switch (report.kind) {
    case CallReport::kIgnored:
      break;
    case CallReport::kReply:
      LogCallStatus(report.failed ? "Reply error" : "Dial Tone ok.");
      break;
    case CallReport::kIdle:
      LogCallStatus("Call Cancelled");
      if (TfrmCallStatus* status = CurrentCallStatus()) {
        status->Close();
      }
      ShowHangUpButtons(false);
      SpeedButton1->SetEnabled(true);
      SpeedButton2->SetEnabled(true);
      sbHangUpH->SetEnabled(false);
      sbHangUpB->SetEnabled(false);
      break;
    case CallReport::kDialing:
      LogCallStatus("Dialing..........");
      break;
    case CallReport::kBusy:
      LogCallStatus("Busy");
      break;
    case CallReport::kConnected:
      LogCallStatus(ConnectedLine(report.call, callInfo_));
      ShowHangUpButtons(true);
      break;
    case CallReport::kProceeding:
      LogCallStatus("wait");
      break;
    case CallReport::kDisconnected:
      LogCallStatus(DisconnectedLine(report.disconnectMode));
      ShowHangUpButtons(false);
      sbHangUpBClick();
      break;
  }
}

}  // namespace lumbrel
