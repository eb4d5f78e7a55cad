// The Call Status window: where it goes when activated, and which one is current.

#include <gtest/gtest.h>

#include <functional>

#include "WindowTest.h"
#include "telephony/callstatus.h"
#include "tests/support/CaseName.h"

namespace lumbrel {
namespace {

class CallStatusTest : public TelephonyWindowTest {
 protected:
  // The target outlives a single status window and points at a form of the test that set it. It is
  // cleared before the base class tears down, so neither that step nor the next test meets the old
  // pointer.
  void TearDown() override {
    SetCallStatusTarget(nullptr);
    TelephonyWindowTest::TearDown();
  }
};

TEST_F(CallStatusTest, EachActivationMovesTheWindowBackToTheAddressWindowsCorner) {
  TForm* addressWindow = Open<TForm>();
  addressWindow->SetBounds(120, 80, 635, 393);
  SetCallStatusTarget(addressWindow);
  auto* status = Open<TfrmCallStatus>();

  // Two rounds, to places right of and left of the target corner (400, 405 and 10, 15), show that
  // a later activation moves the window again, not just the first.
  for (int moved : {400, 10}) {
    status->SetBounds(moved, moved + 5, 311, 194);  // the user dragged it away
    status->UserActivated();
    EXPECT_EQ(status->Left(), 120);
    EXPECT_EQ(status->Top(), 80);
    // Only the corner is taken over: the size stays 311 by 194, not the address window's 635 by
    // 393.
    EXPECT_EQ(status->Width(), 311);
    EXPECT_EQ(status->Height(), 194);
  }
}

TEST_F(CallStatusTest, WithoutAnAddressWindowActivationLeavesThePlaceAlone) {
  auto* status = Open<TfrmCallStatus>();
  status->SetBounds(40, 30, 311, 194);
  status->UserActivated();
  EXPECT_EQ(status->Left(), 40);
  EXPECT_EQ(status->Top(), 30);
}

TEST_F(CallStatusTest, TheNewestWindowIsTheOneWrittenTo) {
  auto* first = Open<TfrmCallStatus>();
  auto* second = Open<TfrmCallStatus>();
  EXPECT_EQ(CurrentCallStatus(), second);
  LogCallStatus("Dialing..........");
  EXPECT_EQ(LogOf(*second->Memo3), Texts{"Dialing.........."});
  EXPECT_EQ(LogOf(*first->Memo3), Texts{});
}

// Every way of closing the window destroys it; the log lines that follow go nowhere, and an
// older window that is still open is not written to again.
struct CloseCase {
  const char* what;
  std::function<void(TfrmCallStatus&)> close;
};

void PrintTo(const CloseCase& c, std::ostream* out) {
  *out << c.what;
}

class CallStatusCloseTest : public CallStatusTest,
                            public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CallStatusCloseTest, ClosingDestroysTheWindowAndNothingIsCurrentAfterwards) {
  auto* older = Open<TfrmCallStatus>();
  // Closing destroys this window, so the pointer is not used again once the pending work has run;
  // the flag set by OnDestroy tells the rest.
  auto* status = Application().CreateForm<TfrmCallStatus>();
  status->Show();
  bool destroyed = false;
  status->OnDestroy = [&](TObject*) { destroyed = true; };

  GetParam().close(*status);
  // Closing hides the window at once but destroys it later, from the pending work, so visibility
  // has to be checked before RunPendingWork.
  EXPECT_FALSE(status->Visible());
  testing::RunPendingWork();
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(CurrentCallStatus(), nullptr);
  LogCallStatus("Busy");
  EXPECT_EQ(LogOf(*older->Memo3), Texts{});
}

INSTANTIATE_TEST_SUITE_P(
    EveryWayToClose, CallStatusCloseTest,
    ::testing::Values(CloseCase{"CloseButton", [](TfrmCallStatus& w) { w.BitBtn1->UserClick(); }},
                      CloseCase{"CloseBox", [](TfrmCallStatus& w) { w.UserClose(); }},
                      CloseCase{"ByCode", [](TfrmCallStatus& w) { w.Close(); }}),
    TableCaseName());

TEST_F(CallStatusTest, DestroyingAnOlderWindowKeepsTheNewerOneCurrent) {
  auto* older = Application().CreateForm<TfrmCallStatus>();
  auto* newer = Open<TfrmCallStatus>();
  // Freeing a window that is not the current one must leave the current pointer alone.
  older->Free();
  EXPECT_EQ(CurrentCallStatus(), newer);
}

}  // namespace
}  // namespace lumbrel
