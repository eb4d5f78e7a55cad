// The TAPI Call window and the TAPI Monitor window against fakemodem: logs, buttons and what the
// modem was sent.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "WindowTest.h"
#include "telephony/Callform.h"
#include "telephony/MonForm.h"
#include "tests/support/CaseName.h"

namespace lumbrel {
namespace {

const char kIdle[] = "Idle - call deallocated";
const char kMonitoredIdle[] = "Idle - monitored call deallocated";

class CallWindowTest : public TelephonyWindowTest {
 protected:
  // The windows as the program creates them: the Call window first, the monitor later.
  void OpenWindows() {
    call_ = Open<TfrmTAPICall>();
    monitor_ = Open<TfrmTAPIMon>();
  }
  void Dial(const std::string& number) {
    call_->Edit1->UserSetText(number);
    call_->btnCall->UserClick();
  }
  bool CallButtonsAre(bool callEnabled, bool dropEnabled) const {
    return call_->btnCall->Enabled() == callEnabled && call_->btnDropCall->Enabled() == dropEnabled;
  }

  TfrmTAPICall* call_ = nullptr;
  TfrmTAPIMon* monitor_ = nullptr;
};

// One call for each way it can go: the Call window's log, the monitor's log and the commands the
// modem received.
struct CallCase {
  const char* what;
  std::vector<std::string> modemOptions;
  int mediaModeItem;  // 0 "Voice", 1 "Modem"
  bool userHangsUp;   // the user presses Hangup once connected
  Texts callLog;
  Texts monitorLog;
  Texts commands;
};

void PrintTo(const CallCase& c, std::ostream* out) {
  *out << c.what;
}

class CallOutcomeTest : public CallWindowTest, public ::testing::WithParamInterface<CallCase> {};

TEST_P(CallOutcomeTest, TheCallIsLoggedAndTheButtonsFollowIt) {
  const CallCase& c = GetParam();
  std::vector<std::string> options = {"--delay", "50"};
  options.insert(options.end(), c.modemOptions.begin(), c.modemOptions.end());
  StartModem(options);
  OpenWindows();
  call_->grpMode->UserSelect(c.mediaModeItem);

  Dial("(555) 12-34");
  EXPECT_TRUE(CallButtonsAre(false, true));
  if (c.userHangsUp) {
    ASSERT_TRUE(RunUntilLogged(*call_->Memo1, "Connected: Lumbrel"));
    call_->btnDropCall->UserClick();
  }
  ASSERT_TRUE(RunUntil(
      [&] { return Logged(*call_->Memo1, kIdle) && Logged(*monitor_->Memo1, kMonitoredIdle); }));

  EXPECT_EQ(LogOf(*call_->Memo1), c.callLog);
  EXPECT_EQ(LogOf(*monitor_->Memo1), c.monitorLog);
  EXPECT_EQ(ModemCommands(), c.commands);
  EXPECT_TRUE(CallButtonsAre(true, false));
}

const Texts kVoice = {"ATD5551234;", "ATH"};

INSTANTIATE_TEST_SUITE_P(
    EveryOutcome, CallOutcomeTest,
    ::testing::Values(
        CallCase{
            "VoiceCallHungUpByTheUser",
            {},
            0,
            true,
            {"LINE_REPLY ok", "Dialing", "Proceeding", "Connected: Lumbrel", "LINE_REPLY ok",
             kIdle},
            {"Monitoring calls...", "Dialing", "Proceeding", "Connected: Lumbrel", kMonitoredIdle},
            kVoice},
        CallCase{"ModemCallHungUpByTheUser",
                 {},
                 1,
                 true,
                 {"LINE_REPLY ok", "Dialing", "Connected: Lumbrel", "LINE_REPLY ok", kIdle},
                 {"Monitoring calls...", "Dialing", "Connected: Lumbrel", kMonitoredIdle},
                 {"ATDT5551234", "+++", "ATH"}},
        CallCase{"BusyLineLogsBusyThenDisconnectedBusy",
                 {"--outcome", "busy"},
                 0,
                 false,
                 {"LINE_REPLY ok", "Dialing", "Busy", "Disconnected: busy", "LINE_REPLY ok", kIdle},
                 {"Monitoring calls...", "Dialing", "Disconnected", kMonitoredIdle},
                 kVoice},
        CallCase{"FarEndHangsUp",
                 {"--hangup", "50"},
                 0,
                 false,
                 {"LINE_REPLY ok", "Dialing", "Proceeding", "Connected: Lumbrel",
                  "Disconnected: normal", "LINE_REPLY ok", kIdle},
                 {"Monitoring calls...", "Dialing", "Proceeding", "Connected: Lumbrel",
                  "Disconnected", kMonitoredIdle},
                 kVoice},
        CallCase{"NoAnswerLogsTheDisconnectionWithoutAReason",
                 {"--outcome", "noanswer"},
                 0,
                 false,
                 {"LINE_REPLY ok", "Dialing", "Disconnected: ", "LINE_REPLY ok", kIdle},
                 {"Monitoring calls...", "Dialing", "Disconnected", kMonitoredIdle},
                 kVoice}),
    TableCaseName());

TEST_F(CallWindowTest, AfterADisconnectionTheButtonsWaitForTheIdleState) {
  StartModem({"--delay", "50", "--outcome", "busy"});
  OpenWindows();
  Dial("5551234");
  ASSERT_TRUE(RunUntilLogged(*call_->Memo1, "Disconnected: busy"));
  EXPECT_TRUE(CallButtonsAre(false, true));
  ASSERT_TRUE(RunUntilLogged(*call_->Memo1, kIdle));
  EXPECT_TRUE(CallButtonsAre(true, false));
}

TEST_F(CallWindowTest, ChoosingVoiceAgainDialsAVoiceCall) {
  StartModem({"--delay", "50"});
  OpenWindows();
  call_->grpMode->UserSelect(1);
  call_->grpMode->UserSelect(0);
  EXPECT_EQ(call_->CallParams.dwMediaMode, LINEMEDIAMODE_INTERACTIVEVOICE);
  EXPECT_EQ(call_->CallParams.dwBearerMode, LINEBEARERMODE_VOICE);
  Dial("5551234");
  ASSERT_TRUE(RunUntilLogged(*call_->Memo1, "Connected: Lumbrel"));
  call_->btnDropCall->UserClick();
  ASSERT_TRUE(RunUntilLogged(*call_->Memo1, kIdle));
  EXPECT_EQ(ModemCommands(), kVoice);
}

TEST_F(CallWindowTest, ARefusedNumberIsLoggedAndNothingIsDialled) {
  StartModem({"--delay", "50"});
  OpenWindows();
  // Typed text that is no dial string, and text set longer than the edit's limit: the whole
  // text reaches the line, which refuses it rather than dial part of it.
  for (const std::string& number : {std::string("555;ATZ"), std::string(31, '5')}) {
    call_->Edit1->SetText(number);
    call_->btnCall->UserClick();
    EXPECT_EQ(LogOf(*call_->Memo1), Texts{"Error in lineMakeCall"}) << number;
    EXPECT_TRUE(CallButtonsAre(true, false));
  }
  loop_.RunPending();
  EXPECT_EQ(ModemCommands(), Texts{});
  EXPECT_EQ(LogOf(*monitor_->Memo1), Texts{"Monitoring calls..."});
}

TEST_F(CallWindowTest, HangingUpTwiceLogsErrorInLineDropAndTheCallStillEnds) {
  StartModem({"--delay", "60000"});
  OpenWindows();
  Dial("5551234");
  ASSERT_TRUE(RunUntilLogged(*call_->Memo1, "Dialing"));
  call_->btnDropCall->UserClick();
  call_->btnDropCall->UserClick();
  ASSERT_TRUE(RunUntilLogged(*call_->Memo1, kIdle));
  EXPECT_EQ(LogOf(*call_->Memo1),
            (Texts{"LINE_REPLY ok", "Dialing", "Error in lineDrop", "LINE_REPLY ok", kIdle}));
  // The modem's OK to the dial may arrive after the hang-up was written and end it before the
  // modem has read "ATH" from the terminal; it reads it all the same.
  EXPECT_TRUE(RunUntil([&] { return ModemCommands() == kVoice; }))
      << ::testing::PrintToString(ModemCommands());
}

TEST_F(CallWindowTest, HangingUpWithNoCallLogsErrorInLineDrop) {
  StartModem();
  OpenWindows();
  call_->btnDropCallClick(call_->btnDropCall);
  EXPECT_EQ(LogOf(*call_->Memo1), Texts{"Error in lineDrop"});
  EXPECT_TRUE(CallButtonsAre(true, false));
}

TEST_F(CallWindowTest, WithoutAModemBothWindowsReportTheMissingLine) {
  OpenWindows();
  EXPECT_EQ(LogOf(*call_->Memo1), Texts{"Error!!"});
  EXPECT_EQ(LogOf(*monitor_->Memo1), Texts{"Error!"});

  Dial("");  // an empty number does nothing, not even clear the log
  EXPECT_EQ(LogOf(*call_->Memo1), Texts{"Error!!"});

  Dial("5551234");
  EXPECT_EQ(LogOf(*call_->Memo1), Texts{"Error in lineMakeCall"});
  EXPECT_TRUE(CallButtonsAre(true, false));
}

TEST_F(CallWindowTest, ClosingTheCallWindowHangsUpItsCall) {
  StartModem({"--delay", "50"});
  auto* call = Application().CreateForm<TfrmTAPICall>();
  monitor_ = Open<TfrmTAPIMon>();
  call->Show();
  call->btnCall->UserClick();
  ASSERT_TRUE(RunUntilLogged(*monitor_->Memo1, "Connected: Lumbrel"));
  call->UserClose();
  ASSERT_TRUE(RunUntilLogged(*monitor_->Memo1, kMonitoredIdle));
  EXPECT_EQ(ModemCommands(), (Texts{"ATD111;", "ATH"}));
}

TEST_F(CallWindowTest, EndingTheProgramDuringAModemCallLeavesDataModeAndHangsUp) {
  StartModem({"--delay", "50"});
  auto* call = Application().CreateForm<TfrmTAPICall>();
  auto* monitor = Application().CreateForm<TfrmTAPIMon>();
  call->Show();
  call->grpMode->UserSelect(1);
  call->btnCall->UserClick();
  ASSERT_TRUE(RunUntilLogged(*call->Memo1, "Connected: Lumbrel"));

  // The program's end frees its windows, newest first, and runs its loop no more.
  monitor->Free();
  call->Free();
  EXPECT_EQ(ModemCommands(), (Texts{"ATDT111", "+++", "ATH"}));
}

}  // namespace
}  // namespace lumbrel
