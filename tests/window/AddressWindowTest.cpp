/*
 * Checks the address window's start, its book list, its two ways of closing, its menus and its
 * typing limits. Each test puts settings, books or options in place first and then calls
 * OpenWindow, because the window acts on them while it is being created. After that the test
 * clicks, types or paints as a user would, and compares the controls, the hive, the files and what
 * the fake services recorded.
 */
#include <filesystem>

#include "platform/Files.h"
#include "tests/support/CaseName.h"
#include "tests/window/AddressWindowFixture.h"

namespace lumbrel::testing {
namespace {

using Strings = std::vector<std::string>;

TEST_F(AddressWindowTest, AFirstStartShowsBookOneAsAnEmptyBookInTheDataFolder) {
  TAddress& w = OpenWindow();
  EXPECT_TRUE(w.Visible());
  EXPECT_EQ(w.Caption(), "Lumbrel for Windows 95");
  EXPECT_EQ(w.ComboBox1->Items().ToVector(), (Strings{"Dividir Azizaza Vire"}));
  EXPECT_EQ(w.ComboBox1->ItemIndex(), 0);
  EXPECT_EQ(w.AD1->Caption(), "Dividir Azizaza Vire");
  EXPECT_EQ(w.ADR1->Caption(), "Dividir Azizaza Vire");
  EXPECT_FALSE(w.AD2->Visible());
  EXPECT_FALSE(w.ADR2->Visible());
  EXPECT_EQ(Book1File(), folder_ + "lumbrel/Address.rir");
  // The start itself stores book 1's path in the hive; nothing in the test wrote it.
  EXPECT_EQ(ReadValue("AddressBook1File"), Book1File());
  EXPECT_EQ(w.Addresses->FileName(), ExpandFileName(Book1File()));
  // Opening is enough to put an empty book on disk, before any record is accepted.
  EXPECT_EQ(std::filesystem::file_size(Book1File()), 21u);
  EXPECT_EQ(ListedNames(), Strings{});
  EXPECT_FALSE(w.exAccept->Enabled());
  EXPECT_FALSE(w.exReject->Enabled());
  EXPECT_FALSE(w.Adding);
  EXPECT_TRUE(services_.messages.empty());
}

TEST_F(AddressWindowTest, BookOneIsAlwaysItsOwnFileWhateverTheSettingHeld) {
  // The start overwrites the stored path but keeps the stored title, so the two values are checked
  // separately.
  SetValue("AddressBook1File", folder_ + "elsewhere.rir");
  SetValue("AddressBook1Title", "Mine");
  TAddress& w = OpenWindow();
  EXPECT_EQ(ReadValue("AddressBook1File"), Book1File());
  EXPECT_EQ(w.Addresses->FileName(), ExpandFileName(Book1File()));
  EXPECT_EQ(w.ComboBox1->Text(), "Mine");
}

TEST_F(AddressWindowTest, ABookIsListedInKeyOrderWithTheFirstNameShown) {
  // Byte order would put "Bob" before "alice"; key order ignores letter case.
  SetBooks(2, {{}, {"carol", "alice", "Bob"}});
  // DefaultName holds a book's title, not its slot or path, and selects the book opened at the
  // start.
  SetValue("DefaultName", "Book 2");
  TAddress& w = OpenWindow();
  EXPECT_EQ(ListedNames(), (Strings{"alice", "Bob", "carol"}));
  EXPECT_EQ(w.KeyList->ItemIndex(), 0);
  EXPECT_EQ(w.Edit1->Text(), "alice");
  EXPECT_EQ(w.Edit7->Text(), "tel alice");
  Select("carol");
  EXPECT_EQ(w.Edit7->Text(), "tel carol");
}

struct StartCase {
  const char* what;
  bool startMinimised;
  Strings arguments;
  bool shown;
};

// GoogleTest finds this overload through the argument's namespace and uses it to describe a
// failing case, in place of the struct's raw bytes.
void PrintTo(const StartCase& c, std::ostream* out) {
  *out << c.what;
}

class StartTest : public AddressWindowTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartTest, TheWindowShowsAtStartUnlessMinimisedOrGivenAnArgument) {
  options_.StartMinimised = GetParam().startMinimised;
  // The arguments belong to the application, not to the window, so they are set before it is
  // created and cleared again afterwards.
  Application().SetArguments(GetParam().arguments);
  EXPECT_EQ(OpenWindow().Visible(), GetParam().shown);
  Application().SetArguments({});
}

// The minimised and argument cases each change one thing from the plain case, which shows that
// either one alone keeps the window hidden.
INSTANTIATE_TEST_SUITE_P(Start, StartTest,
                         ::testing::Values(StartCase{"plain", false, {}, true},
                                           StartCase{"minimised", true, {}, false},
                                           StartCase{"argument", false, {"x"}, false}),
                         TableCaseName());

TEST_F(AddressWindowTest, TheSelectorFollowsHideComboAtEveryPaint) {
  options_.HideCombo = true;
  TAddress& w = OpenWindow();
  EXPECT_FALSE(w.ComboBox1->Visible());
  options_.HideCombo = false;
  // Changing the option does nothing by itself: the selector stays hidden until UserPainted runs.
  // The same holds the other way round below, where a second paint hides it again.
  EXPECT_FALSE(w.ComboBox1->Visible());
  w.UserPainted();
  EXPECT_TRUE(w.ComboBox1->Visible());
  options_.HideCombo = true;
  w.UserPainted();
  EXPECT_FALSE(w.ComboBox1->Visible());
}

TEST_F(AddressWindowTest, CloseEndsTheProgramWhenTerminateOnCloseIsOn) {
  options_.TerminateOnClose = true;
  TAddress& w = OpenWindow();
  w.exClose->UserClick();
  EXPECT_TRUE(realizer_.quitRequested);
}

TEST_F(AddressWindowTest, CloseOnlyHidesTheWindowWhenTerminateOnCloseIsOff) {
  SetBooks(2, {{}, {"Ann"}});
  SetValue("DefaultName", "Book 2");
  options_.TerminateOnClose = false;
  TAddress& w = OpenWindow();
  // This typing is never accepted, so it must not reach the file by either way of closing; the
  // last check still expects "tel Ann".
  Type(*w.Edit7, "typed 555");
  w.exClose->UserClick();
  EXPECT_FALSE(realizer_.quitRequested);
  EXPECT_FALSE(w.Visible());
  // The window is shown again so that the title-bar close has something to hide.
  w.Show();
  w.UserClose();  // the title-bar close box
  EXPECT_FALSE(realizer_.quitRequested);
  EXPECT_FALSE(w.Visible());
  // The books have to be closed before RecordIn opens the same file with a store of its own.
  EndProgram();
  EXPECT_EQ(RecordIn(BookPath(2), "Ann"), Person("Ann", "tel Ann"));
}

TEST_F(AddressWindowTest, TheMenusOpenTheirWindows) {
  TAddress& w = OpenWindow();
  w.About1->UserClick();
  w.Setup1->UserClick();
  w.CreateANewAddressBook1->UserClick();
  w.RenameanAddressBook1->UserClick();
  // Rename carries the title of the open book, which here is the default one because the hive
  // holds no title.
  EXPECT_EQ(dialogs_.shown, (Strings{"About", "Setup", "New", "Rename Dividir Azizaza Vire"}));
  w.Help1->UserClick();
  ASSERT_EQ(services_.helpShown.size(), 1u);
  EXPECT_EQ(services_.helpShown[0].first, ProgramFolder() + "Address.html");
  EXPECT_EQ(services_.helpShown[0].second, 0);
  // These two buttons open their menus on mouse down, so a mouse press is sent instead of a click.
  w.exHelp->UserMouseDown(TMouseButton::mbLeft, 0, 1, 1);
  w.ExplorerButton1->UserMouseDown(TMouseButton::mbLeft, 0, 1, 1);
  EXPECT_EQ(services_.popups, (std::vector<TPopupMenu*>{w.PopupMenu1, w.PopupMenu2}));
}

TEST_F(AddressWindowTest, EveryRecordFieldTakesTypingUpToItsLimitAndEnablesAccept) {
  TAddress& w = OpenWindow();
  // The table drives the loop, so a new field is tested as soon as it is listed with its control
  // and limit.
  for (const TAddressField& field : kAddressFields) {
    SCOPED_TRACE(field.Control);
    auto* control = dynamic_cast<TCustomEdit*>(w.FindComponent(field.Control));
    ASSERT_NE(control, nullptr);
    // The previous pass left Accept enabled. Rejecting turns it off, so the later check proves
    // that this field enabled it.
    w.exReject->UserClick();
    ASSERT_FALSE(w.exAccept->Enabled());
    auto* sheet = dynamic_cast<TTabSheet*>(control->Parent());
    // A control outside the tab pages has no sheet as its parent and needs no page selected. For
    // the others, any sheet that is neither the first nor the second counts as page 2.
    if (sheet != nullptr) {
      w.PageControl1->UserSelectPage(sheet == w.TabSheet1 ? 0 : sheet == w.TabSheet2 ? 1 : 2);
    }
    // Five characters too many are typed: with a limit of 30, 35 go in and 30 must remain.
    Type(*control, std::string(field.Limit + 5, 'x'));
    EXPECT_EQ(control->Text().size(), static_cast<std::size_t>(field.Limit));
    EXPECT_TRUE(w.exAccept->Enabled());
    EXPECT_TRUE(w.exReject->Enabled());
  }
}

}  // namespace
}  // namespace lumbrel::testing
