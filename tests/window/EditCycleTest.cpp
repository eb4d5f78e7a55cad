/*
 * Drives the address window through adding, changing, renaming, rejecting and deleting people, and
 * checks the list, the fields, the Accept and Reject buttons and the stored book. A test sets up
 * the book files, opens the window, types and clicks, then looks at the window while it is still
 * open. What was stored is read from the book file after EndProgram, so that the finished result
 * is judged. Answers to questions must be queued before the click that asks them.
 */
#include "tests/platform/TestFiles.h"
#include "tests/store/StoreFixture.h"
#include "tests/support/CaseName.h"
#include "tests/window/AddressWindowFixture.h"

namespace lumbrel::testing {
namespace {

using Strings = std::vector<std::string>;

class EditCycleTest : public AddressWindowTest {
 protected:
  // Book 2, holding Bob, Dan and Eve, is the open book.
  TAddress& OpenBookOfThree() {
    // The first list is for book 1, left empty. Each listed name gets the phone "tel " plus the
    // name, such as "tel Dan", which later checks rely on.
    SetBooks(2, {{}, {"Bob", "Dan", "Eve"}});
    SetValue("DefaultName", "Book 2");
    return OpenWindow();
  }
  bool AcceptRejectEnabled() const {
    // The two buttons must agree at every call, so a mismatch is reported here and the caller can
    // test a single value.
    EXPECT_EQ(window_->exAccept->Enabled(), window_->exReject->Enabled());
    return window_->exAccept->Enabled();
  }
};

TEST_F(EditCycleTest, AddingAPersonListsThemAtTheirPlaceSelectedWithTheRecordReadBack) {
  TAddress& w = OpenBookOfThree();
  w.exAdd->UserClick();
  EXPECT_TRUE(w.Adding);
  EXPECT_TRUE(w.Edit9->Focused());
  EXPECT_EQ(w.Edit1->Text(), "");
  Type(*w.Edit1, "Carl");
  Type(*w.Edit7, "555 0101");
  w.exAccept->UserClick();

  // The list is sorted, so Carl lands between Bob and Dan at index 1 and not at the end.
  EXPECT_EQ(ListedNames(), (Strings{"Bob", "Carl", "Dan", "Eve"}));
  EXPECT_EQ(w.KeyList->ItemIndex(), 1);
  EXPECT_EQ(w.Edit7->Text(), "555 0101");
  EXPECT_FALSE(AcceptRejectEnabled());
  EXPECT_FALSE(w.Adding);
  EXPECT_TRUE(services_.messages.empty());
  EndProgram();
  EXPECT_EQ(RecordIn(BookPath(2), "Carl").HomePhone, "555 0101");
}

TEST_F(EditCycleTest, ChangingAPersonStoresEveryShownFieldUnderTheSameEntry) {
  TAddress& w = OpenBookOfThree();
  Select("Dan");
  Type(*w.Edit7, "999");
  w.PageControl1->UserSelectPage(2);
  // The notes are on another page than the phone, so this shows that Accept gathers fields from
  // pages that are not in view.
  Type(*w.Memo1, "first\r\nsecond");
  w.exAccept->UserClick();

  EXPECT_EQ(ListedNames(), (Strings{"Bob", "Dan", "Eve"}));
  EXPECT_EQ(w.KeyList->ItemIndex(), 1);
  EndProgram();
  TAddressRecord expected = Person("Dan", "999");
  expected.Notes = "first\r\nsecond";
  EXPECT_EQ(RecordIn(BookPath(2), "Dan"), expected);
}

TEST_F(EditCycleTest, RenamingAPersonAddsASecondEntryAndKeepsTheOldOne) {
  TAddress& w = OpenBookOfThree();
  Select("Dan");
  Type(*w.Edit1, "Daniel");
  w.exAccept->UserClick();

  // The name is the key of an entry. Accepting a changed one stores a new entry with the other
  // fields copied, and Dan's own record stays untouched.
  EXPECT_EQ(ListedNames(), (Strings{"Bob", "Dan", "Daniel", "Eve"}));
  EXPECT_EQ(w.KeyList->Items().Get(w.KeyList->ItemIndex()), "Daniel");
  EndProgram();
  EXPECT_EQ(RecordIn(BookPath(2), "Dan"), Person("Dan", "tel Dan"));
  EXPECT_EQ(RecordIn(BookPath(2), "Daniel"), Person("Daniel", "tel Dan"));
}

TEST_F(EditCycleTest, AddingAListedNameIsRefusedAndTheTypingKept) {
  TAddress& w = OpenBookOfThree();
  w.exAdd->UserClick();
  Type(*w.Edit1, "Eve");
  Type(*w.Edit7, "new number");
  w.exAccept->UserClick();

  EXPECT_EQ(services_.MessageTexts(), (Strings{"Name already has an entry!"}));
  EXPECT_EQ(w.Edit7->Text(), "new number");
  EXPECT_TRUE(w.Edit1->Focused());
  EXPECT_EQ(w.Edit1->SelText(), "Eve");
  // The refusal ends the add mode and disables Accept although the typed text is still shown, so
  // Eve's stored record cannot be overwritten from here.
  EXPECT_FALSE(AcceptRejectEnabled());
  EXPECT_FALSE(w.Adding);
  EndProgram();
  EXPECT_EQ(RecordIn(BookPath(2), "Eve"), Person("Eve", "tel Eve"));
}

TEST_F(EditCycleTest, AddingANameInAnotherLetterCaseShowsTheStoreErrorAndStoresNothing) {
  TAddress& w = OpenBookOfThree();
  w.exAdd->UserClick();
  Type(*w.Edit1, "eve");
  w.exAccept->UserClick();

  // "eve" passes the window's own check, which compares letter case, and is then refused by the
  // store, whose keys ignore case. On this path the add mode stays on and the name can be
  // corrected.
  EXPECT_EQ(services_.MessageTexts(), (Strings{"Duplicate keys are not allowed"}));
  EXPECT_EQ(w.Edit1->Text(), "eve");
  EXPECT_TRUE(AcceptRejectEnabled());
  EXPECT_TRUE(w.Adding);
  EXPECT_EQ(ListedNames(), (Strings{"Bob", "Dan", "Eve"}));
}

TEST_F(EditCycleTest, ANewBookTakesNamesOfEveryScriptAndListsThemInCollationOrder) {
  TAddress& w = OpenBookOfThree();
  // Added in the reverse of the expected order, so a list that merely appended new names would
  // fail.
  for (const char* name : {"\u674e\u5c0f\u9f8d", "\u0414\u043c\u0438\u0442\u0440\u0438\u0439",
                           "Zofia \u0141ukasiewicz"}) {
    w.exAdd->UserClick();
    Type(*w.Edit1, name);
    Type(*w.Edit7, std::string("tel ") + name);
    w.exAccept->UserClick();
  }
  EXPECT_EQ(services_.MessageTexts(), Strings{});
  EXPECT_EQ(ListedNames(),
            (Strings{"Bob", "Dan", "Eve", "Zofia \u0141ukasiewicz",
                     "\u0414\u043c\u0438\u0442\u0440\u0438\u0439", "\u674e\u5c0f\u9f8d"}));
  Select("\u0414\u043c\u0438\u0442\u0440\u0438\u0439");
  EXPECT_EQ(w.Edit7->Text(), "tel \u0414\u043c\u0438\u0442\u0440\u0438\u0439");
  // The last name's phone was typed with 21 characters: 4 for "tel ", 5 and a space, then 11.
  // Cutting to 18 drops the final three. The lookup uses a small z, as keys ignore case.
  EndProgram();
  // The telephone field takes 18 characters, not 18 bytes.
  EXPECT_EQ(RecordIn(BookPath(2), "zofia \u0141ukasiewicz").HomePhone, "tel Zofia \u0141ukasiew");
}

TEST_F(EditCycleTest, ACharacterALegacyBookCannotHoldIsRefusedWithHowToConvert) {
  // Book 2 as the old program wrote it, in code page 1252: Émile.
  SetBooks(2, {{}, {}});
  // The name's 5 bytes and 22 zero bytes make up the 27 given in the index entry.
  const std::string legacy =
      BookBytes(std::string("\xC9mile") + std::string(22, '\0'), {{"\xC9mile", 0, 27}});
  // Comes after SetBooks, which writes a book 2 of its own that this must replace.
  WriteBytes(BookPath(2), legacy);
  SetValue("DefaultName", "Book 2");
  TAddress& w = OpenWindow();
  EXPECT_EQ(ListedNames(), Strings{"\u00c9mile"});
  EXPECT_EQ(w.Edit1->Text(), "\u00c9mile");

  w.exAdd->UserClick();
  Type(*w.Edit1, "Zofia \u0141ukasiewicz");
  w.exAccept->UserClick();
  ASSERT_EQ(services_.MessageTexts().size(), 1u);
  const std::string message = services_.MessageTexts()[0];
  // A find from the end limited to position 0 succeeds only if the message starts with this text.
  EXPECT_EQ(message.rfind("The character \"\u0141\" cannot be stored in the book " + BookPath(2) +
                              ", which keeps its text in code page 1252",
                          0),
            0u)
      << message;
  EXPECT_NE(message.find("lumbrel-book convert"), std::string::npos) << message;
  EXPECT_EQ(w.Edit1->Text(), "Zofia \u0141ukasiewicz");
  EXPECT_EQ(ListedNames(), Strings{"\u00c9mile"});
  EndProgram();
  // Compared byte for byte after the program's end: the refused add must neither alter the old
  // file nor convert it.
  EXPECT_EQ(ReadBytes(BookPath(2)), legacy);
}

TEST_F(EditCycleTest, AcceptingAnEmptyNameSaysSoAndShowsTheStoredRecordAgain) {
  TAddress& w = OpenBookOfThree();
  Select("Bob");
  w.exAdd->UserClick();
  Type(*w.Edit7, "typed");
  w.exAccept->UserClick();

  EXPECT_EQ(services_.MessageTexts(), (Strings{"No address to add"}));
  // Add had cleared the fields, so Bob's values can only have come from the stored record.
  EXPECT_EQ(w.Edit1->Text(), "Bob");
  EXPECT_EQ(w.Edit7->Text(), "tel Bob");
  EXPECT_FALSE(AcceptRejectEnabled());
  EXPECT_FALSE(w.Adding);
}

TEST_F(EditCycleTest, RejectThrowsTypingAwayAndEndsTheAddMode) {
  TAddress& w = OpenBookOfThree();
  Select("Dan");
  w.exAdd->UserClick();
  Type(*w.Edit1, "Zed");
  w.exReject->UserClick();

  EXPECT_EQ(w.Edit1->Text(), "Dan");
  EXPECT_FALSE(AcceptRejectEnabled());
  EXPECT_FALSE(w.Adding);
  EXPECT_EQ(ListedNames(), (Strings{"Bob", "Dan", "Eve"}));
}

TEST_F(EditCycleTest, AClickInTheListDiscardsTypedChangesButLeavesAcceptEnabled) {
  TAddress& w = OpenBookOfThree();
  Select("Dan");
  Type(*w.Edit7, "typed");
  EXPECT_TRUE(AcceptRejectEnabled());
  // Releasing the mouse loads the selected record again, even though the selection has not
  // changed.
  w.KeyList->UserMouseUp(TMouseButton::mbLeft, 0, 5, 5);

  EXPECT_EQ(w.Edit7->Text(), "tel Dan");
  EXPECT_TRUE(AcceptRejectEnabled());
  // Accept is still enabled but now has the reloaded fields to store, so Dan's record comes out as
  // it was.
  w.exAccept->UserClick();
  EndProgram();
  EXPECT_EQ(RecordIn(BookPath(2), "Dan"), Person("Dan", "tel Dan"));
}

struct DeleteCase {
  const char* what;
  Strings names;
  // List indexes are zero-based, and -1 means that nothing is selected, both here and in
  // selectedAfter.
  int selected;
  int answer;
  Strings namesAfter;
  int selectedAfter;
  std::string nameShown;
};

void PrintTo(const DeleteCase& c, std::ostream* out) {
  *out << c.what;
}

class DeleteTest : public EditCycleTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteTest, SelectsTheEntryThatTookTheDeletedPlace) {
  const DeleteCase& c = GetParam();
  SetBooks(2, {{}, c.names});
  SetValue("DefaultName", "Book 2");
  TAddress& w = OpenWindow();
  w.KeyList->UserSelect(c.selected);
  // Typing enables Accept and Reject, so the check below can tell a deletion, which disables them,
  // from a declined one, which keeps the typing.
  Type(*w.Edit7, "typed");
  services_.answers.push_back(c.answer);
  w.exDelete->UserClick();

  EXPECT_EQ(services_.questions, (Strings{"Are you sure you want to delete this item?"}));
  EXPECT_EQ(ListedNames(), c.namesAfter);
  EXPECT_EQ(w.KeyList->ItemIndex(), c.selectedAfter);
  EXPECT_EQ(w.Edit1->Text(), c.nameShown);
  EXPECT_EQ(AcceptRejectEnabled(), c.answer != mrYes);
  EndProgram();
  EXPECT_EQ(NamesIn(BookPath(2)), c.namesAfter);
}

// Removing B from A, B, C moves C to index 1, which is selected. Removing C leaves no index 2, so
// the selection falls back to 1, and an emptied list gives -1. With nothing selected the question
// is still asked, but a Yes removes nobody.
INSTANTIATE_TEST_SUITE_P(
    Delete, DeleteTest,
    ::testing::Values(DeleteCase{"middle", {"A", "B", "C"}, 1, mrYes, {"A", "C"}, 1, "C"},
                      DeleteCase{"first", {"A", "B", "C"}, 0, mrYes, {"B", "C"}, 0, "B"},
                      DeleteCase{"last", {"A", "B", "C"}, 2, mrYes, {"A", "B"}, 1, "B"},
                      DeleteCase{"only", {"A"}, 0, mrYes, {}, -1, ""},
                      DeleteCase{"nothing selected", {"A", "B"}, -1, mrYes, {"A", "B"}, -1, ""},
                      DeleteCase{"No", {"A", "B"}, 1, mrNo, {"A", "B"}, 1, "B"},
                      DeleteCase{"Cancel", {"A", "B"}, 1, mrCancel, {"A", "B"}, 1, "B"}),
    TableCaseName());

}  // namespace
}  // namespace lumbrel::testing
