#include <functional>

#include "tests/support/CaseName.h"
#include "tests/window/AddressWindowFixture.h"

namespace lumbrel::testing {
namespace {

using Strings = std::vector<std::string>;

// A key pressed with a modifier key and released in a focused field, as the keyboard delivers
// it: modifier down, key down, modifier up (it is often let go first), key up; the window sees
// each first (key preview). True when the field saw the key's press.
bool PressAndRelease(TWinControl& focused, std::uint16_t key, TShiftState shift) {
  const std::uint16_t modifier = (shift & ssCtrl) ? VK_CONTROL : (shift & ssAlt) ? VK_MENU : 0;
  focused.SetFocus();
  if (modifier != 0) {
    focused.UserKeyDown(modifier, shift);
  }
  bool fieldSawIt = focused.UserKeyDown(key, shift);
  if (modifier != 0) {
    focused.UserKeyUp(modifier, 0);
  }
  focused.UserKeyUp(key, 0);
  return fieldSawIt;
}

TEST_F(AddressWindowTest, APersonIsStoredWithTheKeyboardAlone) {
  TAddress& w = OpenWindow();
  EXPECT_FALSE(PressAndRelease(*w.Edit1, 'N', ssCtrl));
  EXPECT_TRUE(w.Adding);
  w.Edit1->UserSetText("Zoe");
  w.Edit1->UserKeyUp('E', 0);
  Type(*w.Edit7, "555 0100");
  EXPECT_FALSE(PressAndRelease(*w.Edit7, 'S', ssCtrl));
  // The release of S is the shortcut's, not typing: Accept stays off.
  EXPECT_FALSE(w.exAccept->Enabled());
  EXPECT_FALSE(w.Adding);
  EXPECT_EQ(ListedNames(), Strings{"Zoe"});
  EndProgram();
  EXPECT_EQ(RecordIn(Book1File(), "Zoe"), Person("Zoe", "555 0100"));
}

TEST_F(AddressWindowTest, CtrlReturnAcceptsAndEscapeRejectsTyping) {
  WriteBook(Book1File(), {Person("Ann", "1")});
  TAddress& w = OpenWindow();
  Type(*w.Edit7, "2");
  PressAndRelease(*w.Edit7, VK_RETURN, ssCtrl);
  EXPECT_FALSE(w.exAccept->Enabled());
  Type(*w.Edit7, "3");
  PressAndRelease(*w.Edit7, VK_ESCAPE, 0);
  EXPECT_EQ(w.Edit7->Text(), "2");  // the stored record again
  EXPECT_FALSE(w.exReject->Enabled());
  EXPECT_TRUE(w.Visible());
  // With nothing to throw away, Escape closes the window as its close box does.
  PressAndRelease(*w.Edit7, VK_ESCAPE, 0);
  EXPECT_FALSE(w.Visible());
  EXPECT_FALSE(realizer_.quitRequested);
}

struct ShortCutCase {
  const char* what;
  std::uint16_t key;
  TShiftState shift;
  // What the window did: popups, help, questions, visible, focus in the list.
  std::function<bool(TAddress&, FakeServices&)> happened;
};
void PrintTo(const ShortCutCase& c, std::ostream* out) {
  *out << c.what;
}

class ShortCutTest : public AddressWindowTest,
                     public ::testing::WithParamInterface<ShortCutCase> {};

TEST_P(ShortCutTest, TheKeyActsFromAnyField) {
  WriteBook(Book1File(), {Person("Ann", "1")});
  options_.TerminateOnClose = false;
  TAddress& w = OpenWindow();
  services_.answers.push_back(mrNo);
  EXPECT_FALSE(PressAndRelease(*w.Edit8, GetParam().key, GetParam().shift));
  EXPECT_TRUE(GetParam().happened(w, services_));
  EXPECT_FALSE(w.exAccept->Enabled());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ShortCutTest,
    ::testing::Values(
        ShortCutCase{"CtrlDeleteAsksToDelete", VK_DELETE, ssCtrl,
                     [](TAddress&, FakeServices& s) {
                       return s.questions == Strings{"Are you sure you want to delete this item?"};
                     }},
        ShortCutCase{"AltOOpensTheOptionsMenu", 'O', ssAlt,
                     [](TAddress& w, FakeServices& s) {
                       return s.popups == std::vector<TPopupMenu*>{w.PopupMenu2};
                     }},
        ShortCutCase{"F1OpensHelp", VK_F1, 0,
                     [](TAddress&, FakeServices& s) { return s.helpShown.size() == 1; }},
        ShortCutCase{"CtrlWCloses", 'W', ssCtrl,
                     [](TAddress& w, FakeServices&) { return !w.Visible(); }},
        // Arrow keys in the list then select, which shows the record as a click does.
        ShortCutCase{"CtrlLFocusesTheNames", 'L', ssCtrl,
                     [](TAddress& w, FakeServices&) { return w.KeyList->Focused(); }}),
    TableCaseName());

TEST_F(AddressWindowTest, OtherModifiersLeaveTheKeyToTheField) {
  TAddress& w = OpenWindow();
  EXPECT_TRUE(PressAndRelease(*w.Edit1, 'N', 0));
  EXPECT_TRUE(PressAndRelease(*w.Edit1, 'N', ssCtrl | ssShift));
  EXPECT_FALSE(w.Adding);
  EXPECT_TRUE(w.exAccept->Enabled());  // typing, as any key released in a field
}

}  // namespace
}  // namespace lumbrel::testing
