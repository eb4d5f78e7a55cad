#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/MessageLoop.h"

namespace lumbrel {

// How every dial ends.
enum class DialOutcome { kConnect, kBusy, kNoAnswer, kNoCarrier, kNoDialTone, kError };

struct FakeModemOptions {
  DialOutcome outcome = DialOutcome::kConnect;
  int delayMs = 500;  // from the dial to its outcome
  int hangUpMs = -1;  // from the connection to the far end hanging up; -1: it never does
  int logFd = -1;     // every command line received is appended here, when not -1
};

// Answers AT commands on the master side of a terminal like a Hayes modem with verbose results
// and no echo. A voice dial ("ATD<number>;") is answered OK at once and, for the connect
// outcome, VCON after the delay; a data dial ("ATD[T|P]<number>") CONNECT 33600 after the delay,
// after which the call is in data mode until "+++" and a second of silence (answered OK) or
// the far end hangs up (NO CARRIER). Other outcomes answer BUSY, NO ANSWER, NO CARRIER,
// NO DIALTONE or ERROR after the delay. Any command cancels a dial not yet answered; ATH hangs
// up; every other command is answered OK.
class TFakeModem {
 public:
  // terminalFd must stay open while the modem is in use.
  TFakeModem(int terminalFd, FakeModemOptions options);
  ~TFakeModem();
  TFakeModem(const TFakeModem&) = delete;
  TFakeModem& operator=(const TFakeModem&) = delete;

  // The terminal failed; nothing more is answered.
  std::function<void()> OnFailure;

 private:
  enum class State { kOnHook, kDialling, kVoiceCall, kDataMode, kOnlineCommand };

  void OnReadable();
  void OnCommandByte(char c);
  void OnDataByte(char c);
  void OnCommand(std::string line);
  void Dial(std::string_view number);
  void Connect();
  void Answer(std::string_view result);
  void Log(std::string_view line);
  // Runs work after milliseconds unless something has happened on the line meanwhile.
  void After(int milliseconds, void (TFakeModem::*work)());
  void Next() { ++event_; }

  void AnswerDial();
  void FarEndHangsUp();
  void EscapeToCommands();

  int fd_;
  FakeModemOptions options_;
  int watch_;
  State state_ = State::kOnHook;
  bool voice_ = false;
  std::string line_;
  int pluses_ = 0;  // "+" received in a row in data mode
  unsigned event_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace lumbrel
