#pragma once

// What the telephony window tests share: a loop that runs the line callbacks, fake services
// that catch any error report, a fakemodem on demand, and the windows under test.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FakeModemProcess.h"
#include "platform/MessageLoop.h"
#include "ui/Forms.h"
#include "ui/StdCtrls.h"
#include "ui/testing/FakeServices.h"

namespace lumbrel {

using Texts = std::vector<std::string>;

// The lines of a status log.
Texts LogOf(TMemo& memo);
bool Logged(TMemo& memo, const std::string& line);

class TelephonyWindowTest : public ::testing::Test {
 protected:
  // The application's first form is its main form, whose closing ends the program; a plain
  // form takes that place so that the windows under test close as they do in the program.
  static void SetUpTestSuite();
  // Destroys the windows still open, newest first (closing their lines), forgets the modem and
  // checks that no handler reported an error.
  void TearDown() override;

  // Starts fakemodem with options and names it as the modem device; without it there is none.
  void StartModem(std::vector<std::string> options = {});
  std::vector<std::string> ModemCommands() const;

  // Creates a window the way the program does, shown so that it takes clicks; TearDown frees
  // it. A test that closes it itself uses Application().CreateForm instead.
  template <class Form>
  Form* Open() {
    Form* form = Application().CreateForm<Form>();
    form->Show();
    forms_.push_back(form);
    return form;
  }

  // Runs the loop until done holds; false when that took unreasonably long.
  bool RunUntil(const std::function<bool()>& done);
  bool RunUntilLogged(TMemo& memo, const std::string& line);

  TPollLoop loop_;
  ScopedMessageLoop useLoop_{loop_};
  testing::FakeServices services_;
  testing::FakeRealizer realizer_;
  std::unique_ptr<TFakeModemProcess> modem_;

 private:
  std::vector<TForm*> forms_;
};

}  // namespace lumbrel
