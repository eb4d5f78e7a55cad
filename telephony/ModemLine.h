#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/MessageLoop.h"
#include "telephony/LineDevice.h"
#include "telephony/SerialPort.h"

namespace lumbrel {

// A Hayes-compatible modem on a serial device, as a line device. The port is open only while
// a call is: Dial opens it in raw mode and writes "ATD<number>;" for a voice call or
// "ATDT<number>" for a data-modem call; the modem's result codes become call states; HangUp
// leaves data mode ("+++" between guard times) when the call is in it, writes "ATH", and closes
// the port once the modem has answered (closing drops DTR, so the line is free in any case).
// The modem is expected to give verbose result codes; lines it echoes are ignored.
class TModemLine : public TLineDevice {
 public:
  explicit TModemLine(std::string devicePath);
  ~TModemLine() override;

  std::int32_t Dial(const std::string& dialString, std::uint32_t mediaMode) override;
  void HangUp() override;
  void WaitForHangUp() override;

 private:
  enum class Phase {
    kIdle,        // no call, port closed
    kDialing,     // dial written, no answer yet
    kProceeding,  // a voice dial is done (OK), waiting for the far end
    kConnected,   // a voice call is up; the modem takes commands
    kDataMode,    // a data call is up; what arrives is data
    kEnded,       // the call was disconnected; waiting for HangUp
    kGuarding,    // hanging up a data call: keeping silent before the escape
    kEscaping,    // "+++" written, waiting for the modem's OK
    kHangingUp,   // "ATH" written, waiting for OK
  };

  // Hears the port from loop.
  void WatchPort(TMessageLoop& loop);
  void OnReadable();
  void HandleLine(std::string_view line);
  void HandleCallResult(std::string_view line);
  void Report(std::uint32_t state, std::uint32_t detail);
  void Disconnect(std::uint32_t mode);
  void WriteEscape();
  void WriteHangUp();
  void HangUpUnanswered();
  void FinishHangUp(std::int32_t result);
  void PortLost();
  void ClosePort();
  void Enter(Phase phase);
  // Runs step after milliseconds unless the phase has changed meanwhile or this is gone.
  void After(int milliseconds, void (TModemLine::*step)());
  // Runs FinishHangUp(result) from the loop.
  void PostFinish(std::int32_t result);

  std::string devicePath_;
  TSerialPort port_;
  TMessageLoop* loop_ = nullptr;  // the loop watching the port
  int watch_ = 0;
  std::string received_;  // what arrived since the last complete line
  Phase phase_ = Phase::kIdle;
  unsigned phaseCount_ = 0;  // tells a timer whether the phase it was set in still holds
  bool voice_ = true;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // work posted for this checks it
};

}  // namespace lumbrel
