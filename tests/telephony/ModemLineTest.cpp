// The line API over the modem provider, against fakemodem on a pseudo-terminal.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "FakeModemProcess.h"
#include "platform/MessageLoop.h"
#include "telephony/LineProviders.h"
#include "telephony/Tapi.h"
#include "tests/support/CaseName.h"

namespace lumbrel {
namespace {

using Texts = std::vector<std::string>;

constexpr int kPatienceMs = 20000;  // generous: only a broken line takes this long

// Gives a call state as a short text so that whole event lists can be compared. The detail matters
// for a disconnection, where it holds the reason: LINEDISCONNECTMODE_BUSY gives "disconnected
// busy". States and reasons without a text show their number, so an unexpected one is visible in a
// failure.
std::string StateText(std::uint32_t state, std::uint32_t detail) {
  static const std::map<std::uint32_t, std::string> kModes = {
      {LINEDISCONNECTMODE_NORMAL, "normal"},     {LINEDISCONNECTMODE_BUSY, "busy"},
      {LINEDISCONNECTMODE_NOANSWER, "noanswer"}, {LINEDISCONNECTMODE_NODIALTONE, "nodialtone"},
      {LINEDISCONNECTMODE_UNAVAIL, "unavail"},
  };
  switch (state) {
    case LINECALLSTATE_IDLE:
      return "idle";
    case LINECALLSTATE_DIALING:
      return "dialing";
    case LINECALLSTATE_BUSY:
      return "busy";
    case LINECALLSTATE_CONNECTED:
      return "connected";
    case LINECALLSTATE_PROCEEDING:
      return "proceeding";
    case LINECALLSTATE_DISCONNECTED:
      return "disconnected " + (kModes.count(detail) ? kModes.at(detail) : std::to_string(detail));
  }
  return "state " + std::to_string(state);
}

// An application with one line that records its messages as texts and treats its calls the
// way the telephony windows do: it hangs up on a disconnection and deallocates on idle.
class TPhone {
 public:
  // Opens device with privileges; appName null opens through OpenTapiLine.
  TPhone(std::uint32_t device, std::uint32_t privileges, const char* appName = nullptr) {
    // The callback captures this, so the object must stay where it is, and its destructor has to
    // close the line before the members go.
    LINECALLBACK callback = [this](std::uint32_t handle, std::uint32_t message, std::uint32_t,
                                   std::uint32_t param1, std::uint32_t param2,
                                   std::uint32_t) { OnMessage(handle, message, param1, param2); };
    if (appName == nullptr) {
      OpenTapiLine(callback, device, privileges, 0, nullptr, app_, line_);
      return;
    }
    std::uint32_t devices = 0;
    std::uint32_t version = 0;
    LINEEXTENSIONID extension{};
    EXPECT_EQ(lineInitialize(&app_, 0, callback, appName, &devices), 0);
    EXPECT_EQ(lineNegotiateAPIVersion(app_, 0, 0x00010000, 0x10000000, &version, &extension), 0);
    EXPECT_EQ(lineOpen(app_, device, &line_, version, 0, 0, privileges, 0, nullptr), 0);
  }
  ~TPhone() { CloseTapiLine(app_, line_); }

  std::int32_t Call(const char* number, std::uint32_t mediaMode = LINEMEDIAMODE_INTERACTIVEVOICE) {
    LINECALLPARAMS params{};
    params.dwTotalSize = sizeof params;
    params.dwBearerMode = LINEBEARERMODE_VOICE;
    params.dwMediaMode = mediaMode;
    std::int32_t result = lineMakeCall(line_, &call_, number, 0, &params);
    // A positive result is the request number that a later LINE_REPLY carries. It can be stored
    // after the call because replies come from the loop, not from inside lineMakeCall.
    requests_[result] = "make";
    return result;
  }
  std::int32_t Drop() {
    std::int32_t result = lineDrop(call_, nullptr, 0);
    requests_[result] = "drop";
    return result;
  }
  void Close() {
    lineClose(line_);
    // Keeps the destructor from passing on the closed handle; the application stays open until
    // then.
    line_ = 0;
  }

  bool Opened() const { return line_ != 0; }
  bool Saw(const std::string& event) const {
    return std::find(events_.begin(), events_.end(), event) != events_.end();
  }
  const Texts& Events() const { return events_; }
  // The call handles the messages about calls came with, in order.
  const std::vector<HCALL>& CallHandles() const { return callHandles_; }
  HCALL PlacedCall() const { return call_; }
  // The application name lineGetCallInfo gave when the call connected.
  const std::string& ConnectedName() const { return connectedName_; }

  // False leaves a connected call up until the test, the far end or the modem ends it.
  bool hangUpWhenConnected = true;
  // Run after each message has been recorded and handled.
  std::function<void(const std::string& event)> afterEvent;

 private:
  // Records first and reacts second, so events_ keeps the order of arrival even when a reaction
  // calls the line API from inside the callback. The reactions drive a call to its end: drop when
  // connected or disconnected, deallocate on idle.
  void OnMessage(HCALL handle, std::uint32_t message, std::uint32_t param1, std::uint32_t param2) {
    std::string event;
    if (message == LINE_REPLY) {
      // For a successful dial this reads "reply make 0": param1 finds the request's name, param2
      // is its result.
      event = "reply " + requests_[static_cast<std::int32_t>(param1)] + " " +
              std::to_string(static_cast<std::int32_t>(param2));
    } else if (message == LINE_CALLSTATE) {
      event = StateText(param1, param2);
      callHandles_.push_back(handle);
    } else {
      event = "message " + std::to_string(message);
    }
    events_.push_back(event);
    // call_ is filled by the time the dial's reply arrives, which is before the first call state.
    // A phone that only monitors never dials, so its call_ stays 0 and it does not try to drop the
    // calls it watches.
    bool placed = message == LINE_CALLSTATE && handle == call_;
    if (event == "connected") {
      LINECALLINFO info{};
      info.dwTotalSize = sizeof info;
      if (lineGetCallInfo(handle, &info) == 0 && info.dwAppNameSize > 0) {
        connectedName_ = reinterpret_cast<const char*>(&info) + info.dwAppNameOffset;
      }
      if (placed && hangUpWhenConnected) {
        EXPECT_GT(Drop(), 0);
      }
    } else if (placed && event.starts_with("disconnected")) {
      // A disconnected call is not over for its owner: it must still be dropped to reach idle.
      EXPECT_GT(Drop(), 0);
    } else if (event == "idle") {
      // Both the owner's and a monitor's handles are given back here; later use of them gives
      // LINEERR_INVALCALLHANDLE.
      EXPECT_EQ(lineDeallocateCall(handle), 0);
    }
    // Last, so that a test's hook finds the event recorded and may itself drop the call, close the
    // line or kill the modem.
    if (afterEvent) {
      afterEvent(event);
    }
  }

  HLINEAPP app_ = 0;
  HLINE line_ = 0;
  HCALL call_ = 0;
  std::map<std::int32_t, std::string> requests_;
  Texts events_;
  std::vector<HCALL> callHandles_;
  std::string connectedName_;
};

class ModemLineTest : public ::testing::Test {
 protected:
  // Starts the modem and names it as the modem device.
  void StartModem(std::vector<std::string> options = {}) {
    modem_ = std::make_unique<TFakeModemProcess>(std::move(options));
    // The path is copied into the function, so it stays the named device after the process has
    // ended.
    SetModemDeviceSource([link = modem_->Link()] { return link; });
  }
  // The phones are locals of the test body and have closed their lines by now; the modem ends
  // later still, with the fixture.
  void TearDown() override { SetModemDeviceSource(nullptr); }

  bool RunUntil(const std::function<bool()>& done) { return loop_.RunUntil(done, kPatienceMs); }

  TPollLoop loop_;
  ScopedMessageLoop useLoop_{loop_};
  std::unique_ptr<TFakeModemProcess> modem_;
};

// One dial for every way a modem answers: what the modem was sent, what the caller heard and
// what a monitor of device 0 heard.
struct OutcomeCase {
  const char* what;
  std::vector<std::string> modemOptions;
  std::uint32_t mediaMode;
  // Decides who ends an answered call: the caller when true, the far end when false.
  bool hangUpWhenConnected;
  Texts commands;
  Texts caller;
  Texts monitor;
};

void PrintTo(const OutcomeCase& c, std::ostream* out) {
  *out << c.what;
}

class ModemOutcomeTest : public ModemLineTest, public ::testing::WithParamInterface<OutcomeCase> {};

// Both lines open before anything is dialled, so both hear the call from its start. The lists are
// compared whole, so a missing, extra or misplaced message fails the case. The monitor's list is
// the caller's without the replies, as those go to the line that made the request.
TEST_P(ModemOutcomeTest, TheModemsAnswerBecomesRepliesAndCallStatesInOrder) {
  const OutcomeCase& c = GetParam();
  std::vector<std::string> options = {"--delay", "50"};
  options.insert(options.end(), c.modemOptions.begin(), c.modemOptions.end());
  StartModem(options);
  TPhone monitor(0, LINECALLPRIVILEGE_MONITOR);
  TPhone caller(LINEMAPPER, LINECALLPRIVILEGE_NONE);
  ASSERT_TRUE(monitor.Opened() && caller.Opened());
  caller.hangUpWhenConnected = c.hangUpWhenConnected;

  ASSERT_GT(caller.Call("555-1234", c.mediaMode), 0);
  ASSERT_TRUE(RunUntil([&] { return caller.Saw("idle") && monitor.Saw("idle"); }));

  EXPECT_EQ(modem_->Commands(), c.commands);
  EXPECT_EQ(caller.Events(), c.caller);
  EXPECT_EQ(monitor.Events(), c.monitor);
}

// What a voice dial of 555-1234 sends: the separator is dropped, ';' marks a voice call, and ATH
// hangs up.
const Texts kVoiceDial = {"ATD5551234;", "ATH"};

// A data call has no "proceeding" and dials with ATDT and no ';'. "+++" is sent when the caller
// hangs up a connected data call, to get out of data mode so that ATH is read as a command. When
// the far end hung up or the data call never connected, the modem is already in command mode and
// ATH follows the dial directly.
INSTANTIATE_TEST_SUITE_P(
    EveryOutcome, ModemOutcomeTest,
    ::testing::Values(
        OutcomeCase{"VoiceCallAnsweredAndHungUp",
                    {},
                    LINEMEDIAMODE_INTERACTIVEVOICE,
                    true,
                    kVoiceDial,
                    {"reply make 0", "dialing", "proceeding", "connected", "reply drop 0", "idle"},
                    {"dialing", "proceeding", "connected", "idle"}},
        OutcomeCase{"DataCallLeavesDataModeBeforeHangingUp",
                    {},
                    LINEMEDIAMODE_DATAMODEM,
                    true,
                    {"ATDT5551234", "+++", "ATH"},
                    {"reply make 0", "dialing", "connected", "reply drop 0", "idle"},
                    {"dialing", "connected", "idle"}},
        OutcomeCase{
            "Busy",
            {"--outcome", "busy"},
            LINEMEDIAMODE_INTERACTIVEVOICE,
            true,
            kVoiceDial,
            {"reply make 0", "dialing", "busy", "disconnected busy", "reply drop 0", "idle"},
            {"dialing", "busy", "disconnected busy", "idle"}},
        OutcomeCase{"NoAnswer",
                    {"--outcome", "noanswer"},
                    LINEMEDIAMODE_INTERACTIVEVOICE,
                    true,
                    kVoiceDial,
                    {"reply make 0", "dialing", "disconnected noanswer", "reply drop 0", "idle"},
                    {"dialing", "disconnected noanswer", "idle"}},
        OutcomeCase{"NoCarrier",
                    {"--outcome", "nocarrier"},
                    LINEMEDIAMODE_DATAMODEM,
                    true,
                    {"ATDT5551234", "ATH"},
                    {"reply make 0", "dialing", "disconnected normal", "reply drop 0", "idle"},
                    {"dialing", "disconnected normal", "idle"}},
        OutcomeCase{"NoDialTone",
                    {"--outcome", "nodialtone"},
                    LINEMEDIAMODE_INTERACTIVEVOICE,
                    true,
                    kVoiceDial,
                    {"reply make 0", "dialing", "disconnected nodialtone", "reply drop 0", "idle"},
                    {"dialing", "disconnected nodialtone", "idle"}},
        OutcomeCase{"ModemRefusesTheDial",
                    {"--outcome", "error"},
                    LINEMEDIAMODE_INTERACTIVEVOICE,
                    true,
                    kVoiceDial,
                    {"reply make 0", "dialing", "disconnected unavail", "reply drop 0", "idle"},
                    {"dialing", "disconnected unavail", "idle"}},
        OutcomeCase{"FarEndHangsUpAVoiceCall",
                    {"--hangup", "50"},
                    LINEMEDIAMODE_INTERACTIVEVOICE,
                    false,
                    kVoiceDial,
                    {"reply make 0", "dialing", "proceeding", "connected", "disconnected normal",
                     "reply drop 0", "idle"},
                    {"dialing", "proceeding", "connected", "disconnected normal", "idle"}},
        OutcomeCase{
            "FarEndHangsUpADataCall",
            {"--hangup", "50"},
            LINEMEDIAMODE_DATAMODEM,
            false,
            {"ATDT5551234", "ATH"},
            {"reply make 0", "dialing", "connected", "disconnected normal", "reply drop 0", "idle"},
            {"dialing", "connected", "disconnected normal", "idle"}}),
    TableCaseName());

TEST_F(ModemLineTest, MessagesComeFromTheLoopAndTheCallHandleIsFilledByTheReply) {
  StartModem({"--delay", "50"});
  TPhone monitor(0, LINECALLPRIVILEGE_MONITOR);
  TPhone caller(LINEMAPPER, LINECALLPRIVILEGE_NONE, "Dialler");
  std::int32_t request = caller.Call("5551234");
  ASSERT_GT(request, 0);
  // Nothing has run the loop yet, so lineMakeCall alone must have sent no message and filled no
  // handle.
  EXPECT_TRUE(caller.Events().empty());
  EXPECT_TRUE(monitor.Events().empty());
  EXPECT_EQ(caller.PlacedCall(), 0u);

  ASSERT_TRUE(RunUntil([&] { return caller.Saw("idle") && monitor.Saw("idle"); }));
  HCALL placed = caller.PlacedCall();
  EXPECT_NE(placed, 0u);
  for (HCALL handle : caller.CallHandles()) {
    EXPECT_EQ(handle, placed);
  }
  // The monitor knows the call by a handle of its own, and hears which application placed it.
  ASSERT_FALSE(monitor.CallHandles().empty());
  for (HCALL handle : monitor.CallHandles()) {
    EXPECT_EQ(handle, monitor.CallHandles().front());
    EXPECT_NE(handle, placed);
  }
  EXPECT_EQ(monitor.ConnectedName(), "Dialler");
  EXPECT_EQ(caller.ConnectedName(), "Dialler");
  // Both handles were deallocated on idle.
  LINECALLINFO info{};
  info.dwTotalSize = sizeof info;
  EXPECT_EQ(lineGetCallInfo(placed, &info), LINEERR_INVALCALLHANDLE);
  EXPECT_EQ(lineGetCallInfo(monitor.CallHandles().front(), &info), LINEERR_INVALCALLHANDLE);

  // The line is free again: a second call is placed the same way, under the default name.
  TPhone unnamed(LINEMAPPER, LINECALLPRIVILEGE_NONE);
  ASSERT_GT(unnamed.Call("5550000"), 0);
  ASSERT_TRUE(RunUntil([&] { return unnamed.Saw("idle"); }));
  EXPECT_EQ(unnamed.ConnectedName(), "Lumbrel");
  EXPECT_EQ(modem_->Commands(), (Texts{"ATD5551234;", "ATH", "ATD5550000;", "ATH"}));
}

TEST_F(ModemLineTest, CallInformationNeedsRoomForTheName) {
  StartModem({"--delay", "50"});
  TPhone caller(LINEMAPPER, LINECALLPRIVILEGE_NONE, "Dialler");
  // The call must stay connected while its information is read, because the handle ends with idle.
  caller.hangUpWhenConnected = false;
  ASSERT_GT(caller.Call("5551234"), 0);
  ASSERT_TRUE(RunUntil([&] { return caller.Saw("connected"); }));
  LINECALLINFO info{};
  // 64 bytes do not hold even the fixed part, so the request fails outright.
  info.dwTotalSize = 64;
  EXPECT_EQ(lineGetCallInfo(caller.PlacedCall(), &info), LINEERR_STRUCTURETOOSMALL);
  info.dwTotalSize = 216 + 4;  // the fixed part and half the name
  ASSERT_EQ(lineGetCallInfo(caller.PlacedCall(), &info), 0);
  // The fixed part takes 216 bytes and "Dialler" with its closing zero 8, so 224 are needed. With
  // 220 the call succeeds, leaves the name out entirely instead of cutting it, and reports the
  // size to ask again with.
  EXPECT_EQ(info.dwNeededSize, 216u + 8u);
  EXPECT_EQ(info.dwAppNameSize, 0u);
  info.dwTotalSize = sizeof info;
  ASSERT_EQ(lineGetCallInfo(caller.PlacedCall(), &info), 0);
  EXPECT_EQ(info.dwAppNameSize, 8u);
  EXPECT_EQ(info.dwUsedSize, info.dwNeededSize);
  EXPECT_STREQ(reinterpret_cast<const char*>(&info) + info.dwAppNameOffset, "Dialler");
  ASSERT_GT(caller.Drop(), 0);
  ASSERT_TRUE(RunUntil([&] { return caller.Saw("idle"); }));
}

TEST_F(ModemLineTest, NumbersThatAreNotPlainDialStringsNeverReachTheModem) {
  StartModem({"--delay", "50"});
  TPhone caller(LINEMAPPER, LINECALLPRIVILEGE_NONE);
  // Each is refused at once, in the return value, and takes no hold of the line: the valid number
  // after the loop can still be dialled.
  for (const char* number : {"555;ATZ", "555\rATH0", "555\x1b", "555 ext 12", "", "()",
                             "1234567890123456789012345678901"}) {
    EXPECT_EQ(caller.Call(number), LINEERR_INVALADDRESS) << number;
  }
  ASSERT_GT(caller.Call("(0123) 456-78.90"), 0);
  ASSERT_TRUE(RunUntil([&] { return caller.Saw("idle"); }));
  EXPECT_EQ(modem_->Commands(), (Texts{"ATD01234567890;", "ATH"}));
}

TEST_F(ModemLineTest, OnlyThePlacingLineEndsItsCallAndOnlyOnce) {
  StartModem({"--delay", "50"});
  TPhone monitor(0, LINECALLPRIVILEGE_MONITOR);
  TPhone caller(LINEMAPPER, LINECALLPRIVILEGE_NONE);
  TPhone other(LINEMAPPER, LINECALLPRIVILEGE_NONE);
  caller.hangUpWhenConnected = false;
  ASSERT_GT(caller.Call("5551234"), 0);
  // The modem is taken as soon as lineMakeCall returns, before the loop has run.
  EXPECT_EQ(other.Call("5556789"), LINEERR_CALLUNAVAIL);  // one call at a time on the modem
  ASSERT_TRUE(RunUntil([&] { return caller.Saw("connected") && monitor.Saw("connected"); }));

  // The monitor's own handle is valid but does not own the call, hence NOTOWNER and not an invalid
  // handle.
  HCALL watched = monitor.CallHandles().front();
  EXPECT_EQ(lineDrop(watched, nullptr, 0), LINEERR_NOTOWNER);
  // The owner may not give up the handle while the call is still up.
  EXPECT_EQ(lineDeallocateCall(caller.PlacedCall()), LINEERR_INVALCALLSTATE);
  ASSERT_GT(caller.Drop(), 0);
  // The first drop is still waiting for its reply, so the call exists but cannot be dropped again.
  // After idle the handle itself is gone, which is a different error.
  EXPECT_EQ(caller.Drop(), LINEERR_INVALCALLSTATE);
  ASSERT_TRUE(RunUntil([&] { return caller.Saw("idle") && monitor.Saw("idle"); }));
  EXPECT_EQ(caller.Drop(), LINEERR_INVALCALLHANDLE);  // deallocated on idle
  EXPECT_EQ(modem_->Commands(), kVoiceDial);
}

TEST_F(ModemLineTest, HangingUpBeforeTheFarEndAnswersCancelsTheDial) {
  // With so long a delay no answer comes, so idle can only result from the drop.
  StartModem({"--delay", "60000"});
  TPhone caller(LINEMAPPER, LINECALLPRIVILEGE_NONE);
  caller.afterEvent = [&](const std::string& event) {
    if (event == "dialing") {
      EXPECT_GT(caller.Drop(), 0);
    }
  };
  ASSERT_GT(caller.Call("5551234", LINEMEDIAMODE_DATAMODEM), 0);
  ASSERT_TRUE(RunUntil([&] { return caller.Saw("idle"); }));
  EXPECT_EQ(caller.Events(), (Texts{"reply make 0", "dialing", "reply drop 0", "idle"}));
  // The data call never connected, so ATH is sent without "+++".
  EXPECT_EQ(modem_->Commands(), (Texts{"ATDT5551234", "ATH"}));
}

TEST_F(ModemLineTest, ClosingTheLineHangsItsCallUp) {
  StartModem({"--delay", "50"});
  TPhone monitor(0, LINECALLPRIVILEGE_MONITOR);
  TPhone caller(LINEMAPPER, LINECALLPRIVILEGE_NONE);
  caller.hangUpWhenConnected = false;
  caller.afterEvent = [&](const std::string& event) {
    if (event == "connected") {
      // Closes the line from inside its own callback, with the call still up.
      caller.Close();
    }
  };
  ASSERT_GT(caller.Call("5551234"), 0);
  ASSERT_TRUE(RunUntil([&] { return monitor.Saw("idle"); }));
  // The closed line hears nothing more, neither a reply nor idle, while the monitor follows the
  // call to its end.
  EXPECT_EQ(caller.Events(), (Texts{"reply make 0", "dialing", "proceeding", "connected"}));
  EXPECT_EQ(monitor.Events(), (Texts{"dialing", "proceeding", "connected", "idle"}));
  EXPECT_EQ(modem_->Commands(), kVoiceDial);

  TPhone next(LINEMAPPER, LINECALLPRIVILEGE_NONE);
  EXPECT_GT(next.Call("5556789"), 0);
  ASSERT_TRUE(RunUntil([&] { return next.Saw("idle"); }));
}

TEST_F(ModemLineTest, AModemThatGoesAwayEndsTheCall) {
  StartModem({"--delay", "50"});
  TPhone caller(LINEMAPPER, LINECALLPRIVILEGE_NONE);
  caller.hangUpWhenConnected = false;
  caller.afterEvent = [&](const std::string& event) {
    if (event == "connected") {
      // SIGKILL leaves the process no chance to hang up or to remove its link.
      modem_->Kill();
    }
  };
  ASSERT_GT(caller.Call("5551234"), 0);
  ASSERT_TRUE(RunUntil([&] { return caller.Saw("idle"); }));
  // The caller reacts to the disconnection with a drop, which is answered with success though no
  // modem is there to take ATH.
  EXPECT_EQ(caller.Events(), (Texts{"reply make 0", "dialing", "proceeding", "connected",
                                    "disconnected unavail", "reply drop 0", "idle"}));
  // The device is still named, but the terminal behind it is gone.
  EXPECT_EQ(caller.Call("5551234"), LINEERR_RESOURCEUNAVAIL);
}

TEST_F(ModemLineTest, FakemodemRemovesItsLinkWhenStopped) {
  StartModem();
  // 0 means fakemodem handled SIGTERM and exited by itself; ended by the signal it would give -1.
  ASSERT_EQ(modem_->Stop(), 0);
  struct stat info {};
  // lstat fails when the link itself is gone; stat would also fail for a link that leads nowhere.
  EXPECT_NE(::lstat(modem_->Link().c_str(), &info), 0);
}

}  // namespace
}  // namespace lumbrel
