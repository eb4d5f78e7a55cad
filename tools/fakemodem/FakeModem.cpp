/*
 * Plays the modem's side of a terminal from the message loop. Received bytes go, by state_, either
 * into a command line or to the watch for the escape from data mode. Results that come later (a
 * dial's outcome, the hang-up, the escape) are posted through After and dropped once event_ has
 * moved on, which Next does for a command line or a data byte. The current message loop must be
 * set before the modem is constructed.
 */
#include "FakeModem.h"

#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

namespace lumbrel {
namespace {

// The silence after "+++" that makes it an escape rather than data.
constexpr int kGuardMs = 1000;
constexpr std::size_t kMaxCommandLength = 256;

std::string_view ResultOf(DialOutcome outcome) {
  switch (outcome) {
    case DialOutcome::kConnect:
      break;
    case DialOutcome::kBusy:
      return "BUSY";
    case DialOutcome::kNoAnswer:
      return "NO ANSWER";
    case DialOutcome::kNoCarrier:
      return "NO CARRIER";
    case DialOutcome::kNoDialTone:
      return "NO DIALTONE";
    case DialOutcome::kError:
      return "ERROR";
  }
  return "CONNECT";
}

}  // namespace

TFakeModem::TFakeModem(int terminalFd, FakeModemOptions options)
    : fd_(terminalFd), options_(options) {
  // The callback may still be called after the modem is gone; the expired pointer tells it so
  // without touching the modem.
  std::weak_ptr<int> alive = alive_;
  watch_ = MessageLoop().WatchReadable(fd_, [this, alive] {
    if (!alive.expired()) {
      OnReadable();
    }
  });
}

TFakeModem::~TFakeModem() {
  if (watch_ != 0) {
    MessageLoop().Unwatch(watch_);
  }
}

void TFakeModem::OnReadable() {
  char buffer[256];
  ssize_t got = ::read(fd_, buffer, sizeof buffer);
  if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
    return;
  }
  if (got <= 0) {
    // The watch goes before OnFailure runs, since a failed descriptor would keep waking the loop.
    // Zero tells the destructor that there is nothing left to remove.
    MessageLoop().Unwatch(watch_);
    watch_ = 0;
    if (OnFailure) {
      OnFailure();
    }
    return;
  }
  for (ssize_t i = 0; i < got; ++i) {
    if (state_ == State::kDataMode) {
      OnDataByte(buffer[i]);
    } else {
      OnCommandByte(buffer[i]);
    }
  }
}

void TFakeModem::OnCommandByte(char c) {
  // A line ended by CR LF runs once, because the LF finds line_ empty. Characters beyond the
  // longest length are dropped, and the shortened line still runs.
  if (c == '\r' || c == '\n') {
    if (!line_.empty()) {
      std::string line;
      line.swap(line_);
      OnCommand(line);
    }
  } else if (line_.size() < kMaxCommandLength) {
    line_ += c;
  }
}

void TFakeModem::OnDataByte(char c) {
  Next();
  // With "++++" the third plus starts the wait, but the fourth cancels it through Next and makes
  // the count 4, so the text stays data.
  pluses_ = c == '+' ? pluses_ + 1 : 0;
  if (pluses_ == 3) {
    After(kGuardMs, &TFakeModem::EscapeToCommands);
  }
}

void TFakeModem::OnCommand(std::string line) {
  Log(line);
  Next();
  std::string upper = line;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  // Whatever stands before the first "AT" is skipped, so "xATH" hangs up like "ATH".
  std::size_t at = upper.find("AT");
  if (at == std::string::npos) {
    return;  // not a command: a modem ignores it
  }
  std::string_view body = std::string_view(upper).substr(at + 2);
  if (body.starts_with('D')) {
    Dial(body.substr(1));
  } else {
    if (body.starts_with('H')) {
      state_ = State::kOnHook;
    }
    Answer("OK");
  }
}

void TFakeModem::Dial(std::string_view number) {
  // Kept in a member because number is a view into OnCommand's local text, which is gone when the
  // outcome is due.
  voice_ = number.ends_with(';');
  state_ = State::kDialling;
  if (voice_ && options_.outcome == DialOutcome::kConnect) {
    Answer("OK");  // dialled; the far end answers later
  }
  After(options_.delayMs, &TFakeModem::AnswerDial);
}

void TFakeModem::AnswerDial() {
  if (options_.outcome == DialOutcome::kConnect) {
    Connect();
  } else {
    state_ = State::kOnHook;
    Answer(ResultOf(options_.outcome));
  }
}

void TFakeModem::Connect() {
  if (voice_) {
    state_ = State::kVoiceCall;
    Answer("VCON");
  } else {
    state_ = State::kDataMode;
    pluses_ = 0;
    Answer("CONNECT 33600");
  }
  if (options_.hangUpMs >= 0) {
    After(options_.hangUpMs, &TFakeModem::FarEndHangsUp);
  }
}

void TFakeModem::FarEndHangsUp() {
  state_ = State::kOnHook;
  Answer("NO CARRIER");
}

void TFakeModem::EscapeToCommands() {
  Log("+++");
  state_ = State::kOnlineCommand;
  line_.clear();
  Answer("OK");
}

void TFakeModem::Answer(std::string_view result) {
  std::string text = "\r\n" + std::string(result) + "\r\n";
  // A terminal that takes less has nobody reading it; the modem goes on as if it had been heard.
  [[maybe_unused]] ssize_t written = ::write(fd_, text.data(), text.size());
}

void TFakeModem::Log(std::string_view line) {
  if (options_.logFd >= 0) {
    std::string text = std::string(line) + "\n";
    [[maybe_unused]] ssize_t written = ::write(options_.logFd, text.data(), text.size());
  }
}

void TFakeModem::After(int milliseconds, void (TFakeModem::*work)()) {
  std::weak_ptr<int> alive = alive_;
  // The first command makes event_ 1, so a dial it starts is answered only while event_ is still
  // 1; another command before the delay ends makes it 2, and the posted work does nothing.
  unsigned event = event_;
  MessageLoop().PostDelayed(milliseconds, [this, alive, event, work] {
    if (!alive.expired() && event_ == event) {
      (this->*work)();
    }
  });
}

}  // namespace lumbrel
