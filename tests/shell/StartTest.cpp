/*
 * Checks how the program starts, how its icon and menu act, and how it ends. The tests prepare the
 * hive, the arguments or the fake services before Start, which reads them, and then look at the
 * windows and at what the fakes recorded, such as messages, popups and help calls. For the end of
 * the program they look at the terminated flag, or call Stop and read the book file again.
 */
#include <filesystem>
#include <fstream>

#include "address/AddressRecord.h"
#include "platform/Files.h"
#include "shell/NewAddress.h"
#include "shell/Options.h"
#include "shell/about.h"
#include "shell/rename.h"
#include "store/RIR.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/CaseName.h"

namespace lumbrel::testing {
namespace {

class StartupTest : public ShellTest {};

TEST_F(StartupTest, WindowsAreCreatedInStartOrderWithTheMainWindowFirst) {
  Start();
  std::vector<std::string> names;
  // The realizer keeps the forms in the order they came up, and the whole list is compared, so a
  // window added to the start or moved within it needs a change here.
  for (TForm* form : realizer_.realized) {
    names.push_back(form->Name());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"MainForm", "frmAbout", "frmTAPICall", "frmCallStatus",
                                             "Address", "frmTAPIMon", "frmNewAddress", "frmSetup",
                                             "frmRename"}));
  EXPECT_EQ(Application().MainForm(), &Main());
  // The copies made at start are never shown.
  EXPECT_FALSE(Newest<TfrmAbout>()->Visible());
  EXPECT_FALSE(Newest<TfrmNewAddress>()->Visible());
  EXPECT_FALSE(Newest<TfrmSetup>()->Visible());
  EXPECT_FALSE(Newest<TfrmRename>()->Visible());
}

TEST_F(StartupTest, FirstStartStoresTheDefaultOptionsAndShowsIconAndWindow) {
  Start();
  EXPECT_EQ(HiveValue("StartMinimised"), "dword:00000000");
  EXPECT_EQ(HiveValue("HideCombo"), "dword:00000000");
  // The defaults store true as 1, while the setup dialog stores it as ffffffff; that dialog shows
  // any number but 0 as checked.
  EXPECT_EQ(HiveValue("TerminateOnClose"), "dword:00000001");
  EXPECT_FALSE(Main().Options.StartMinimised);
  EXPECT_FALSE(Main().Options.HideCombo);
  EXPECT_TRUE(Main().Options.TerminateOnClose);
  // A first start does not store these two, so they read as 0 here although the setup dialog shows
  // their boxes checked.
  EXPECT_EQ(Main().Options.UseEMail, 0);
  EXPECT_EQ(Main().Options.UseWeb, 0);

  ASSERT_EQ(services_.trayIcon, Main().TrayIcon1);
  EXPECT_TRUE(Main().TrayIcon1->Active());
  EXPECT_EQ(Main().TrayIcon1->Icon(), "lumbrel");
  EXPECT_EQ(Main().TrayIcon1->ToolTip(), "Razud Ivudevu Vodu");
  EXPECT_TRUE(Address().Visible());
  // The main window is never seen: off screen, and hidden.
  EXPECT_EQ(Main().Left(), -5000);
  EXPECT_FALSE(Main().Visible());
  EXPECT_TRUE(services_.messages.empty());
}

// One way to start and whether the address window then shows. With no hive lines no hive is
// written, which makes it a first start. notificationArea comes last and has a default, so only
// the cases without an area give it.
struct ShownAtStart {
  const char* what;
  std::vector<std::string> hive;
  std::vector<std::string> arguments;
  bool windowShown;
  bool notificationArea = true;
};
void PrintTo(const ShownAtStart& c, std::ostream* out) {
  *out << c.what;
}

class StartShowsTest : public ShellTest, public ::testing::WithParamInterface<ShownAtStart> {};

TEST_P(StartShowsTest, AddressWindowShowsOnlyWithoutArgumentAndStartMinimised) {
  if (!GetParam().hive.empty()) {
    WriteHive(GetParam().hive);
  }
  // Set before Start, which needs to know whether an icon can be shown.
  services_.notificationArea = GetParam().notificationArea;
  Start(GetParam().arguments);
  RunPendingWork();
  EXPECT_EQ(Address().Visible(), GetParam().windowShown);
  // The icon counts as active even when there is no area to show it.
  EXPECT_TRUE(Main().TrayIcon1->Active());
  // Without a notification area a message says why there is no icon.
  EXPECT_EQ(services_.messages.size(), GetParam().notificationArea ? 0u : 1u);
}

// Either an argument, whatever its text, or StartMinimised hides the window; argumentNotMinimised
// shows that a stored 0 does not outweigh the argument. Without a notification area the window
// shows in both cases.
INSTANTIATE_TEST_SUITE_P(
    Starts, StartShowsTest,
    ::testing::Values(
        ShownAtStart{"normal", {}, {}, true}, ShownAtStart{"argument", {}, {"anything"}, false},
        ShownAtStart{"minimised", {"\"StartMinimised\"=dword:ffffffff"}, {}, false},
        ShownAtStart{"argumentNotMinimised", {"\"StartMinimised\"=dword:00000000"}, {"x"}, false},
        ShownAtStart{"noTrayHostMinimised", {"\"StartMinimised\"=dword:ffffffff"}, {}, true, false},
        ShownAtStart{"noTrayHostArgument", {}, {"x"}, true, false}),
    TableCaseName());

// Without a notification area nothing could show the window again once hidden: closing it
// ends the program, and the book is written.
TEST_F(StartupTest, WithoutANotificationAreaTheCloseBoxEndsTheProgram) {
  // With this option off, the end of the program has to come from the missing notification area.
  WriteHive({"\"TerminateOnClose\"=dword:00000000"});
  services_.notificationArea = false;
  Start();
  RunPendingWork();
  Address().UserClose();
  EXPECT_TRUE(Application().Terminated());
}

TEST_F(StartupTest, IconClickAndAddressBookEntryShowTheHiddenWindow) {
  Start({"minimised"});
  ASSERT_FALSE(Address().Visible());
  Main().TrayIcon1->UserClick();
  EXPECT_TRUE(Address().Visible());
  // A second click while it shows changes nothing.
  Main().TrayIcon1->UserClick();
  EXPECT_TRUE(Address().Visible());

  // Hidden again so that the menu entry starts from the same state as the icon click did.
  Address().Hide();
  Main().AddressBook1->UserClick();
  EXPECT_TRUE(Address().Visible());
}

TEST_F(StartupTest, RightClickOnTheIconOpensItsMenu) {
  Start();
  Main().TrayIcon1->UserRightClick(900, 10);
  ASSERT_EQ(services_.popups.size(), 1u);
  EXPECT_EQ(services_.popups[0], Main().PopupMenu1);
  std::vector<std::string> captions;
  for (TMenuItem* item : Main().PopupMenu1->Items()) {
    captions.push_back(item->Caption());
  }
  EXPECT_EQ(captions,
            (std::vector<std::string>{"About", "Help", "-", "Address Book", "-", "Quit Address"}));
}

TEST_F(StartupTest, QuitAddressEndsTheProgramWithoutAQuestion) {
  Start();
  Main().QuitAddress1->UserClick();
  EXPECT_TRUE(Application().Terminated());
  EXPECT_TRUE(realizer_.quitRequested);
  EXPECT_TRUE(services_.questions.empty());
}

TEST_F(StartupTest, ProgramEndRemovesTheIconAndWritesTheBook) {
  Start();
  ASSERT_NE(services_.trayIcon, nullptr);
  // A first start creates book 1 empty.
  EXPECT_EQ(std::filesystem::file_size(book1_), 21u);
  TAddressRecord record;
  record.Name = "Ada";
  std::vector<std::uint8_t> data = PackRecord(record);
  // The item goes straight into the open store and nothing here saves it, so finding it in the
  // file later shows that Stop wrote the book.
  Address().Addresses->AddItem(data.data(), static_cast<int>(data.size()), record.Name);
  Stop();
  EXPECT_EQ(services_.trayIcon, nullptr);
  // A second store reads the file afresh, after the program's own store is gone.
  TItemStore book;
  book.SetFileName(book1_);
  EXPECT_TRUE(book.FindKey("Ada"));
  book.SetFileName("");
}

TEST_F(StartupTest, HelpEntryOpensTheHelpBesideTheProgramAtItsFirstTopic) {
  Start();
  Main().Help1->UserClick();
  ASSERT_EQ(services_.helpShown.size(), 1u);
  EXPECT_EQ(services_.helpShown[0].first, ProgramFolder() + "Address.html");
  EXPECT_EQ(services_.helpShown[0].second, 0);
}

TEST_F(StartupTest, AboutIsANewModalWindowEachTimeAndIsDestroyedWhenClosed) {
  Start();
  std::vector<TForm*> shown;
  // Set before the click, because the dialog runs modally inside it. The handler also has to close
  // the dialog, as nobody else will.
  realizer_.onModal = [&](TForm& form) {
    shown.push_back(&form);
    auto& about = dynamic_cast<TfrmAbout&>(form);
    EXPECT_EQ(about.Caption(), "About Lumbrel");
    EXPECT_EQ(about.Label3->Caption(), "Lumbrel for Windows 95");
    EXPECT_EQ(about.Label4->Caption(), "Version 1.0");
    EXPECT_EQ(about.BitBtn1->Caption(), "&Close");
    // The copy made at start and the one now open.
    EXPECT_EQ(Count<TfrmAbout>(), 2);
    about.BitBtn1->UserClick();
  };
  Main().About1->UserClick();
  RunPendingWork();
  EXPECT_EQ(Count<TfrmAbout>(), 1);
  Main().About1->UserClick();
  RunPendingWork();
  EXPECT_EQ(Count<TfrmAbout>(), 1);
  ASSERT_EQ(shown.size(), 2u);
  // The forms in shown are destroyed by now, so their addresses may be compared but not used. Only
  // the start copy is left for Newest to find, which shows that the window opened was another one.
  // The two addresses in shown are not compared with each other, as the second form may reuse the
  // memory of the first.
  EXPECT_NE(shown[0], Newest<TfrmAbout>());
}

TEST_F(StartupTest, UnreadableSettingsAreReportedAndStartGoesOn) {
  {
    // The enclosing block closes the stream, so the text is on disk before Start reads it.
    std::ofstream out(hive_);
    out << "this is not a hive\n";
  }
  Start();
  ASSERT_FALSE(services_.messages.empty());
  EXPECT_EQ(services_.messages[0].caption, "Lumbrel");
  // The options not read stay off.
  EXPECT_FALSE(Main().Options.TerminateOnClose);
  EXPECT_NE(program_->AddressWindow(), nullptr);
  EXPECT_TRUE(Main().TrayIcon1->Active());
}

}  // namespace
}  // namespace lumbrel::testing
