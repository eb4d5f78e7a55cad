#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/Files.h"
#include "shell/Options.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/CaseName.h"
#include "window/frmAddress.h"

namespace lumbrel::testing {
namespace {

// The Setup & Options dialog opened from the address window's Options menu; script runs while
// it is shown (it is modal) and acts on it as a person would.
class SetupTest : public ShellTest {
 protected:
  void OpenSetup(const std::function<void(TfrmSetup&)>& script) {
    bool ran = false;
    realizer_.onModal = [&](TForm& form) {
      ran = true;
      script(dynamic_cast<TfrmSetup&>(form));
    };
    Address().Setup1->UserClick();
    realizer_.onModal = nullptr;
    RunPendingWork();
    ASSERT_TRUE(ran);
  }

  static std::vector<bool> Boxes(const TfrmSetup& setup) {
    return {setup.CheckBox1->Checked(), setup.CheckBox3->Checked(), setup.CheckBox4->Checked(),
            setup.CheckBox2->Checked(), setup.CheckBox5->Checked()};
  }
  static void MouseUp(TCheckBox* box) { box->UserMouseUp(TMouseButton::mbLeft, 0, 2, 2); }
  // A click: the box toggles, and the button goes up over it.
  static void ClickBox(TCheckBox* box) {
    box->UserToggle();
    MouseUp(box);
  }
};

struct ShownBoxes {
  const char* what;
  std::vector<std::string> hive;
  // CheckBox1, 3, 4, 2, 5: top to bottom.
  std::vector<bool> checked;
};
void PrintTo(const ShownBoxes& c, std::ostream* out) {
  *out << c.what;
}

class SetupShowsTest : public SetupTest, public ::testing::WithParamInterface<ShownBoxes> {};

TEST_P(SetupShowsTest, BoxesShowTheStoredOptions) {
  if (!GetParam().hive.empty()) {
    WriteHive(GetParam().hive);
  }
  Start();
  OpenSetup([&](TfrmSetup& setup) {
    EXPECT_EQ(Boxes(setup), GetParam().checked);
    EXPECT_FALSE(setup.ExplorerButton2->Enabled());
    setup.ExplorerButton1->UserClick();
  });
}

INSTANTIATE_TEST_SUITE_P(
    Values, SetupShowsTest,
    ::testing::Values(
        // A first start stores three options; the e-mail and web options show checked.
        ShownBoxes{"firstStart", {}, {false, false, true, true, true}},
        ShownBoxes{"allOff",
                   {"\"StartMinimised\"=dword:00000000", "\"HideCombo\"=dword:00000000",
                    "\"TerminateOnClose\"=dword:00000000", "\"UseEMail\"=dword:00000000",
                    "\"UseWeb\"=dword:00000000"},
                   {false, false, false, false, false}},
        // Any number but 0 shows checked, -1 as well.
        ShownBoxes{"nonZero",
                   {"\"StartMinimised\"=dword:ffffffff", "\"HideCombo\"=dword:00000002",
                    "\"TerminateOnClose\"=dword:ffffffff", "\"UseEMail\"=dword:ffffffff",
                    "\"UseWeb\"=dword:00000001"},
                   {true, true, true, true, true}}),
    TableCaseName());

TEST_F(SetupTest, SaveChangesWaitsForAToggleOrAMouseReleaseOverABox) {
  Start();
  OpenSetup([&](TfrmSetup& setup) {
    EXPECT_FALSE(setup.ExplorerButton2->Enabled());
    // Released over a box, even one that did not change.
    MouseUp(setup.CheckBox5);
    EXPECT_TRUE(setup.ExplorerButton2->Enabled());
    setup.ExplorerButton1->UserClick();
  });
  OpenSetup([&](TfrmSetup& setup) {
    setup.CheckBox1->UserToggle();  // the space bar
    EXPECT_TRUE(setup.ExplorerButton2->Enabled());
    setup.ExplorerButton1->UserClick();
  });
}

// A keyboard-only user: Space toggles the focused box, Ctrl+S saves, Escape closes.
TEST_F(SetupTest, TheKeyboardAloneSavesAndCloses) {
  Start();
  OpenSetup([&](TfrmSetup& setup) {
    setup.CheckBox3->SetFocus();
    setup.CheckBox3->UserToggle();
    EXPECT_FALSE(setup.CheckBox3->UserKeyDown('S', ssCtrl));  // taken by the dialog
    setup.CheckBox3->UserKeyUp('S', 0);
    EXPECT_FALSE(setup.ExplorerButton2->Enabled());
    EXPECT_EQ(HiveValue("HideCombo"), "dword:ffffffff");
    // Ctrl+S with nothing to save writes nothing again.
    WriteHive({});
    setup.CheckBox3->UserKeyDown('S', ssCtrl);
    EXPECT_EQ(HiveValue("HideCombo"), "");
    setup.CheckBox3->UserKeyDown(VK_ESCAPE, 0);
  });
  EXPECT_EQ(Count<TfrmSetup>(), 1);
  EXPECT_TRUE(Main().Options.HideCombo);
}

TEST_F(SetupTest, SaveStoresBooleansAsMinusOneAndFacilitiesAsOne) {
  Start();
  OpenSetup([&](TfrmSetup& setup) {
    ClickBox(setup.CheckBox1);  // on
    ClickBox(setup.CheckBox3);  // on
    ClickBox(setup.CheckBox4);  // off
    setup.ExplorerButton2->UserClick();
    EXPECT_FALSE(setup.ExplorerButton2->Enabled());
    setup.ExplorerButton1->UserClick();
  });
  EXPECT_EQ(HiveValue("StartMinimised"), "dword:ffffffff");
  EXPECT_EQ(HiveValue("HideCombo"), "dword:ffffffff");
  EXPECT_EQ(HiveValue("TerminateOnClose"), "dword:00000000");
  EXPECT_EQ(HiveValue("UseEMail"), "dword:00000001");
  EXPECT_EQ(HiveValue("UseWeb"), "dword:00000001");
  EXPECT_TRUE(Main().Options.StartMinimised);
  EXPECT_TRUE(Main().Options.HideCombo);
  EXPECT_FALSE(Main().Options.TerminateOnClose);
  // Read at start only.
  EXPECT_EQ(Main().Options.UseEMail, 0);
  EXPECT_EQ(Main().Options.UseWeb, 0);
}

TEST_F(SetupTest, SaveShowsAndHidesTheEMailAndWebButtonsAtOnce) {
  Start();
  TAddress& address = Address();
  auto shown = [&] {
    return std::vector<bool>{address.SpeedButton6->Visible(), address.SpeedButton11->Visible(),
                             address.MailShotCurrentAddressBook1->Visible(),
                             address.SpeedButton7->Visible(), address.SpeedButton8->Visible()};
  };
  ASSERT_EQ(shown(), std::vector<bool>(5, false));

  OpenSetup([&](TfrmSetup& setup) {
    MouseUp(setup.CheckBox2);
    setup.ExplorerButton2->UserClick();
    EXPECT_EQ(shown(), std::vector<bool>(5, true));

    ClickBox(setup.CheckBox2);  // e-mail off
    setup.ExplorerButton2->UserClick();
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false, true, true}));

    ClickBox(setup.CheckBox5);  // web off
    setup.ExplorerButton2->UserClick();
    EXPECT_EQ(shown(), std::vector<bool>(5, false));
    setup.ExplorerButton1->UserClick();
  });
  EXPECT_EQ(HiveValue("UseEMail"), "dword:00000000");
  EXPECT_EQ(HiveValue("UseWeb"), "dword:00000000");
  // The next start, which reads 0, keeps them hidden.
  Restart();
  EXPECT_FALSE(Address().SpeedButton6->Visible());
  EXPECT_FALSE(Address().SpeedButton7->Visible());
}

TEST_F(SetupTest, TheSelectorFollowsHideComboOnceTheDialogCloses) {
  Start();
  TAddress& address = Address();
  for (bool hidden : {true, false}) {
    SCOPED_TRACE(hidden ? "hiding" : "showing again");
    OpenSetup([&](TfrmSetup& setup) {
      ClickBox(setup.CheckBox3);
      setup.ExplorerButton2->UserClick();
      EXPECT_EQ(address.ComboBox1->Visible(), hidden) << "not before the next repaint";
      setup.ExplorerButton1->UserClick();
    });
    EXPECT_EQ(address.ComboBox1->Visible(), !hidden);
  }
}

TEST_F(SetupTest, ClosingWithoutSavingWritesNothingAndDestroysTheDialog) {
  Start();
  const std::string before = HiveText();
  OpenSetup([&](TfrmSetup& setup) {
    EXPECT_EQ(Count<TfrmSetup>(), 2);
    ClickBox(setup.CheckBox4);
    setup.UserClose();  // the title-bar close box
  });
  EXPECT_EQ(HiveText(), before);
  EXPECT_TRUE(Main().Options.TerminateOnClose);
  EXPECT_EQ(Count<TfrmSetup>(), 1);
}

// Sets an environment variable for the guard's life.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      old_ = old;
    }
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The "Telephone" tab: the modem device typed is stored as ModemDevice, and "Start Lumbrel when
// I log in" writes the autostart entry, which starts the program with its icon only; turning it
// off removes the entry.
TEST_F(SetupTest, TheTelephoneTabStoresTheModemAndTheStartAtLogin) {
  ScopedEnvironment config("XDG_CONFIG_HOME", folder_ + "config");
  const std::string entry = folder_ + "config/autostart/lumbrel.desktop";
  Start();
  OpenSetup([&](TfrmSetup& setup) {
    EXPECT_EQ(setup.PageControl1->Page(1), setup.TabSheet2);
    EXPECT_EQ(setup.TabSheet2->Caption(), "Telephone");
    EXPECT_FALSE(setup.CheckBox6->Checked());
    setup.ComboBox1->UserSetText("/dev/ttyACM0");
    EXPECT_TRUE(setup.ExplorerButton2->Enabled());
    ClickBox(setup.CheckBox6);
    setup.ExplorerButton2->UserClick();
    setup.ExplorerButton1->UserClick();
  });
  EXPECT_EQ(HiveValue("ModemDevice"), "\"/dev/ttyACM0\"");
  std::ifstream in(entry);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Exec=\"" + ProgramFolder() + "lumbrel\" minimised\n"), std::string::npos)
      << text;

  OpenSetup([&](TfrmSetup& setup) {
    EXPECT_EQ(setup.ComboBox1->Text(), "/dev/ttyACM0");
    EXPECT_TRUE(setup.CheckBox6->Checked());
    ClickBox(setup.CheckBox6);
    setup.ExplorerButton2->UserClick();
    setup.ExplorerButton1->UserClick();
  });
  EXPECT_FALSE(std::filesystem::exists(entry));
}

// Fails every rename, which is how the hive file is replaced.
class FailingRenames : public FileSystemApi {
 public:
  int Rename(const std::string&, const std::string&) override { return kDriveFull; }
};

TEST_F(SetupTest, AFailedSaveIsReportedAndKeepsSaveChangesEnabled) {
  Start();
  OpenSetup([&](TfrmSetup& setup) {
    ClickBox(setup.CheckBox1);
    {
      FailingRenames failing;
      ScopedFileSystem scoped(failing);
      setup.ExplorerButton2->UserClick();
    }
    EXPECT_TRUE(setup.ExplorerButton2->Enabled());
    EXPECT_FALSE(Address().SpeedButton6->Visible());
    setup.ExplorerButton1->UserClick();
  });
  ASSERT_EQ(services_.messages.size(), 1u);
  EXPECT_EQ(services_.messages[0].caption, "Lumbrel");
  EXPECT_FALSE(Main().Options.StartMinimised);
  EXPECT_EQ(HiveValue("StartMinimised"), "dword:00000000");
}

}  // namespace
}  // namespace lumbrel::testing
