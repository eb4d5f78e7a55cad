/*
 * Checks the buttons and double-clicks that send a contact's details out of the window, to the
 * clipboard or to the shell. Tests fill the edit fields directly or open a prepared book, trigger
 * the action, and compare the clipboard text and opened URLs that the fake services recorded. The
 * parameterised tables hold the rules for joining address lines, accepting web and mail targets,
 * and showing buttons by option. Options are set before OpenWindow, since they decide which
 * buttons the new window shows.
 */
#include "tests/support/CaseName.h"
#include "tests/window/AddressWindowFixture.h"

namespace lumbrel::testing {
namespace {

using Strings = std::vector<std::string>;

class ContactActionsTest : public AddressWindowTest {
 protected:
  // A value of 1 turns each option on; the option table further down shows that other numbers
  // count as off.
  TAddress& OpenWithEverything() {
    options_.UseEMail = 1;
    options_.UseWeb = 1;
    return OpenWindow();
  }
};

// Holds one address as five lines, some possibly empty, with the clipboard text expected after
// copying it. The test reads lines[0] to lines[4], so a case must give all five.
struct AddressCase {
  const char* what;
  Strings lines;
  std::string clipboard;
};

void PrintTo(const AddressCase& c, std::ostream* out) {
  *out << c.what;
}

class CopyAddressTest : public ContactActionsTest,
                        public ::testing::WithParamInterface<AddressCase> {};

TEST_P(CopyAddressTest, TheNonEmptyAddressLinesGoToTheClipboardEachWithALineBreak) {
  const AddressCase& c = GetParam();
  TAddress& w = OpenWindow();
  // The marker shows whether the clipboard was written at all: with five empty lines it must
  // survive, not be replaced by an empty text. It is put back before the business copy, so that
  // the home copy's result cannot satisfy the second check.
  services_.clipboard = "before";
  // Both arrays follow the order of the case's lines, so one table row tests the home and the
  // business address alike.
  TEdit* home[] = {w.Edit2, w.Edit3, w.Edit4, w.Edit5, w.Edit6};
  TEdit* business[] = {w.Edit12, w.Edit13, w.Edit14, w.Edit15, w.Edit16};
  for (int i = 0; i < 5; ++i) {
    home[i]->SetText(c.lines[i]);
    business[i]->SetText(c.lines[i]);
  }
  w.SpeedButton3->UserClick();
  EXPECT_EQ(services_.clipboard, c.clipboard);
  services_.clipboard = "before";
  w.PageControl1->UserSelectPage(1);
  w.SpeedButton12->UserClick();
  EXPECT_EQ(services_.clipboard, c.clipboard);
}

// Only a line of length zero is skipped. In "gaps", the second, fourth and fifth lines vanish and
// the result is "High St" and "Leeds", each followed by a line break. In "blanks", the line of two
// spaces is kept.
INSTANTIATE_TEST_SUITE_P(
    Lines, CopyAddressTest,
    ::testing::Values(AddressCase{"all", {"1", "2", "3", "4", "5"}, "1\r\n2\r\n3\r\n4\r\n5\r\n"},
                      AddressCase{"gaps", {"High St", "", "Leeds", "", ""}, "High St\r\nLeeds\r\n"},
                      AddressCase{"blanks", {"", "  ", "", "", "X"}, "  \r\nX\r\n"},
                      AddressCase{"none", {"", "", "", "", ""}, "before"}),
    TableCaseName());

TEST_F(ContactActionsTest, TheCopyButtonsCopyTheirFieldAndAnEmptyFieldCopiesNothing) {
  TAddress& w = OpenWindow();
  struct {
    TSpeedButton* button;
    TEdit* field;
    int page;
  } cases[] = {{w.SpeedButton4, w.Edit10, 0},
               {w.SpeedButton5, w.Edit11, 0},
               {w.SpeedButton10, w.Edit19, 1},
               {w.SpeedButton9, w.Edit20, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field->Name());
    w.PageControl1->UserSelectPage(c.page);
    // The text contains the field's own name, so a button wired to the wrong field copies
    // something different and fails.
    c.field->SetText(c.field->Name() + " text");
    c.button->UserClick();
    EXPECT_EQ(services_.clipboard, c.field->Name() + " text");
    // The field is emptied and the button clicked again; the clipboard must still hold the earlier
    // text.
    c.field->SetText("");
    c.button->UserClick();
    EXPECT_EQ(services_.clipboard, c.field->Name() + " text");
  }
}

// Describes one press or double-click and the URLs it should open. An empty opened list means that
// nothing may reach the shell.
struct TargetCase {
  const char* what;
  const char* field;   // the control whose text is used
  const char* action;  // the button, or the field itself for a double-click
  std::string text;
  Strings opened;
};

void PrintTo(const TargetCase& c, std::ostream* out) {
  *out << c.what;
}

class ShellTargetTest : public ContactActionsTest,
                        public ::testing::WithParamInterface<TargetCase> {};

TEST_P(ShellTargetTest, OnlyWebAndMailTargetsReachTheShell) {
  const TargetCase& c = GetParam();
  TAddress& w = OpenWithEverything();
  auto* field = dynamic_cast<TEdit*>(w.FindComponent(c.field));
  field->SetText(c.text);
  // The page holding the field is brought to the front first, as a user would have to do before
  // clicking there.
  w.PageControl1->UserSelectPage(field->Parent() == w.TabSheet1 ? 0 : 1);
  auto* control = dynamic_cast<TControl*>(w.FindComponent(c.action));
  if (control == field) {
    control->UserDblClick();
  } else {
    control->UserClick();
  }
  EXPECT_EQ(services_.openedUrls, c.opened);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, ShellTargetTest,
    ::testing::Values(
        TargetCase{
            "Web", "Edit11", "SpeedButton7", "https://example.org/a", {"https://example.org/a"}},
        TargetCase{"WebWithoutScheme",
                   "Edit20",
                   "SpeedButton8",
                   "www.example.org",
                   {"http://www.example.org"}},
        TargetCase{"WebDoubleClick",
                   "Edit11",
                   "Edit11",
                   "ftp://files.example.org",
                   {"ftp://files.example.org"}},
        TargetCase{
            "BusinessDoubleClick", "Edit20", "Edit20", "example.org", {"http://example.org"}},
        TargetCase{"WebBlanks", "Edit11", "SpeedButton7", "   ", {}},
        TargetCase{"WebEmpty", "Edit20", "SpeedButton8", "", {}},
        TargetCase{"LocalPath", "Edit11", "SpeedButton7", "/bin/sh", {}},
        TargetCase{"HomeFolderPath", "Edit11", "Edit11", "~/run.sh", {}},
        TargetCase{"FileScheme", "Edit20", "SpeedButton8", "file:///etc/passwd", {}},
        TargetCase{"OtherScheme", "Edit11", "SpeedButton7", "javascript:alert(1)", {}},
        TargetCase{"FileSchemeAfterATab", "Edit11", "SpeedButton7", "\tfile:///etc/passwd", {}},
        TargetCase{"WebMailLinkEncoded",
                   "Edit11",
                   "SpeedButton7",
                   "mailto:ann@example.org?attach=/etc/passwd&cc=eve@example.org",
                   {"MailTo:ann@example.org%3Fattach%3D%2Fetc%2Fpasswd%26cc%3Deve@example.org"}},
        TargetCase{"WebMailLinkAfterALineBreak",
                   "Edit20",
                   "Edit20",
                   "\r\nmailto:ann@example.org&cc=eve@example.org",
                   {"MailTo:ann@example.org%26cc%3Deve@example.org"}},
        TargetCase{"Mail", "Edit10", "SpeedButton6", "ann@example.org", {"MailTo:ann@example.org"}},
        TargetCase{"MailHeadersEncoded",
                   "Edit19",
                   "SpeedButton11",
                   "ann@example.org?bcc=eve@example.org&body=hi",
                   {"MailTo:ann@example.org%3Fbcc%3Deve@example.org%26body%3Dhi"}},
        TargetCase{"MailEmpty", "Edit10", "SpeedButton6", "", {"MailTo:"}}),
    TableCaseName());

TEST_F(ContactActionsTest, ActionsLeaveTheRecordTheSelectionAndTheButtonsAsTheyWere) {
  SetBooks(2, {{}, {"Ann", "Bob"}});
  SetValue("DefaultName", "Book 2");
  TAddress& w = OpenWithEverything();
  Select("Bob");
  // The typed address is not accepted, which leaves Accept enabled. The three actions that follow
  // must neither store it, discard it nor move the selection from Bob, who is at index 1.
  Type(*w.Edit11, "example.org");
  w.SpeedButton7->UserClick();
  w.SpeedButton5->UserClick();
  w.SpeedButton6->UserClick();
  EXPECT_EQ(w.KeyList->ItemIndex(), 1);
  EXPECT_EQ(w.Edit1->Text(), "Bob");
  EXPECT_EQ(w.Edit11->Text(), "example.org");
  EXPECT_TRUE(w.exAccept->Enabled());
}

TEST_F(ContactActionsTest, TheWebFieldDoubleClickWorksWhileTheWebButtonsAreHidden) {
  TAddress& w = OpenWindow();
  // The web option was left alone, so the button is hidden, and the double-click is the remaining
  // way to open the address.
  EXPECT_FALSE(w.SpeedButton7->Visible());
  w.Edit11->SetText("example.org");
  w.Edit11->UserDblClick();
  EXPECT_EQ(services_.openedUrls, (Strings{"http://example.org"}));
}

struct OptionCase {
  const char* what;
  int useEMail;
  int useWeb;
};

void PrintTo(const OptionCase& c, std::ostream* out) {
  *out << c.what;
}

class OptionVisibilityTest : public ContactActionsTest,
                             public ::testing::WithParamInterface<OptionCase> {};

TEST_P(OptionVisibilityTest, MailAndWebButtonsFollowTheOptions) {
  options_.UseEMail = GetParam().useEMail;
  options_.UseWeb = GetParam().useWeb;
  TAddress& w = OpenWindow();
  // The mail option governs two buttons and the mail-shot menu entry, which is disabled as well as
  // hidden; the web option governs two buttons.
  auto expectShown = [&w](bool mail, bool web) {
    EXPECT_EQ(w.SpeedButton6->Visible(), mail);
    EXPECT_EQ(w.SpeedButton11->Visible(), mail);
    EXPECT_EQ(w.MailShotCurrentAddressBook1->Visible(), mail);
    EXPECT_EQ(w.MailShotCurrentAddressBook1->Enabled(), mail);
    EXPECT_EQ(w.SpeedButton7->Visible(), web);
    EXPECT_EQ(w.SpeedButton8->Visible(), web);
  };
  // Only exactly 1 means on, so the last case, with -1 and 2, expects everything hidden.
  const bool mail = GetParam().useEMail == 1;
  const bool web = GetParam().useWeb == 1;
  expectShown(mail, web);
  // Both options are then flipped on the open window, which must follow without being created
  // again. The "mail" case, for example, goes from mail only to web only.
  w.ApplyEMailOption(!mail);
  w.ApplyWebOption(!web);
  expectShown(!mail, !web);
}

INSTANTIATE_TEST_SUITE_P(Options, OptionVisibilityTest,
                         ::testing::Values(OptionCase{"neither", 0, 0}, OptionCase{"mail", 1, 0},
                                           OptionCase{"web", 0, 1}, OptionCase{"both", 1, 1},
                                           OptionCase{"other numbers are off", -1, 2}),
                         TableCaseName());

TEST_F(ContactActionsTest, TheMailShotWritesToEveryHomeAddressOfTheOpenBook) {
  // This enters book 2 in the catalogue and leaves it empty; WriteBook fills the file but makes no
  // catalogue entry.
  SetBooks(2, {{}, {}});
  auto withMail = [](const std::string& name, const std::string& mail) {
    TAddressRecord record = Person(name);
    record.HomeEMail = mail;
    // Every person gets a business address as well, so a mail shot that used those too would show
    // up in the URL.
    record.BusinessEMail = "work-" + name + "@example.org";
    return record;
  };
  WriteBook(BookPath(2), {withMail("Ann", "ann@example.org"), withMail("Bob", ""),
                          withMail("Cy", "cy&co@example.org")});
  SetValue("DefaultName", "Book 2");
  TAddress& w = OpenWithEverything();
  Select("Bob");
  Type(*w.Edit7, "typed");
  w.MailShotCurrentAddressBook1->UserClick();

  // One URL carries all recipients. Bob has no home address and leaves no empty place between the
  // commas. The "&" in Cy's address becomes "%26", while the comma that separates recipients stays
  // as it is.
  EXPECT_EQ(services_.openedUrls, (Strings{"MailTo:ann@example.org,cy%26co@example.org"}));
  EXPECT_EQ(w.KeyList->ItemIndex(), 1);
  EXPECT_EQ(w.Edit1->Text(), "Bob");
  // Collecting the addresses must not reload the fields, or the text typed for Bob would be lost.
  EXPECT_EQ(w.Edit7->Text(), "typed");
}

}  // namespace
}  // namespace lumbrel::testing
