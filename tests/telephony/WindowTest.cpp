/*
 * Gives the window tests a modem process on demand and a message loop to wait on. The device
 * source installed here hands out the link of the fixture's modem process, and a wait runs the
 * loop until a condition or a log line holds. Teardown goes in order: windows, then pending work,
 * then the device source.
 */
#include "WindowTest.h"

#include <algorithm>

#include "telephony/LineProviders.h"

namespace lumbrel {
namespace {

constexpr int kPatienceMs = 20000;  // generous: only a broken line takes this long

}  // namespace

Texts LogOf(TMemo& memo) {
  Texts lines;
  for (int i = 0; i < memo.Lines().Count(); ++i) {
    lines.push_back(memo.Lines().Get(i));
  }
  return lines;
}

bool Logged(TMemo& memo, const std::string& line) {
  Texts lines = LogOf(memo);
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

void TelephonyWindowTest::SetUpTestSuite() {
  if (Application().MainForm() == nullptr) {
    Application().CreateForm<TForm>();
  }
}

void TelephonyWindowTest::TearDown() {
  for (auto form = forms_.rbegin(); form != forms_.rend(); ++form) {
    (*form)->Free();
  }
  forms_.clear();
  testing::RunPendingWork();
  SetModemDeviceSource(nullptr);
  // Checked last, so that an error reported while the windows close counts too.
  EXPECT_EQ(services_.MessageTexts(), Texts{});
}

void TelephonyWindowTest::StartModem(std::vector<std::string> options) {
  modem_ = std::make_unique<TFakeModemProcess>(std::move(options));
  SetModemDeviceSource([link = modem_->Link()] { return link; });
}

std::vector<std::string> TelephonyWindowTest::ModemCommands() const {
  return modem_ ? modem_->Commands() : Texts{};
}

bool TelephonyWindowTest::RunUntil(const std::function<bool()>& done) {
  return loop_.RunUntil(done, kPatienceMs);
}

bool TelephonyWindowTest::RunUntilLogged(TMemo& memo, const std::string& line) {
  return RunUntil([&] { return Logged(memo, line); });
}

}  // namespace lumbrel
