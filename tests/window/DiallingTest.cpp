// Dialling from the address window against fakemodem: the Call Status log, the four dial and
// hang-up buttons, and what the modem was sent.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/MessageLoop.h"
#include "telephony/LineProviders.h"
#include "telephony/callstatus.h"
#include "tests/support/CaseName.h"
#include "tests/telephony/FakeModemProcess.h"
#include "tests/telephony/WindowTest.h"
#include "tests/window/AddressWindowFixture.h"

namespace lumbrel::testing {
namespace {

constexpr int kPatienceMs = 20000;  // generous: only a broken line takes this long

// Button states as "name state", enabled "on" or "off", hidden ones marked so.
const char kReadyAtStart[] =
    "SpeedButton1 on, SpeedButton2 on, sbHangUpH hidden on, sbHangUpB hidden on";
// Differs from kReadyAtStart in the enabled state of the hidden hang-up buttons, so a test can
// tell whether a call has run to its end since the window opened.
const char kIdle[] = "SpeedButton1 on, SpeedButton2 on, sbHangUpH hidden off, sbHangUpB hidden off";

// The two numbers differ so that the modem's commands show which one was dialled: "(555) 12-34" is
// sent as ATD5551234; and "555 0000" as ATD5550000;.
TAddressRecord Ann() {
  TAddressRecord ann = Person("Ann", "(555) 12-34");
  ann.BusinessPhone = "555 0000";
  return ann;
}

class DiallingTest : public AddressWindowTest {
 protected:
  // The windows (and their lines) go before the loop that serves the lines and the modem.
  ~DiallingTest() override {
    // Runs in the destructor body, while loop_ and modem_ still exist, because members are
    // destroyed only after the body ends.
    EndProgram();
    // The device source outlives the fixture. Without this reset, a later test that starts no
    // modem would still be offered this one.
    SetModemDeviceSource(nullptr);
    // Holds for each dialling test: failures go to the Call Status log, so no message box may have
    // appeared.
    EXPECT_EQ(services_.MessageTexts(), Texts{});
  }

  // Call this before StartProgram: the window looks for its line while opening, and logs "Error!!"
  // if there is none. Options passed in replace the default delay instead of adding to it.
  void StartModem(std::vector<std::string> options = {"--delay", "50"}) {
    modem_ = std::make_unique<TFakeModemProcess>(std::move(options));
    SetModemDeviceSource([link = modem_->Link()] { return link; });
  }

  // The program's start: the hidden Call Status window, then the address window showing Ann.
  TAddress& StartProgram() {
    WriteBook(Book1File(), {Ann()});
    // Must exist before the address window opens, because that window already writes to it when no
    // line is found.
    startupStatus_ = Application().CreateForm<TfrmCallStatus>();
    return OpenWindow();
  }

  // Clicks a dial button and follows the Call Status window it writes to, keeping its log when
  // it is destroyed while followed.
  void Dial(TSpeedButton* button) {
    // The click comes before the lookup, since a dial may open a new window, which then becomes
    // the current one. A refused dial has already written its log by the time the click returns.
    button->UserClick();
    status_ = CurrentCallStatus();
    if (status_ != nullptr) {
      // The log is copied here because the memo goes away with its window. The handler keeps its
      // own window pointer and compares it with status_, so that when an older window closes after
      // a later Dial, the newer one is still followed.
      status_->OnDestroy = [this, status = status_](TObject*) {
        if (status_ == status) {
          keptLog_ = LogOf(*status_->Memo3);
          status_ = nullptr;
        }
      };
    }
  }
  void DialBusiness() {
    window_->PageControl1->UserSelectPage(1);
    Dial(window_->SpeedButton2);
  }

  Texts StatusLog() const { return status_ != nullptr ? LogOf(*status_->Memo3) : keptLog_; }
  bool RunUntil(const std::function<bool()>& done) { return loop_.RunUntil(done, kPatienceMs); }
  // Matches a complete line anywhere in the log, so a line that was already there before the call
  // ends the wait at once.
  bool RunUntilLogged(const std::string& line) {
    return RunUntil([&] {
      Texts log = StatusLog();
      return std::find(log.begin(), log.end(), line) != log.end();
    });
  }
  // Relies on the handler set in Dial to clear status_. If Dial found no window, the condition is
  // true from the start.
  bool RunUntilStatusClosed() {
    return RunUntil([&] { return status_ == nullptr; });
  }

  // Joins the four states in a fixed order so that one string comparison covers visibility and
  // enabling together, for example "sbHangUpH hidden on" for a button that is enabled but not
  // shown.
  std::string Buttons() const {
    auto state = [](const char* name, const TSpeedButton* button) {
      return std::string(name) + (button->Visible() ? "" : " hidden") +
             (button->Enabled() ? " on" : " off");
    };
    return state("SpeedButton1", window_->SpeedButton1) + ", " +
           state("SpeedButton2", window_->SpeedButton2) + ", " +
           state("sbHangUpH", window_->sbHangUpH) + ", " + state("sbHangUpB", window_->sbHangUpB);
  }

  Texts ModemCommands() const { return modem_ ? modem_->Commands() : Texts{}; }

  // Declared before useLoop_ and modem_ and therefore destroyed after them, as both depend on a
  // living loop.
  TPollLoop loop_;
  ScopedMessageLoop useLoop_{loop_};
  std::unique_ptr<TFakeModemProcess> modem_;
  TfrmCallStatus* startupStatus_ = nullptr;
  // The window that the last Dial wrote to, or null once it is destroyed. keptLog_ then holds its
  // final text.
  TfrmCallStatus* status_ = nullptr;
  Texts keptLog_;
};

TEST_F(DiallingTest, AHomeCallIsLoggedUntilTheUserHangsUpAndItsWindowCloses) {
  StartModem();
  TAddress& w = StartProgram();
  // A recognisable position: activating the status window below must move it to this window's left
  // and top, 120 and 80.
  w.SetBounds(120, 80, 635, 393);

  Dial(w.SpeedButton1);
  ASSERT_NE(status_, nullptr);
  // A home dial opens its own window even though the one from the start is still there.
  EXPECT_NE(status_, startupStatus_);
  EXPECT_TRUE(status_->Visible());
  EXPECT_EQ(Buttons(), "SpeedButton1 off, SpeedButton2 on, sbHangUpH on, sbHangUpB hidden on");
  status_->UserActivated();
  EXPECT_EQ(status_->Left(), 120);
  EXPECT_EQ(status_->Top(), 80);

  ASSERT_TRUE(RunUntilLogged("Connected: Lumbrel"));
  EXPECT_EQ(StatusLog(),
            (Texts{"Dial Tone ok.", "Dialing..........", "wait", "Connected: Lumbrel"}));
  // Connecting shows both hang-up buttons but does not change which are enabled. sbHangUpB was
  // hidden yet enabled since the start, so it now appears as "on".
  EXPECT_EQ(Buttons(), "SpeedButton1 off, SpeedButton2 on, sbHangUpH on, sbHangUpB on");

  w.sbHangUpH->UserClick();
  // The click itself only hides the buttons. They are disabled later, when the line has ended the
  // call, which is why kIdle is expected after the wait.
  EXPECT_EQ(Buttons(), kReadyAtStart);
  ASSERT_TRUE(RunUntilStatusClosed());
  EXPECT_EQ(StatusLog(), (Texts{"Dial Tone ok.", "Dialing..........", "wait", "Connected: Lumbrel",
                                "Dial Tone ok.", "Call Cancelled"}));
  EXPECT_EQ(Buttons(), kIdle);
  // The number went as typed; the line dialled only its dial characters.
  EXPECT_EQ(ModemCommands(), (Texts{"ATD5551234;", "ATH"}));
}

TEST_F(DiallingTest, ABusinessCallAfterTheWindowClosedOpensANewOneAndEnablesOnlyItsOwnHangUp) {
  StartModem();
  TAddress& w = StartProgram();
  startupStatus_->Show();
  startupStatus_->BitBtn1->UserClick();  // the user closes the Call Status window
  RunPendingWork();
  ASSERT_EQ(CurrentCallStatus(), nullptr);

  Dial(w.SpeedButton1);
  ASSERT_TRUE(RunUntilLogged("Connected: Lumbrel"));
  w.sbHangUpH->UserClick();
  ASSERT_TRUE(RunUntilStatusClosed());
  ASSERT_EQ(Buttons(), kIdle);

  // The startup window and the home call's window are both gone by now, so this dial has to open
  // one itself.
  DialBusiness();
  ASSERT_NE(status_, nullptr);
  EXPECT_TRUE(status_->Visible());
  EXPECT_EQ(Buttons(), "SpeedButton1 on, SpeedButton2 off, sbHangUpH hidden off, sbHangUpB on");
  ASSERT_TRUE(RunUntilLogged("Connected: Lumbrel"));
  // The home call's end left sbHangUpH disabled. Connecting makes it visible again without
  // enabling it, so just the business button can be used.
  EXPECT_EQ(Buttons(), "SpeedButton1 on, SpeedButton2 off, sbHangUpH off, sbHangUpB on");
  w.sbHangUpB->UserClick();
  ASSERT_TRUE(RunUntilStatusClosed());
  EXPECT_EQ(Buttons(), kIdle);
  EXPECT_EQ(ModemCommands(), (Texts{"ATD5551234;", "ATH", "ATD5550000;", "ATH"}));
}

// Calls the far end or the network ends: the disconnection is logged, the call is hung up and
// nothing is dialled again.
struct CallEndCase {
  // Names the case in the test's name and in failure output. The modem options are added to the
  // usual delay, and log is the whole log up to the window's closing.
  const char* what;
  std::vector<std::string> modemOptions;
  Texts log;
};

// GoogleTest finds this overload by argument type and prints the case's name instead of its raw
// bytes.
void PrintTo(const CallEndCase& c, std::ostream* out) {
  *out << c.what;
}

class CallEndTest : public DiallingTest, public ::testing::WithParamInterface<CallEndCase> {};

TEST_P(CallEndTest, TheDisconnectionIsLoggedTheCallHungUpAndNothingRedialled) {
  std::vector<std::string> options = {"--delay", "50"};
  options.insert(options.end(), GetParam().modemOptions.begin(), GetParam().modemOptions.end());
  StartModem(options);
  TAddress& w = StartProgram();

  Dial(w.SpeedButton1);
  // The window closes after the last line is logged, so waiting for that makes the kept log
  // complete.
  ASSERT_TRUE(RunUntilStatusClosed());
  EXPECT_EQ(StatusLog(), GetParam().log);
  EXPECT_EQ(Buttons(), kIdle);
  // A single ATD shows there was no redial, and the ATH shows the line is hung up even when the
  // other end finished first.
  EXPECT_EQ(ModemCommands(), (Texts{"ATD5551234;", "ATH"}));
}

// A busy line never reaches "wait" or "Connected", and an unanswered call gives an empty reason,
// leaving "Disconnected: " with its trailing space.
INSTANTIATE_TEST_SUITE_P(
    EveryWayACallEnds, CallEndTest,
    ::testing::Values(CallEndCase{"BusyLine",
                                  {"--outcome", "busy"},
                                  {"Dial Tone ok.", "Dialing..........", "Busy",
                                   "Disconnected: busy", "Dial Tone ok.", "Call Cancelled"}},
                      CallEndCase{
                          "FarEndHangsUp",
                          {"--hangup", "50"},
                          {"Dial Tone ok.", "Dialing..........", "wait", "Connected: Lumbrel",
                           "Disconnected: normal", "Dial Tone ok.", "Call Cancelled"}},
                      CallEndCase{"NoAnswerGivesNoReason",
                                  {"--outcome", "noanswer"},
                                  {"Dial Tone ok.", "Dialing..........",
                                   "Disconnected: ", "Dial Tone ok.", "Call Cancelled"}}),
    TableCaseName());

TEST_F(DiallingTest, ARefusedHomeDialIsLoggedInANewWindowAndHungUp) {
  StartModem();
  TAddress& w = StartProgram();
  w.Edit7->SetText("555 CALL ME");  // L, M and E are no dial characters

  Dial(w.SpeedButton1);
  ASSERT_NE(status_, startupStatus_);
  // Both lines are there without running the loop: the dial fails at once, and the hang-up that
  // follows fails too because there is no call to drop.
  EXPECT_EQ(StatusLog(), (Texts{"Error in lineMakeCall", "Error in lineDrop"}));
  // No call existed whose end could disable the hang-up buttons, so they are back as at the start
  // and not as in kIdle.
  EXPECT_EQ(Buttons(), kReadyAtStart);
  EXPECT_EQ(LogOf(*startupStatus_->Memo3), Texts{});  // the older window stays open, unwritten
  // Lets queued work run first, so that a command still on its way would show up in the check.
  loop_.RunPending();
  EXPECT_EQ(ModemCommands(), Texts{});
}

TEST_F(DiallingTest, AHomeDialRefusedDuringABusinessCallLeavesThatCallUp) {
  StartModem();
  TAddress& w = StartProgram();
  DialBusiness();
  ASSERT_TRUE(RunUntilLogged("Connected: Lumbrel"));
  // Kept separately, because the next Dial makes status_ follow the refused call's window.
  TfrmCallStatus* business = status_;
  const std::string connected = Buttons();

  w.PageControl1->UserSelectPage(0);
  Dial(w.SpeedButton1);  // the modem carries one call at a time
  ASSERT_NE(status_, business);
  EXPECT_EQ(StatusLog(), (Texts{"Error in lineMakeCall", "Error in lineDrop"}));
  EXPECT_EQ(Buttons(), connected);
  EXPECT_EQ(LogOf(*business->Memo3),
            (Texts{"Dial Tone ok.", "Dialing..........", "wait", "Connected: Lumbrel"}));

  w.PageControl1->UserSelectPage(1);
  w.sbHangUpB->UserClick();
  ASSERT_TRUE(RunUntilStatusClosed());
  // The business call's closing lines go to the newest window, the one opened by the refused home
  // dial, and not to the window where that call began.
  EXPECT_EQ(keptLog_, (Texts{"Error in lineMakeCall", "Error in lineDrop", "Dial Tone ok.",
                             "Call Cancelled"}));
  EXPECT_EQ(Buttons(), kIdle);
  EXPECT_EQ(ModemCommands(), (Texts{"ATD5550000;", "ATH"}));
}

TEST_F(DiallingTest, ARefusedBusinessDialKeepsItsHangUpButtonWhichThenLogsErrorInLineDrop) {
  StartModem();
  TAddress& w = StartProgram();
  w.Edit17->SetText(std::string(31, '5'));  // longer than a number may be: never cut

  DialBusiness();
  // Unlike a home dial, a business dial reuses the Call Status window that is already open and
  // brings it into view.
  EXPECT_EQ(status_, startupStatus_);
  EXPECT_TRUE(status_->Visible());
  // There is no "Error in lineDrop" yet: a refused business dial does not hang up by itself, so
  // its button stays visible for the user to click.
  EXPECT_EQ(StatusLog(), Texts{"Error in lineMakeCall"});
  EXPECT_EQ(Buttons(), "SpeedButton1 on, SpeedButton2 on, sbHangUpH hidden on, sbHangUpB on");

  w.sbHangUpB->UserClick();  // hanging up with no call
  EXPECT_EQ(StatusLog(), (Texts{"Error in lineMakeCall", "Error in lineDrop"}));
  EXPECT_EQ(Buttons(), kReadyAtStart);
  loop_.RunPending();
  EXPECT_EQ(ModemCommands(), Texts{});
}

TEST_F(DiallingTest, AnEmptyNumberDoesNothing) {
  StartModem();
  TAddress& w = StartProgram();
  w.Edit7->SetText("");
  w.Edit17->SetText("");
  // An existing line reveals a log that was cleared as well as one that was written to.
  startupStatus_->Memo3->Lines().Add("earlier");

  Dial(w.SpeedButton1);
  DialBusiness();
  EXPECT_EQ(CurrentCallStatus(), startupStatus_);
  EXPECT_FALSE(startupStatus_->Visible());
  EXPECT_EQ(LogOf(*startupStatus_->Memo3), Texts{"earlier"});
  EXPECT_EQ(Buttons(), kReadyAtStart);
}

TEST_F(DiallingTest, WithoutAModemTheMissingLineIsLoggedAndEveryDialFails) {
  TAddress& w = StartProgram();
  EXPECT_EQ(w.LineHandle, 0u);
  EXPECT_EQ(LogOf(*startupStatus_->Memo3), Texts{"Error!!"});

  DialBusiness();
  EXPECT_EQ(status_, startupStatus_);
  // The "Error!!" from the start is gone, so a business dial empties the reused log before writing
  // its own lines.
  EXPECT_EQ(StatusLog(), Texts{"Error in lineMakeCall"});
}

TEST_F(DiallingTest, LinesAfterTheUserClosedTheWindowAreDroppedAndTheCallStillEnds) {
  StartModem();
  TAddress& w = StartProgram();
  Dial(w.SpeedButton1);
  ASSERT_TRUE(RunUntilLogged("Connected: Lumbrel"));
  status_->BitBtn1->UserClick();
  ASSERT_TRUE(RunUntilStatusClosed());

  w.sbHangUpH->UserClick();
  // With no status window left to watch, the buttons reaching kIdle are the sign that the call has
  // ended.
  ASSERT_TRUE(RunUntil([&] { return Buttons() == kIdle; }));
  EXPECT_EQ(CurrentCallStatus(), nullptr);  // no window was opened for the late lines
  EXPECT_EQ(ModemCommands(), (Texts{"ATD5551234;", "ATH"}));
}

TEST_F(DiallingTest, DestroyingTheWindowHangsUpItsCallAndLeavesTheStatusWindowAlone) {
  StartModem();
  TAddress& w = StartProgram();
  Dial(w.SpeedButton1);
  ASSERT_TRUE(RunUntilLogged("Connected: Lumbrel"));
  TfrmCallStatus* status = status_;

  w.Free();
  // Keeps the fixture from using the freed window. Buttons() reads window_ too, so it must not be
  // called after this.
  window_ = nullptr;
  status->SetBounds(40, 30, 311, 194);
  // While the address window lived, activation moved the status window to it. Now the position set
  // above must stay.
  status->UserActivated();
  EXPECT_EQ(status->Left(), 40);
  EXPECT_EQ(status->Top(), 30);
  ASSERT_TRUE(RunUntil([&] { return ModemCommands().size() == 2; }));
  EXPECT_EQ(ModemCommands(), (Texts{"ATD5551234;", "ATH"}));
  // The hang-up's own lines, "Dial Tone ok." and "Call Cancelled", are missing because the window
  // that would log them no longer exists.
  EXPECT_EQ(StatusLog(),
            (Texts{"Dial Tone ok.", "Dialing..........", "wait", "Connected: Lumbrel"}));
}

// Messages a modem cannot be made to send.
struct CallbackCase {
  const char* what;
  std::uint32_t device;
  std::uint32_t message;
  std::uint32_t param1;
  std::uint32_t param2;
  Texts log;
};

void PrintTo(const CallbackCase& c, std::ostream* out) {
  *out << c.what;
}

class CallbackTest : public DiallingTest, public ::testing::WithParamInterface<CallbackCase> {};

TEST_P(CallbackTest, EachMessageLogsItsLineOrNothing) {
  TAddress& w = StartProgram();
  // No modem is started here, so the program's start has already logged "Error!!", which would
  // spoil the comparison.
  startupStatus_->Memo3->Clear();
  const CallbackCase& c = GetParam();
  w.AddressLineCallback(c.device, c.message, 0, c.param1, c.param2, 0);
  EXPECT_EQ(LogOf(*startupStatus_->Memo3), c.log);
}

const std::uint32_t kStaleCall = 0x7fff0001;  // no handle the line gave out

// An empty log means the message is ignored. The two connected cases differ in their handle: a
// nonzero one without call information logs "Connected: " with no name, while zero logs nothing.
INSTANTIATE_TEST_SUITE_P(
    TheCallbackTable, CallbackTest,
    ::testing::Values(
        CallbackCase{"FailedRequest",
                     0,
                     LINE_REPLY,
                     1,
                     static_cast<std::uint32_t>(LINEERR_OPERATIONFAILED),
                     {"Reply error"}},
        CallbackCase{"ConnectedWithoutCallInfo",
                     kStaleCall,
                     LINE_CALLSTATE,
                     LINECALLSTATE_CONNECTED,
                     0,
                     {"Connected: "}},
        CallbackCase{"ConnectedWithoutACall", 0, LINE_CALLSTATE, LINECALLSTATE_CONNECTED, 0, {}},
        CallbackCase{"IdleWithoutACall", 0, LINE_CALLSTATE, LINECALLSTATE_IDLE, 0, {}},
        CallbackCase{"AnotherState", kStaleCall, LINE_CALLSTATE, 0x2, 0, {}},
        CallbackCase{"AnotherMessage", kStaleCall, 3, LINECALLSTATE_DIALING, 0, {}}),
    TableCaseName());

}  // namespace
}  // namespace lumbrel::testing
