/*
 * Runs a small dialog that places one outgoing call at a time and logs what the line reports about
 * it. Creating the form opens the line, and the callback bound to this object then drives the log
 * and the two buttons. A call starts in btnCallClick, moves on through CallFormLineCallback and
 * ends with the idle report, which enables Call again. CallParams is shared by the media mode
 * choice and each dial.
 */
#include "telephony/Callform.h"

#include <functional>

#include "telephony/CallLog.h"

namespace lumbrel {

TfrmTAPICall::TfrmTAPICall(TComponent* owner) : TForm(owner) {
  SetName("frmTAPICall");
  SetCaption("TAPI Call");
  SetBorderStyle(TFormBorderStyle::bsDialog);
  SetClientSize(353, 177);
  SetFont(TFont{.Name = "MS Sans Serif", .Size = 8, .Color = clWindowText});
  OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
  OnDestroy = [this](TObject* Sender) { FormDestroy(Sender); };
  OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };

  Label1 = new TLabel(this);
  Label1->SetName("Label1");
  Label1->SetParent(this);
  Label1->SetBounds(8, 8, 68, 13);
  Label1->SetCaption("Number to call");

  Edit1 = new TEdit(this);
  Edit1->SetName("Edit1");
  Edit1->SetParent(this);
  Edit1->SetBounds(88, 8, 257, 21);
  Edit1->SetMaxLength(30);
  Edit1->SetText("111");

  btnCall = new TButton(this);
  btnCall->SetName("btnCall");
  btnCall->SetParent(this);
  btnCall->SetBounds(224, 32, 57, 23);
  btnCall->SetCaption("Call");
  btnCall->OnClick = [this](TObject* Sender) { btnCallClick(Sender); };

  btnDropCall = new TButton(this);
  btnDropCall->SetName("btnDropCall");
  btnDropCall->SetParent(this);
  btnDropCall->SetBounds(288, 32, 57, 23);
  btnDropCall->SetCaption("Hangup");
  btnDropCall->SetEnabled(false);
  btnDropCall->OnClick = [this](TObject* Sender) { btnDropCallClick(Sender); };

  grpMode = new TRadioGroup(this);
  grpMode->SetName("grpMode");
  grpMode->SetParent(this);
  grpMode->SetBounds(8, 32, 137, 37);
  grpMode->SetCaption("MediaMode");
  grpMode->SetColumns(2);
  grpMode->Items().Add("Voice");
  grpMode->Items().Add("Modem");
  grpMode->SetItemIndex(0);
  // Attached after the first choice is made, so that choice cannot reach grpModeClick before
  // FormCreate has filled CallParams.
  grpMode->OnClick = [this](TObject* Sender) { grpModeClick(Sender); };

  Memo1 = new TMemo(this);
  Memo1->SetName("Memo1");
  Memo1->SetParent(this);
  Memo1->SetBounds(8, 72, 337, 97);
  Memo1->SetHint("Call log");  // a screen reader's name for it; no tooltip
}

void TfrmTAPICall::FormCreate(TObject*) {
  CallParams = VoiceCallParams();
  OpenTapiLine(std::bind_front(&TfrmTAPICall::CallFormLineCallback, this), LINEMAPPER,
               LINECALLPRIVILEGE_NONE, 0, &CallParams, LineApp, LineHandle);
  // The window stays open without a line. Handle 0 is never given out, so a later lineMakeCall
  // finds no line and fails.
  if (LineHandle == 0) {
    Log("Error!!");
  }
}

void TfrmTAPICall::FormDestroy(TObject*) {
  // The callback holds a pointer to this form, so the line has to be closed before the form is
  // gone; Deliver drops what is still queued for a closed line.
  CloseTapiLine(LineApp, LineHandle);
}

void TfrmTAPICall::FormClose(TObject*, TCloseAction& Action) {
  Action = TCloseAction::caFree;
}

void TfrmTAPICall::grpModeClick(TObject*) {
  CallParams.dwMediaMode =
      grpMode->ItemIndex() == 0 ? LINEMEDIAMODE_INTERACTIVEVOICE : LINEMEDIAMODE_DATAMODEM;
}

void TfrmTAPICall::btnCallClick(TObject*) {
  const std::string number = Edit1->Text();
  if (number.empty()) {
    return;
  }
  Memo1->Clear();
  // The whole text goes to the line, which refuses what it cannot dial rather than cut it.
  if (lineMakeCall(LineHandle, &CallHandle, number.c_str(), 0, &CallParams) < 0) {
    Log("Error in lineMakeCall");
    return;
  }
  // A refused call returned above with the buttons unchanged. From here on only the idle report
  // switches them back.
  btnCall->SetEnabled(false);
  btnDropCall->SetEnabled(true);
}

void TfrmTAPICall::btnDropCallClick(TObject*) {
  if (lineDrop(CallHandle, nullptr, 0) < 0) {
    Log("Error in lineDrop");
  }
}

void TfrmTAPICall::CallFormLineCallback(std::uint32_t device, std::uint32_t message, std::uint32_t,
                                        std::uint32_t param1, std::uint32_t param2, std::uint32_t) {
  const CallReport report = ReadCallReport(device, message, param1, param2);
  switch (report.kind) {
    case CallReport::kIgnored:
      break;
    case CallReport::kReply:
      // Replies to lineMakeCall and to lineDrop both arrive here and are logged alike.
      Log(report.failed ? "Reply error" : "LINE_REPLY ok");
      break;
    case CallReport::kIdle:
      Log("Idle - call deallocated");
      btnCall->SetEnabled(true);
      btnDropCall->SetEnabled(false);
      break;
    case CallReport::kDialing:
      Log("Dialing");
      break;
    case CallReport::kBusy:
      Log("Busy");
      break;
    case CallReport::kConnected:
      Log(ConnectedLine(report.call, callInfo_));
      break;
    case CallReport::kProceeding:
      Log("Proceeding");
      break;
    case CallReport::kDisconnected:
      Log(DisconnectedLine(report.disconnectMode));
      // Disconnected is not idle: the device stays busy until the call is dropped, so the window
      // hangs up its own side and waits for kIdle.
      btnDropCallClick(btnDropCall);
      break;
  }
}

void TfrmTAPICall::Log(const std::string& line) {
  Memo1->Lines().Add(line);
}

}  // namespace lumbrel
