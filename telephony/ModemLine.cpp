#include "telephony/ModemLine.h"

#include <utility>

#include "telephony/Tapi.h"

namespace lumbrel {
namespace {

// Silence the modem needs before and after "+++" to take it as an escape (its default guard
// time is one second), and how long it may take to answer the escape and the hang-up.
constexpr int kGuardMs = 1100;
constexpr int kEscapeReplyMs = 3000;
constexpr int kHangUpReplyMs = 5000;

// Data without line ends is not kept beyond this.
constexpr std::size_t kMaxLineLength = 256;

// Result codes that end a call, with the disconnect mode each stands for.
struct CallEnding {
  std::string_view code;
  std::uint32_t mode;
};
constexpr CallEnding kCallEndings[] = {
    {"BUSY", LINEDISCONNECTMODE_BUSY},
    {"NO CARRIER", LINEDISCONNECTMODE_NORMAL},
    {"NO ANSWER", LINEDISCONNECTMODE_NOANSWER},
    {"NO DIALTONE", LINEDISCONNECTMODE_NODIALTONE},
    {"NO DIAL TONE", LINEDISCONNECTMODE_NODIALTONE},
    {"ERROR", LINEDISCONNECTMODE_UNAVAIL},
};

bool IsEcho(std::string_view line) {
  return line.size() >= 2 && (line[0] == 'A' || line[0] == 'a') &&
         (line[1] == 'T' || line[1] == 't');
}

std::string_view Trimmed(std::string_view text) {
  std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

TModemLine::TModemLine(std::string devicePath) : devicePath_(std::move(devicePath)) {}

TModemLine::~TModemLine() {
  ClosePort();
}

std::int32_t TModemLine::Dial(const std::string& dialString, std::uint32_t mediaMode) {
  if (!port_.Open(devicePath_)) {
    return LINEERR_RESOURCEUNAVAIL;
  }
  WatchPort(MessageLoop());
  voice_ = mediaMode != LINEMEDIAMODE_DATAMODEM;
  std::string command = voice_ ? "ATD" + dialString + ";\r" : "ATDT" + dialString + "\r";
  if (!port_.Write(command)) {
    ClosePort();
    return LINEERR_OPERATIONFAILED;
  }
  Enter(Phase::kDialing);
  return 0;
}

void TModemLine::HangUp() {
  if (!port_.IsOpen()) {  // the port was lost; the line hung up with it
    Enter(Phase::kHangingUp);
    PostFinish(0);
  } else if (phase_ == Phase::kDataMode) {
    Enter(Phase::kGuarding);
    After(kGuardMs, &TModemLine::WriteEscape);
  } else {
    WriteHangUp();
  }
}

void TModemLine::WaitForHangUp() {
  if (!port_.IsOpen() ||
      (phase_ != Phase::kGuarding && phase_ != Phase::kEscaping && phase_ != Phase::kHangingUp)) {
    return;  // no hang-up under way, or nothing left to tell the modem
  }
  TPollLoop own;
  ScopedMessageLoop useOwn(own);
  if (watch_ != 0) {
    loop_->Unwatch(watch_);
  }
  WatchPort(own);
  // The step under way starts again on this loop; its timer on the old one no longer applies.
  switch (phase_) {
    case Phase::kGuarding:
      Enter(Phase::kGuarding);
      After(kGuardMs, &TModemLine::WriteEscape);
      break;
    case Phase::kEscaping:
      Enter(Phase::kEscaping);
      After(kEscapeReplyMs, &TModemLine::WriteHangUp);
      break;
    default:
      Enter(Phase::kHangingUp);
      After(kHangUpReplyMs, &TModemLine::HangUpUnanswered);
      break;
  }
  // Each step's own time limit ends it; the wait's limit only guards against a step without one.
  own.RunUntil([this] { return phase_ == Phase::kIdle; },
               2 * (kGuardMs + kEscapeReplyMs + kHangUpReplyMs));
  if (phase_ != Phase::kIdle) {
    FinishHangUp(LINEERR_OPERATIONFAILED);
  }
}

void TModemLine::WatchPort(TMessageLoop& loop) {
  loop_ = &loop;
  std::weak_ptr<int> alive = alive_;
  watch_ = loop_->WatchReadable(port_.Descriptor(), [this, alive] {
    if (!alive.expired()) {
      OnReadable();
    }
  });
}

void TModemLine::OnReadable() {
  bool open = port_.Read(received_);
  std::size_t start = 0;
  for (;;) {
    std::size_t end = received_.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      break;
    }
    std::string line(Trimmed(std::string_view(received_).substr(start, end - start)));
    start = end + 1;
    if (!line.empty()) {
      HandleLine(line);
      if (!port_.IsOpen()) {  // the line finished the call
        return;
      }
    }
  }
  received_.erase(0, start);
  if (received_.size() > kMaxLineLength) {
    received_.erase(0, received_.size() - kMaxLineLength);
  }
  if (!open) {
    PortLost();
  }
}

void TModemLine::HandleLine(std::string_view line) {
  switch (phase_) {
    case Phase::kDialing:
    case Phase::kProceeding:
    case Phase::kConnected:
      if (!IsEcho(line)) {
        HandleCallResult(line);
      }
      break;
    case Phase::kDataMode:
      if (line == "NO CARRIER") {
        Disconnect(LINEDISCONNECTMODE_NORMAL);
      }
      break;
    case Phase::kGuarding:
    case Phase::kEscaping:
      // Either the escape was taken or the carrier went: the modem takes commands again.
      if (line == "NO CARRIER" || (phase_ == Phase::kEscaping && line == "OK")) {
        WriteHangUp();
      }
      break;
    case Phase::kHangingUp:
      if (line == "OK") {
        FinishHangUp(0);
      } else if (line == "ERROR") {
        FinishHangUp(LINEERR_OPERATIONFAILED);
      }
      break;
    case Phase::kIdle:
    case Phase::kEnded:
      break;
  }
}

void TModemLine::HandleCallResult(std::string_view line) {
  if (line == "OK") {
    // A voice dial returns to command mode once dialled; the far end has not answered yet.
    if (phase_ == Phase::kDialing && voice_) {
      Enter(Phase::kProceeding);
      Report(LINECALLSTATE_PROCEEDING, 0);
    }
    return;
  }
  if (line == "VCON" || line.starts_with("CONNECT")) {
    if (phase_ != Phase::kConnected) {
      Enter(voice_ ? Phase::kConnected : Phase::kDataMode);
      Report(LINECALLSTATE_CONNECTED, 0);
    }
    return;
  }
  for (const CallEnding& ending : kCallEndings) {
    if (line == ending.code) {
      Disconnect(ending.mode);
      return;
    }
  }
}

void TModemLine::Report(std::uint32_t state, std::uint32_t detail) {
  if (OnCallState) {
    OnCallState(state, detail);
  }
}

void TModemLine::Disconnect(std::uint32_t mode) {
  Enter(Phase::kEnded);
  if (mode == LINEDISCONNECTMODE_BUSY) {
    Report(LINECALLSTATE_BUSY, 0);
  }
  Report(LINECALLSTATE_DISCONNECTED, mode);
}

void TModemLine::WriteEscape() {
  Enter(Phase::kEscaping);
  if (!port_.Write("+++")) {
    PortLost();
    return;
  }
  After(kEscapeReplyMs, &TModemLine::WriteHangUp);  // no OK: try the hang-up all the same
}

void TModemLine::WriteHangUp() {
  Enter(Phase::kHangingUp);
  if (!port_.Write("ATH\r")) {
    ClosePort();
    PostFinish(LINEERR_OPERATIONFAILED);
    return;
  }
  After(kHangUpReplyMs, &TModemLine::HangUpUnanswered);
}

void TModemLine::HangUpUnanswered() {
  FinishHangUp(LINEERR_OPERATIONFAILED);
}

void TModemLine::FinishHangUp(std::int32_t result) {
  ClosePort();
  Enter(Phase::kIdle);
  if (OnHangUpDone) {
    OnHangUpDone(result);
  }
}

void TModemLine::PortLost() {
  ClosePort();
  switch (phase_) {
    case Phase::kDialing:
    case Phase::kProceeding:
    case Phase::kConnected:
    case Phase::kDataMode:
      Disconnect(LINEDISCONNECTMODE_UNAVAIL);
      break;
    case Phase::kGuarding:
    case Phase::kEscaping:
    case Phase::kHangingUp:
      PostFinish(LINEERR_OPERATIONFAILED);
      break;
    case Phase::kIdle:
    case Phase::kEnded:
      break;
  }
}

void TModemLine::ClosePort() {
  if (watch_ != 0) {
    loop_->Unwatch(watch_);
    watch_ = 0;
  }
  port_.Close();
  received_.clear();
}

void TModemLine::Enter(Phase phase) {
  phase_ = phase;
  ++phaseCount_;
}

void TModemLine::After(int milliseconds, void (TModemLine::*step)()) {
  std::weak_ptr<int> alive = alive_;
  unsigned phaseCount = phaseCount_;
  loop_->PostDelayed(milliseconds, [this, alive, phaseCount, step] {
    if (!alive.expired() && phaseCount_ == phaseCount) {
      (this->*step)();
    }
  });
}

void TModemLine::PostFinish(std::int32_t result) {
  std::weak_ptr<int> alive = alive_;
  unsigned phaseCount = phaseCount_;
  MessageLoop().Post([this, alive, phaseCount, result] {
    if (!alive.expired() && phaseCount_ == phaseCount) {
      FinishHangUp(result);
    }
  });
}

}  // namespace lumbrel
