#include "tests/window/AddressWindowFixture.h"

namespace lumbrel::testing {
namespace {

using Strings = std::vector<std::string>;

class FindAsYouTypeTest : public AddressWindowTest {
 protected:
  // Book 2, with five people, is the open book and the name list has the focus.
  TAddress& OpenBookOfFive() {
    SetSlot(2, "Book 2", BookPath(2));
    TAddressRecord emile = Person("\u00c9mile Zola", "01 45-26 33");
    emile.HomeEMail = "emile@example.fr";
    TAddressRecord bob = Person("Bob Anders");
    bob.BusinessAddress1 = "Zola Books";
    WriteBook(BookPath(2), {Person("Ann Baker", "555 0101"), Person("Anna Bell", "555 0202"), bob,
                            emile, Person("Zofia \u0141ukasiewicz")});
    SetValue("DefaultName", "Book 2");
    TAddress& w = OpenWindow();
    w.KeyList->SetFocus();
    return w;
  }
  // Presses key in the focused control as the desktop delivers it: the key going down (the form
  // previews it), then, unless taken, the text it types, then the key going up.
  bool Press(TWinControl& control, std::uint16_t key, TShiftState shift = 0,
             const std::string& text = "") {
    const bool typed = control.UserKeyDown(key, shift) && control.UserKeyPress(text);
    return control.UserKeyUp(key, shift) && typed;
  }
};

TEST_F(FindAsYouTypeTest, TypingInTheListNarrowsItKeyByKeyAndEscapeShowsTheWholeBookAgain) {
  TAddress& w = OpenBookOfFive();
  EXPECT_FALSE(w.FindEdit->Visible());
  EXPECT_FALSE(Press(*w.KeyList, 'A', 0, "a"));  // taken: the list does not jump to a name itself
  EXPECT_TRUE(w.FindEdit->Visible());
  EXPECT_TRUE(w.FindEdit->Focused());
  EXPECT_EQ(w.FindEdit->Text(), "a");
  EXPECT_EQ(ListedNames(), (Strings{"Ann Baker", "Anna Bell", "Bob Anders"}));
  EXPECT_EQ(w.Edit1->Text(), "Ann Baker");  // the first match is selected and shown

  w.FindEdit->UserSetText("ann b");
  EXPECT_EQ(ListedNames(), (Strings{"Ann Baker", "Anna Bell"}));
  Press(*w.FindEdit, VK_DOWN);
  EXPECT_EQ(w.Edit7->Text(), "555 0202");  // Anna Bell's
  Press(*w.FindEdit, VK_DOWN);             // there is no third match
  EXPECT_EQ(w.Edit1->Text(), "Anna Bell");

  Press(*w.FindEdit, VK_ESCAPE);
  EXPECT_FALSE(w.FindEdit->Visible());
  EXPECT_EQ(ListedNames().size(), 5u);
  EXPECT_EQ(w.KeyList->Items().Get(w.KeyList->ItemIndex()), "Anna Bell");
  EXPECT_EQ(w.Edit1->Text(), "Anna Bell");
  EXPECT_TRUE(w.KeyList->Focused());
  EXPECT_TRUE(w.Visible());  // Escape ended the search, not the window
}

// A key pressed first in the name list, with the text the desktop says it types.
struct FirstKey {
  const char* name;
  std::uint16_t key;
  TShiftState shift;
  std::string text;
  bool opensFind;
  std::string findText;  // what the find field then holds
};

void PrintTo(const FirstKey& c, std::ostream* out) {
  *out << c.name;
}

class FirstKeyInTheList : public FindAsYouTypeTest,
                          public ::testing::WithParamInterface<FirstKey> {};

constexpr std::uint16_t kOemKey = 223;  // what a key with no code of its own reports
constexpr std::uint16_t kNumpad4 = 100;
constexpr std::uint16_t kLeft = 37;

INSTANTIATE_TEST_SUITE_P(
    Keys, FirstKeyInTheList,
    ::testing::Values(FirstKey{"Accented", kOemKey, 0, "\u00e9", true, "\u00e9"},
                      FirstKey{"CapitalWithShift", kOemKey, ssShift, "\u0141", true, "\u0141"},
                      FirstKey{"Han", 0, 0, "\u674e", true, "\u674e"},
                      FirstKey{"KeypadDigit", kNumpad4, 0, "4", true, "4"},
                      FirstKey{"CtrlLKeepsTheListFocused", 'L', ssCtrl, "\x0c", false, ""},
                      FirstKey{"CtrlFOpensAnEmptyField", 'F', ssCtrl, "\x06", true, ""},
                      FirstKey{"Arrow", kLeft, 0, "", false, ""},
                      FirstKey{"Escape", VK_ESCAPE, 0, "\x1b", false, ""},
                      FirstKey{"Return", VK_RETURN, 0, "\r", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(FirstKeyInTheList, StartsASearchWithWhatItTypesOrLeavesTheListAlone) {
  const FirstKey& c = GetParam();
  TAddress& w = OpenBookOfFive();
  if (c.key != 0) {
    Press(*w.KeyList, c.key, c.shift, c.text);
  } else {  // typed through an input method: text without a key
    w.KeyList->UserKeyPress(c.text);
  }
  EXPECT_EQ(w.FindEdit->Visible(), c.opensFind);
  EXPECT_EQ(w.FindEdit->Text(), c.findText);
  EXPECT_EQ(w.FindEdit->Focused(), c.opensFind);
}

TEST_F(FindAsYouTypeTest, AnAccentedFirstLetterNarrowsToThePeopleItStarts) {
  TAddress& w = OpenBookOfFive();
  Press(*w.KeyList, kOemKey, 0, "\u00e9");
  EXPECT_EQ(ListedNames(), Strings{"\u00c9mile Zola"});  // and "emile@example.fr"
  Press(*w.FindEdit, VK_ESCAPE, 0, "\x1b");
  Press(*w.KeyList, kOemKey, ssShift, "\u0141");
  EXPECT_EQ(ListedNames(), Strings{"Zofia \u0141ukasiewicz"});
}

TEST_F(FindAsYouTypeTest, CtrlFFindsByNumberCompanyAndAccentAndAnEmptyFieldRestoresTheList) {
  TAddress& w = OpenBookOfFive();
  Select("Bob Anders");
  Press(*w.KeyList, 'F', ssCtrl);
  EXPECT_TRUE(w.FindEdit->Visible());
  EXPECT_EQ(w.FindEdit->Text(), "");
  w.FindEdit->UserSetText("452633");
  EXPECT_EQ(ListedNames(), Strings{"\u00c9mile Zola"});
  w.FindEdit->UserSetText("zola");
  EXPECT_EQ(ListedNames(), (Strings{"Bob Anders", "\u00c9mile Zola"}));
  w.FindEdit->UserSetText("\u0142uk");
  EXPECT_EQ(ListedNames(), Strings{"Zofia \u0141ukasiewicz"});
  w.FindEdit->UserSetText("nobody");
  EXPECT_EQ(ListedNames(), Strings{});
  EXPECT_EQ(w.Edit1->Text(), "");
  w.FindEdit->UserSetText("emile");
  w.FindEdit->UserSetText("");
  EXPECT_FALSE(w.FindEdit->Visible());
  EXPECT_EQ(ListedNames().size(), 5u);
  EXPECT_EQ(w.Edit1->Text(), "\u00c9mile Zola");  // the person the search had selected
}

TEST_F(FindAsYouTypeTest, AChangeEndsTheSearchAndTheNextSearchSeesIt) {
  TAddress& w = OpenBookOfFive();
  Press(*w.KeyList, 'B', 0, "b");
  Select("Bob Anders");
  Type(*w.Edit7, "777 1234");
  w.exAccept->UserClick();
  EXPECT_FALSE(w.FindEdit->Visible());
  EXPECT_EQ(ListedNames().size(), 5u);
  EXPECT_EQ(w.Edit1->Text(), "Bob Anders");
  Press(*w.KeyList, '7', 0, "7");
  w.FindEdit->UserSetText("7771");
  EXPECT_EQ(ListedNames(), Strings{"Bob Anders"});

  w.exAdd->UserClick();  // Add checks the new name against the whole book
  EXPECT_FALSE(w.FindEdit->Visible());
  Type(*w.Edit1, "Ann Baker");
  w.exAccept->UserClick();
  EXPECT_EQ(services_.MessageTexts(), Strings{"Name already has an entry!"});
}

}  // namespace
}  // namespace lumbrel::testing
