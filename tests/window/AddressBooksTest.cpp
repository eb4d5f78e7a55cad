/*
 * Drives the address window through its own controls with one to five books and checks the
 * selector, the two book menus, the settings and the book files. A test first writes slots, titles
 * and book files, because the window reads them when it opens, and then clicks, types or presses
 * keys. Answers to questions are queued before the click that may ask. Where the open book's file
 * is read back, EndProgram comes first, so the names compared are those the program leaves behind.
 */
#include <filesystem>

#include "platform/Files.h"
#include "tests/support/CaseName.h"
#include "tests/window/AddressWindowFixture.h"

namespace lumbrel::testing {
namespace {

using Strings = std::vector<std::string>;

class AddressBooksTest : public AddressWindowTest {
 protected:
  // Book 1 has a file of its own outside the BookPath scheme, so tests that take the slot from a
  // table ask here.
  std::string FileOf(int slot) const { return slot == 1 ? Book1File() : BookPath(slot); }
  // Five books; book 3, open, holds Ann and Bob; book 5 already holds Bob.
  TAddress& OpenFiveBooks() {
    // The lists of names go by slot, beginning with book 1, so the third one fills book 3.
    SetBooks(5, {{}, {}, {"Ann", "Bob"}, {}, {"Bob"}});
    // Must be set before the window opens, as the book to show is chosen by this title at the
    // start.
    SetValue("DefaultName", "Book 3");
    TAddress& w = OpenWindow();
    Select("Ann");
    return w;
  }
  // A move to book 2 that failed at its target: reported once, asked nothing, and Ann
  // still in the open book.
  void ExpectMoveRefused(TAddress& w) {
    // Guards the index on the next line; a failed assertion leaves this helper at once.
    ASSERT_EQ(services_.messages.size(), 1u);
    EXPECT_EQ(services_.messages[0].text, w.Moveto->LastOpenError());
    EXPECT_TRUE(services_.questions.empty());
    // An empty name shows that Moveto no longer holds the target after the refusal, although its
    // error text can still be read.
    EXPECT_EQ(w.Moveto->FileName(), "");
    EXPECT_EQ(ListedNames(), (Strings{"Ann", "Bob"}));
  }
};

TEST_F(AddressBooksTest, TheSelectorTheBookMenuAndTheMoveMenuListTheBooksInSlotOrder) {
  SetBooks(3, {});
  TAddress& w = OpenWindow();
  EXPECT_EQ(w.ComboBox1->Items().ToVector(), (Strings{"Dividir Azizaza Vire", "Book 2", "Book 3"}));
  // Entries exist for all five slots whether used or not, so those beyond the third book must be
  // hidden. Slots count from 1 and the selector from 0, so with no gap slot 2 is item 1.
  for (int slot = 1; slot <= 5; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(w.BookEntry(slot)->Visible(), slot <= 3);
    EXPECT_EQ(w.MoveEntry(slot)->Visible(), slot <= 3);
    if (slot <= 3) {
      EXPECT_EQ(w.BookEntry(slot)->Caption(), w.ComboBox1->Items().Get(slot - 1));
      EXPECT_EQ(w.MoveEntry(slot)->Caption(), w.ComboBox1->Items().Get(slot - 1));
    }
  }
  EXPECT_TRUE(w.CreateANewAddressBook1->Enabled());
}

TEST_F(AddressBooksTest, WithFiveBooksNoNewBookCanBeCreated) {
  SetBooks(5, {});
  EXPECT_FALSE(OpenWindow().CreateANewAddressBook1->Enabled());
}

struct FreeSlotCase {
  const char* what;
  std::vector<int> used;  // slots in use besides book 1's
  int newSlot;            // the slot a new book takes; 0: none is free
};
// GoogleTest finds this overload by argument type and prints the case's description in place of
// its raw bytes.
void PrintTo(const FreeSlotCase& c, std::ostream* out) {
  *out << c.what;
}

class FreeSlotTest : public AddressBooksTest, public ::testing::WithParamInterface<FreeSlotCase> {};

TEST_P(FreeSlotTest, ANewBookTakesTheFirstFreeSlotIntoEveryListAndTheSettings) {
  const FreeSlotCase& c = GetParam();
  for (int slot : c.used) {
    SetSlot(slot, "Book " + std::to_string(slot), BookPath(slot));
  }
  TAddress& w = OpenWindow();
  const Strings before = w.ComboBox1->Items().ToVector();
  ASSERT_EQ(w.FirstFreeSlot(), c.newSlot);
  // The path belongs to none of the slots 1 to 5, which shows that the file is stored as given and
  // not derived from the slot's number.
  EXPECT_EQ(w.AddBook("New", BookPath(9)), c.newSlot);
  // A result of 0 means that no slot was free, and then neither the selector nor the menu may have
  // changed.
  if (c.newSlot == 0) {
    EXPECT_EQ(w.ComboBox1->Items().ToVector(), before);
    EXPECT_FALSE(w.CreateANewAddressBook1->Enabled());
    return;
  }
  EXPECT_TRUE(w.SlotInUse(c.newSlot));
  EXPECT_EQ(w.BookEntry(c.newSlot)->Caption(), "New");
  EXPECT_TRUE(w.MoveEntry(c.newSlot)->Visible());
  EXPECT_EQ(w.ComboBox1->Text(), "New");
  EXPECT_EQ(w.SelectedSlot(), c.newSlot);
  EXPECT_EQ(w.ComboBox1->Items().Count(), static_cast<int>(before.size()) + 1);
  EXPECT_EQ(ReadValue(SlotTitleValue(c.newSlot)), "New");
  EXPECT_EQ(ReadValue(SlotFileValue(c.newSlot)), BookPath(9));
  // Slot 5 is the first free one only when 2, 3 and 4 are taken, so filling it leaves no room and
  // the command goes off. After any other slot at least one is still free.
  EXPECT_EQ(w.CreateANewAddressBook1->Enabled(), c.newSlot != 5);
}

// With slots 2 and 4 in use the first free one is 3, not 5: gaps are filled from the low end.
INSTANTIATE_TEST_SUITE_P(Slots, FreeSlotTest,
                         ::testing::Values(FreeSlotCase{"only book 1", {}, 2},
                                           FreeSlotCase{
                                               "a gap left by hand is filled first", {2, 4}, 3},
                                           FreeSlotCase{"the last free slot", {2, 3, 4}, 5},
                                           FreeSlotCase{"five books", {2, 3, 4, 5}, 0}),
                         TableCaseName());

TEST_F(AddressBooksTest, RenamingABookChangesItsTitleEverywhereAndKeepsTheSelection) {
  SetBooks(3, {});
  TAddress& w = OpenWindow();
  // Item 2 is Book 3, so the book renamed next is not the selected one, and a selection that
  // jumped to the renamed item would be noticed.
  w.ComboBox1->UserSelect(2);
  w.RenameBook(2, "Work");
  EXPECT_EQ(w.ComboBox1->Items().ToVector(), (Strings{"Dividir Azizaza Vire", "Work", "Book 3"}));
  EXPECT_EQ(w.ComboBox1->ItemIndex(), 2);
  EXPECT_EQ(w.BookEntry(2)->Caption(), "Work");
  EXPECT_EQ(w.MoveEntry(2)->Caption(), "Work");
  EXPECT_EQ(ReadValue(SlotTitleValue(2)), "Work");
}

struct DefaultCase {
  const char* what;
  Strings titles;  // of slots 2 to 5
  std::string defaultName;
  int openSlot;
};

void PrintTo(const DefaultCase& c, std::ostream* out) {
  *out << c.what;
}

class DefaultBookTest : public AddressBooksTest,
                        public ::testing::WithParamInterface<DefaultCase> {};

TEST_P(DefaultBookTest, TheLastBookTitledAsTheDefaultNameOpensAtStart) {
  const DefaultCase& c = GetParam();
  std::vector<std::vector<std::string>> names = {{"in book 1"}};
  for (std::size_t i = 0; i < c.titles.size(); ++i) {
    // The titles begin at slot 2, so element 0 goes to slot 2 and element 2 to slot 4.
    int slot = static_cast<int>(i) + 2;
    SetSlot(slot, c.titles[i], BookPath(slot));
    // Each book holds one person named after its slot, so the listed name tells which file was
    // really opened.
    WriteBook(BookPath(slot), {Person("in book " + std::to_string(slot))});
  }
  WriteBook(Book1File(), {Person("in book 1")});
  SetValue("DefaultName", c.defaultName);
  TAddress& w = OpenWindow();
  EXPECT_EQ(w.ComboBox1->ItemIndex(), c.openSlot - 1);
  EXPECT_EQ(ListedNames(), (Strings{"in book " + std::to_string(c.openSlot)}));
  EXPECT_EQ(w.Edit1->Text(), "in book " + std::to_string(c.openSlot));
}

// When slots 2 and 4 are both titled "Same", the later one wins and book 4 opens. A default that
// matches no title exactly, as "three" against "Three", falls back to book 1.
INSTANTIATE_TEST_SUITE_P(
    DefaultName, DefaultBookTest,
    ::testing::Values(DefaultCase{"title of book 3", {"Two", "Three"}, "Three", 3},
                      DefaultCase{"no title", {"Two", "Three"}, "Four", 1},
                      DefaultCase{"other letter case", {"Two", "Three"}, "three", 1},
                      DefaultCase{"shared by 2 and 4", {"Same", "Three", "Same"}, "Same", 4}),
    TableCaseName());

struct KeyCase {
  const char* what;
  std::uint16_t key;
  TShiftState shift;
  int openSlot;  // 3 stays open when the key is ignored
};

void PrintTo(const KeyCase& c, std::ostream* out) {
  *out << c.what;
}

class FunctionKeyTest : public AddressBooksTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(FunctionKeyTest, FunctionKeysSwitchBooksWhateverTheModifiers) {
  const KeyCase& c = GetParam();
  SetBooks(3, {{"one"}, {"two"}, {"three"}});
  // Starting in book 3 makes a switch to book 1 or 2 visible, and an ignored key leaves item 2
  // selected.
  SetValue("DefaultName", "Book 3");
  TAddress& w = OpenWindow();
  // The key goes to an edit field and not to the window, as it would while somebody is typing.
  w.Edit7->UserKeyUp(c.key, c.shift);
  EXPECT_EQ(w.ComboBox1->ItemIndex(), c.openSlot - 1);
  EXPECT_EQ(w.Addresses->FileName(), ExpandFileName(FileOf(c.openSlot)));
  EXPECT_EQ(ListedNames(), (Strings{w.Edit1->Text()}));
  // The field sees the key after the window: Accept and Reject are on.
  EXPECT_TRUE(w.exAccept->Enabled());
}

// F5 stands for slot 1 and the following keys for the following slots, so F6 with Alt and Shift
// opens book 2. F8 and F9 belong to slots 4 and 5, which are empty with three books, and book 3
// stays open.
INSTANTIATE_TEST_SUITE_P(Keys, FunctionKeyTest,
                         ::testing::Values(KeyCase{"F5", VK_F5, 0, 1},
                                           KeyCase{"Shift F5", VK_F5, ssShift, 1},
                                           KeyCase{"Ctrl F5", VK_F5, ssCtrl, 1},
                                           KeyCase{"Alt Shift F6", VK_F6, ssAlt | ssShift, 2},
                                           KeyCase{"F7", VK_F7, 0, 3},
                                           KeyCase{"F8 for an unused book", VK_F8, 0, 3},
                                           KeyCase{"Ctrl F9 for an unused book", VK_F9, ssCtrl, 3}),
                         TableCaseName());

TEST_F(AddressBooksTest, ABookEntryOpensItsBookAndTheSelectorFollows) {
  SetBooks(3, {{"one"}, {"two"}, {"three"}});
  TAddress& w = OpenWindow();
  // The two ways are tried in turn: the menu entry has to move the selector, and then the selector
  // has to open a book by itself.
  w.AD2->UserClick();
  EXPECT_EQ(w.ComboBox1->Text(), "Book 2");
  EXPECT_EQ(ListedNames(), (Strings{"two"}));
  w.ComboBox1->UserSelect(2);
  EXPECT_EQ(ListedNames(), (Strings{"three"}));
  EXPECT_EQ(w.Edit1->Text(), "three");
}

TEST_F(AddressBooksTest, ASlotLeftEmptyInTheHiveKeepsEveryOtherBookOnItsOwnFile) {
  // Only slots 1 and 3 are filled, so from here on an item's place in the selector no longer
  // follows from its slot.
  SetBooks(1, {{"one"}});
  SetSlot(3, "Three", BookPath(3));
  WriteBook(BookPath(3), {Person("three")});
  TAddress& w = OpenWindow();
  EXPECT_EQ(w.ComboBox1->Items().ToVector(), (Strings{"Dividir Azizaza Vire", "Three"}));
  EXPECT_FALSE(w.AD2->Visible());
  EXPECT_TRUE(w.AD3->Visible());
  EXPECT_TRUE(w.ADR3->Visible());

  // Item 1 is slot 3 here. Taking the item's index plus one as the slot would lead to the empty
  // slot 2.
  w.ComboBox1->UserSelect(1);
  EXPECT_EQ(ListedNames(), (Strings{"three"}));
  // F6 means slot 2, not the second book in the list, so it finds nothing to open and book 3
  // stays.
  w.Edit1->UserKeyUp(VK_F6, 0);
  EXPECT_EQ(ListedNames(), (Strings{"three"}));
  // Goes back to book 1 first, so that F7 has a real switch to make. The selector must then show
  // item 1 for slot 3.
  w.AD1->UserClick();
  w.Edit1->UserKeyUp(VK_F7, 0);
  EXPECT_EQ(w.ComboBox1->ItemIndex(), 1);
  EXPECT_EQ(ListedNames(), (Strings{"three"}));
}

TEST_F(AddressBooksTest, TheSelectorTakesNoTypedText) {
  SetBooks(2, {{"one"}});
  TAddress& w = OpenWindow();
  w.ComboBox1->UserSetText("typed");
  EXPECT_EQ(w.ComboBox1->ItemIndex(), 0);
  EXPECT_EQ(ListedNames(), (Strings{"one"}));
}

TEST_F(AddressBooksTest, ABookThatCannotBeOpenedIsReportedAndShowsNothing) {
  SetBooks(2, {{"one"}});
  std::FILE* notABook = std::fopen(BookPath(2).c_str(), "w");
  std::fputs("not a book at all, just text", notABook);
  std::fclose(notABook);
  TAddress& w = OpenWindow();
  w.AD2->UserClick();

  // The names and fields of book 1, open until now, must be gone too; otherwise they would seem to
  // belong to the book that failed to open.
  EXPECT_EQ(ListedNames(), Strings{});
  EXPECT_EQ(w.Edit1->Text(), "");
  EXPECT_EQ(w.Edit7->Text(), "");
  ASSERT_EQ(services_.messages.size(), 1u);
  EXPECT_EQ(services_.messages[0].text, w.Addresses->LastOpenError());
  EXPECT_NE(services_.messages[0].text.find("is not a valid RIR file"), std::string::npos);
  EXPECT_EQ(services_.messages[0].caption, Application().Title());
}

TEST_F(AddressBooksTest, SaveCurrentAsDefaultMakesTheNextStartOpenThatBook) {
  SetBooks(2, {{"one"}, {"two"}});
  OpenWindow().AD2->UserClick();
  window_->SaveCurrentAsDefault1->UserClick();
  EXPECT_EQ(ReadValue("DefaultName"), "Book 2");
  EXPECT_EQ(ReadValue("DefaultFile"), ExpandFileName(BookPath(2)));
  // Ending the program and creating a plain main form again imitates a restart, so the second
  // window has only the saved settings to go by.
  EndProgram();
  Application().CreateForm<TForm>();
  OpenWindow();
  EXPECT_EQ(ListedNames(), (Strings{"two"}));
}

struct MoveCase {
  const char* what;
  int slot;
  bool asked;
  Strings openBookAfter;
};

void PrintTo(const MoveCase& c, std::ostream* out) {
  *out << c.what;
}

class MoveTest : public AddressBooksTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveTest, IntoBookTwoANameMovesIntoTheOthersItIsCopied) {
  const MoveCase& c = GetParam();
  TAddress& w = OpenFiveBooks();
  // The new number is typed but not accepted. The copy is expected to hold it, so a move takes the
  // record from the fields and not from the stored entry.
  Type(*w.Edit7, "typed 555");
  // Queued for every case, though only book 2 asks. In the other cases the number of questions
  // shows that the answer went unused.
  services_.answers.push_back(mrYes);
  w.MoveEntry(c.slot)->UserClick();

  EXPECT_TRUE(services_.messages.empty());
  EXPECT_EQ(services_.questions.size(), c.asked ? 1u : 0u);
  EXPECT_EQ(w.Moveto->FileName(), "");
  EXPECT_EQ(ListedNames(), c.openBookAfter);
  TAddressRecord copied = Person("Ann", "typed 555");
  // Read while the program still runs, so the move itself must have written the target's file.
  EXPECT_EQ(RecordIn(FileOf(c.slot), "Ann"), copied);
  EndProgram();
  EXPECT_EQ(NamesIn(BookPath(3)), c.openBookAfter);
}

// For book 2 the question is answered with yes and Ann leaves the open book, so Bob remains. Books
// 1 and 4 get a copy without a question and both names stay.
INSTANTIATE_TEST_SUITE_P(Slots, MoveTest,
                         ::testing::Values(MoveCase{"book 1", 1, false, {"Ann", "Bob"}},
                                           MoveCase{"book 2", 2, true, {"Bob"}},
                                           MoveCase{"book 4", 4, false, {"Ann", "Bob"}}),
                         TableCaseName());

TEST_F(AddressBooksTest, MovingANameTheTargetHoldsShowsTheStoreErrorAndChangesNeitherBook) {
  TAddress& w = OpenFiveBooks();
  Select("Bob");
  Type(*w.Edit7, "changed");
  w.ADR5->UserClick();

  EXPECT_EQ(services_.MessageTexts(), (Strings{"Duplicate keys are not allowed"}));
  EXPECT_TRUE(services_.questions.empty());
  EXPECT_EQ(w.Moveto->FileName(), "");
  // Book 5 keeps its own record of Bob: the typed "changed" must not overwrite it when the key is
  // refused.
  EXPECT_EQ(RecordIn(BookPath(5), "Bob"), Person("Bob", "tel Bob"));
  EXPECT_EQ(ListedNames(), (Strings{"Ann", "Bob"}));
}

TEST_F(AddressBooksTest, MovingWithAnEmptyNameCopiesAndDeletesNothing) {
  TAddress& w = OpenFiveBooks();
  Type(*w.Edit1, "");
  // With a yes waiting, a question asked by mistake would be answered and the deletion would go
  // through, so the test can't pass merely for want of an answer.
  services_.answers.push_back(mrYes);
  w.ADR2->UserClick();

  EXPECT_EQ(services_.MessageTexts(), (Strings{"No address to add"}));
  EXPECT_TRUE(services_.questions.empty());
  EXPECT_EQ(ListedNames(), (Strings{"Ann", "Bob"}));
  EXPECT_EQ(NamesIn(BookPath(2)), Strings{});
}

// Book 2 takes a name the list does not select (a person being added, or a selected entry
// given a new name): it is copied and the selected entry stays.
struct UnselectedNameCase {
  const char* what;
  bool adding;
  const char* name;
};

void PrintTo(const UnselectedNameCase& c, std::ostream* out) {
  *out << c.what;
}

class MoveUnselectedNameTest : public AddressBooksTest,
                               public ::testing::WithParamInterface<UnselectedNameCase> {};

TEST_P(MoveUnselectedNameTest, IntoBookTwoItIsCopiedAndNothingIsDeleted) {
  const UnselectedNameCase& c = GetParam();
  TAddress& w = OpenFiveBooks();
  if (c.adding) {
    // With adding on, the typed name belongs to a new person. Otherwise Ann stays selected while
    // the field shows another name.
    w.exAdd->UserClick();
  }
  Type(*w.Edit1, c.name);
  services_.answers.push_back(mrYes);
  w.ADR2->UserClick();

  EXPECT_TRUE(services_.questions.empty());
  EXPECT_EQ(ListedNames(), (Strings{"Ann", "Bob"}));
  EXPECT_EQ(NamesIn(BookPath(2)), (Strings{c.name}));
  EndProgram();
  EXPECT_EQ(NamesIn(BookPath(3)), (Strings{"Ann", "Bob"}));
}

// "ann" counts as a different name from the selected "Ann": it is copied in its own spelling, and
// Ann is not deleted.
INSTANTIATE_TEST_SUITE_P(
    Names, MoveUnselectedNameTest,
    ::testing::Values(UnselectedNameCase{"while adding", true, "Cy"},
                      UnselectedNameCase{"renamed in the field", false, "Ann Two"},
                      UnselectedNameCase{"differing in letter case", false, "ann"}),
    TableCaseName());

TEST_F(AddressBooksTest, AMoveIntoTheOpenBookAddsThroughItAndLosesNoChange) {
  TAddress& w = OpenFiveBooks();
  // Book 3 is the open book itself, and it already holds Ann, so the store refuses the key. Under
  // the new name below, the same click succeeds.
  w.ADR3->UserClick();
  EXPECT_EQ(services_.MessageTexts(), (Strings{"Duplicate keys are not allowed"}));

  Type(*w.Edit1, "Ann Copy");
  w.ADR3->UserClick();
  EXPECT_EQ(ListedNames(), (Strings{"Ann", "Ann Copy", "Bob"}));
  EXPECT_EQ(w.KeyList->Items().Get(w.KeyList->ItemIndex()), "Ann");
  // A change made after the move must reach the book file too.
  Select("Bob");
  Type(*w.Edit7, "after the move");
  w.exAccept->UserClick();
  EndProgram();

  EXPECT_EQ(NamesIn(BookPath(3)), (Strings{"Ann", "Ann Copy", "Bob"}));
  EXPECT_EQ(RecordIn(BookPath(3), "Bob").HomePhone, "after the move");
  EXPECT_FALSE(std::filesystem::exists(folder_ + "1.book3.rir"));
}

TEST_F(AddressBooksTest, MovingATargetThatCannotBeOpenedReportsItAndDeletesNothing) {
  TAddress& w = OpenFiveBooks();
  // Changed after the window has opened, so the move must look up the slot's file at the click.
  // The folder does not exist, and opening the target fails.
  SetSlot(2, "Book 2", folder_ + "missing folder/book.rir");
  // A yes is ready, so Ann would be lost if the question came up in spite of the failure.
  services_.answers.push_back(mrYes);
  w.ADR2->UserClick();
  ExpectMoveRefused(w);
}

// The file system, with a full drive whenever a file is renamed into place as path.
struct FullDriveFor : FileSystemApi {
  explicit FullDriveFor(std::string path) : path(std::move(path)) {}
  // Compares the paths as plain text, so path must be spelled as the store spells its target.
  // Renames to other places still reach the real file system.
  int Rename(const std::string& from, const std::string& to) override {
    return to == path ? kDriveFull : FileSystemApi::Rename(from, to);
  }
  std::string path;
};

TEST_F(AddressBooksTest, AMoveWhoseTargetCannotBeWrittenIsReportedAndKeepsTheName) {
  TAddress& w = OpenFiveBooks();
  FullDriveFor fullDrive(BookPath(2));
  // Put in place only now, so that writing the five books beforehand is not disturbed. fullDrive
  // is declared first and therefore outlives the object that uses it.
  ScopedFileSystem failing(fullDrive);
  services_.answers.push_back(mrYes);
  w.ADR2->UserClick();
  ExpectMoveRefused(w);
}

// The change stays in the store, and the end of the program tries the write once more.
TEST_F(AddressBooksTest, ABookThatCannotBeWrittenIsReportedAtTheChangeAndAtTheEnd) {
  TAddress& w = OpenFiveBooks();
  // Taken from the store so that FullDriveFor compares against the store's own spelling of the
  // path.
  const std::string book = w.Addresses->FileName();
  // A book that nothing changed is not written at all.
  w.Addresses->AddItem("x", 1, "Zed");
  FullDriveFor fullDrive(book);
  ScopedFileSystem failing(fullDrive);
  Type(*w.Edit7, "555");
  w.exAccept->UserClick();
  // Accept stays on after the failed write, so the change can be tried again.
  EXPECT_TRUE(w.exAccept->Enabled());
  EndProgram();

  // One message comes from Accept and the other from the second attempt in EndProgram.
  ASSERT_EQ(services_.messages.size(), 2u);
  for (const auto& message : services_.messages) {
    EXPECT_NE(message.text.find("The drive is full"), std::string::npos) << message.text;
  }
}

}  // namespace
}  // namespace lumbrel::testing
