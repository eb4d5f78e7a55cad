/*
 * Plays a person using the address book dialogs and checks that the selector, the captions, the
 * open store and the hive file agree afterwards. Each test starts the program, clicks and types
 * through the window's controls, and then compares what the window shows with the text on disk.
 * Several tests build on CreateBook, which goes through the same dialog a person uses, so a book's
 * slot follows from the order of creation. Tests that expect no change keep a copy of the hive
 * text and compare it at the end.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "address/AddressRecord.h"
#include "shell/NewAddress.h"
#include "shell/rename.h"
#include "store/RIR.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/CaseName.h"
#include "window/frmAddress.h"

namespace lumbrel::testing {
namespace {

// The helpers ask for the address window on each call and keep no pointer to it, so they still
// work after Restart has replaced it.
class BooksTest : public ShellTest {
 protected:
  // Opens "Create a New Address Book" from the Options menu.
  TfrmNewAddress& OpenNewDialog() {
    Address().CreateANewAddressBook1->UserClick();
    // The copy made at start has the same class. Newest looks from the end of the component list,
    // so it finds the dialog just opened and not that copy.
    TfrmNewAddress* dialog = Newest<TfrmNewAddress>();
    EXPECT_TRUE(dialog->Visible());
    // The reference is good only while the dialog lives. An accepted or closed dialog is gone once
    // pending work has run.
    return *dialog;
  }
  // Creates a book as a person does: browse, confirm file in the save dialog, type the title,
  // "Accept".
  void CreateBook(const std::string& file, const std::string& title) {
    TfrmNewAddress& dialog = OpenNewDialog();
    // The answer is queued before the click, as nobody is there to answer the save dialog once it
    // opens.
    services_.saveDialogAnswers.push_back(file);
    dialog.SpeedButton1->UserClick();
    dialog.Edit2->UserSetText(title);
    dialog.BitBtn1->UserClick();
    // Work left over from the accept has to run before a test counts the dialogs or looks for the
    // newest one.
    RunPendingWork();
  }
  // The dialog acts on the book selected in the address window, and its Label1 shows that book's
  // present title.
  TfrmRename& OpenRenameDialog() {
    Address().RenameanAddressBook1->UserClick();
    TfrmRename* dialog = Newest<TfrmRename>();
    EXPECT_TRUE(dialog->Visible());
    return *dialog;
  }
  // Titles stand in slot order with book 1 first, so slot 5 is index 4.
  std::vector<std::string> Selector() { return Address().ComboBox1->Items().ToVector(); }
  std::vector<std::string> Names() { return Address().KeyList->Items().ToVector(); }
  // Writes a book file holding a person under each name.
  static void WriteBook(const std::string& file, std::initializer_list<const char*> names) {
    // Some tests write book 1 before Start, when its folder may not exist yet. For a folder
    // already there the call does nothing.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    TItemStore store(nullptr);
    store.SetFileName(file);
    for (const char* name : names) {
      TAddressRecord record;
      record.Name = name;
      std::vector<std::uint8_t> data = PackRecord(record);
      // The name goes in twice, inside the packed record and as the key of the item.
      store.AddItem(data.data(), static_cast<int>(data.size()), name);
    }
    store.SetFileName("");
  }
};

// Book 1 holds the first slot from the start, so the first book created takes slot 2 and index 1
// of the selector.
TEST_F(BooksTest, FirstNewBookTakesSlotTwoWithF6AndBecomesTheOpenBook) {
  Start();
  const std::string file = folder_ + "work.RIR";
  CreateBook(file, "Work");

  // Ends the test when no save dialog was shown, as the next lines read element 0.
  ASSERT_EQ(services_.saveDialogs.size(), 1u);
  EXPECT_EQ(services_.saveDialogs[0].Filter, "Address Book Files|*.RIR");
  EXPECT_EQ(services_.saveDialogs[0].DefaultExt, "*.RIR");
  EXPECT_TRUE(services_.messages.empty());

  TAddress& address = Address();
  EXPECT_TRUE(address.AD2->Visible());
  EXPECT_EQ(address.AD2->Caption(), "Work");
  EXPECT_EQ(address.AD2->ShortCutText(), "F6");
  EXPECT_TRUE(address.ADR2->Visible());
  EXPECT_EQ(address.ADR2->Caption(), "Work");
  EXPECT_FALSE(address.AD3->Visible());
  EXPECT_EQ(Selector(), (std::vector<std::string>{"Dividir Azizaza Vire", "Work"}));
  EXPECT_EQ(address.ComboBox1->ItemIndex(), 1);
  EXPECT_EQ(address.Addresses->FileName(), file);
  // The chosen file did not exist before, so the new book opens without names.
  EXPECT_TRUE(Names().empty());
  // The hive keeps strings in quotes, so the expected text has them too; numbers are kept as dword
  // without quotes.
  EXPECT_EQ(HiveValue("AddressBook2Title"), "\"Work\"");
  EXPECT_EQ(HiveValue("AddressBook2File"), "\"" + file + "\"");
  // Closed and destroyed: only the copy made at start is left.
  EXPECT_EQ(Count<TfrmNewAddress>(), 1);

  // F6 and the selector find the new book after a restart.
  Restart();
  // Restart destroyed the window that address refers to, so from here on the window is fetched
  // again.
  EXPECT_EQ(Selector(), (std::vector<std::string>{"Dividir Azizaza Vire", "Work"}));
  std::uint16_t key = VK_F6;
  Address().UserKeyUp(key, 0);
  EXPECT_EQ(Address().ComboBox1->ItemIndex(), 1);
  EXPECT_EQ(Address().Addresses->FileName(), file);
}

// Four books can be created beside book 1, in slots 2 to 5. The menu entry has to be enabled
// before each of them and disabled after the last, and the restart shows that this state is worked
// out again from the stored books.
TEST_F(BooksTest, TheFifthBookDisablesCreatingMoreAtOnceAndAtTheNextStart) {
  Start();
  for (int slot = 2; slot <= 5; ++slot) {
    EXPECT_TRUE(Address().CreateANewAddressBook1->Enabled()) << "before slot " << slot;
    CreateBook(folder_ + "book" + std::to_string(slot) + ".RIR", "Book " + std::to_string(slot));
  }
  EXPECT_FALSE(Address().CreateANewAddressBook1->Enabled());
  EXPECT_EQ(Address().AD5->Caption(), "Book 5");
  EXPECT_EQ(Address().ComboBox1->ItemIndex(), 4);
  EXPECT_EQ(HiveValue("AddressBook5Title"), "\"Book 5\"");
  Restart();
  EXPECT_FALSE(Address().CreateANewAddressBook1->Enabled());
}

// Choosing an existing file keeps its contents. The names are written as Wanda, carl, Bea and
// listed as Bea, carl, Wanda, so the order ignores case; by plain byte values carl would come
// last.
TEST_F(BooksTest, AnExistingBookFileIsAddedWithItsNames) {
  const std::string file = folder_ + "friends.RIR";
  WriteBook(file, {"Wanda", "carl", "Bea"});
  Start();
  CreateBook(file, "Friends");
  EXPECT_EQ(Names(), (std::vector<std::string>{"Bea", "carl", "Wanda"}));
  // No name is selected yet, so the fields are empty.
  EXPECT_EQ(Address().Edit1->Text(), "");
  EXPECT_EQ(Address().ComboBox1->Text(), "Friends");
}

// The people read for a search belong to one book. Typing w finds Walter in book 1 and has to find
// Wanda after the change of book; people kept from book 1 would bring Walter back.
TEST_F(BooksTest, ASearchInANewlyAddedBookFindsItsOwnPeople) {
  WriteBook(book1_, {"Ann", "Walter"});
  const std::string file = folder_ + "friends.RIR";
  WriteBook(file, {"Wanda", "carl", "Bea"});
  Start();
  TAddress& address = Address();
  address.KeyList->SetFocus();
  address.KeyList->UserKeyPress("w");
  EXPECT_EQ(Names(), std::vector<std::string>{"Walter"});
  address.FindEdit->UserSetText("");  // the search ends, the people read for it stay
  CreateBook(file, "Friends");
  EXPECT_FALSE(address.FindEdit->Visible());
  address.KeyList->SetFocus();
  address.KeyList->UserKeyPress("w");
  EXPECT_EQ(Names(), std::vector<std::string>{"Wanda"});
}

// The stored name and the opened name differ here: for family the hive holds family, while the
// store opens family.RIR. Code that compares the two has to allow for the extension.
TEST_F(BooksTest, AFileNameWithoutExtensionIsStoredAsTypedAndOpenedWithRir) {
  Start();
  const std::string typed = folder_ + "family";
  CreateBook(typed, "Family");
  EXPECT_EQ(HiveValue("AddressBook2File"), "\"" + typed + "\"");
  EXPECT_EQ(Address().Addresses->FileName(), typed + ".RIR");
  // The store writes its book when the windows are destroyed, so the file is looked for only after
  // this.
  Stop();
  EXPECT_TRUE(std::filesystem::exists(typed + ".RIR"));
}

// One incomplete way to fill in the dialog. With chooseFile false the browse step is left out; the
// title is typed in either case.
struct Refused {
  const char* what;
  bool chooseFile;
  std::string title;
};
// GoogleTest finds this function through the namespace of Refused, so the two must stay together.
// Without it a failure would print the bytes of the struct.
void PrintTo(const Refused& c, std::ostream* out) {
  *out << c.what;
}

// BooksTest already derives from the GoogleTest base class, so only the parameter interface is
// added; TestWithParam would bring in that base a second time.
class NewBookRefusesTest : public BooksTest, public ::testing::WithParamInterface<Refused> {};

TEST_P(NewBookRefusesTest, AcceptWithAnEmptyFieldIsRefusedAndChangesNothing) {
  Start();
  // Taken after Start, because a first start itself writes default options to the hive.
  const std::string before = HiveText();
  TfrmNewAddress& dialog = OpenNewDialog();
  if (GetParam().chooseFile) {
    services_.saveDialogAnswers.push_back(folder_ + "work.RIR");
    dialog.SpeedButton1->UserClick();
  }
  dialog.Edit2->UserSetText(GetParam().title);
  dialog.BitBtn1->UserClick();
  RunPendingWork();

  EXPECT_EQ(services_.messages.size(), 1u);
  EXPECT_TRUE(dialog.Visible()) << "the dialog stays open to be completed";
  EXPECT_FALSE(Address().AD2->Visible());
  EXPECT_EQ(Selector(), std::vector<std::string>{"Dividir Azizaza Vire"});
  EXPECT_EQ(Address().Addresses->FileName(), book1_);
  EXPECT_EQ(HiveText(), before);
  // This counts in the noTitle case, where a file was chosen: choosing it must not create it.
  EXPECT_FALSE(std::filesystem::exists(folder_ + "work.RIR"));
}

INSTANTIATE_TEST_SUITE_P(Fields, NewBookRefusesTest,
                         ::testing::Values(Refused{"noFile", false, "Work"},
                                           Refused{"noTitle", true, ""}),
                         TableCaseName());

TEST_F(BooksTest, AFileThatIsNoBookIsReportedAtOnceAndTakesNoSlot) {
  Start();
  const std::string before = HiveText();
  const std::string file = folder_ + "x.RIR";
  // The unnamed stream is destroyed at the end of the statement, which closes the file before the
  // dialog reads it.
  std::ofstream(file) << "shopping list\n";
  TfrmNewAddress& dialog = OpenNewDialog();
  services_.saveDialogAnswers.push_back(file);
  dialog.SpeedButton1->UserClick();
  dialog.Edit2->UserSetText("Shopping");
  dialog.BitBtn1->UserClick();
  RunPendingWork();

  // The whole list is compared, so a second message, for instance from opening book 1 again, would
  // fail the test too.
  EXPECT_EQ(services_.MessageTexts(),
            std::vector<std::string>{"The file " + file + " is not a valid RIR file"});
  EXPECT_TRUE(dialog.Visible()) << "the dialog stays open for another file";
  EXPECT_FALSE(Address().AD2->Visible());
  EXPECT_EQ(Selector(), std::vector<std::string>{"Dividir Azizaza Vire"});
  EXPECT_EQ(Address().Addresses->FileName(), book1_) << "the open book opens again";
  EXPECT_EQ(HiveText(), before);
  // Read back to show that the refused file was not replaced by an empty book.
  std::ifstream text(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(text), {}), "shopping list\n");
}

// The menu entry is disabled once five books exist, so a dialog opened earlier is the way to reach
// Accept with no slot free.
TEST_F(BooksTest, AcceptWithNoSlotLeftIsRefusedBeforeAnythingOpens) {
  Start();
  for (int slot = 2; slot <= 4; ++slot) {
    CreateBook(folder_ + "book" + std::to_string(slot) + ".RIR", "Book " + std::to_string(slot));
  }
  // Two dialogs opened while one slot was free; the first one takes it.
  TfrmNewAddress& first = OpenNewDialog();
  // From here on Newest finds the second dialog, so the reference to the first has to be kept.
  TfrmNewAddress& second = OpenNewDialog();
  // Both dialogs are complete before either is accepted, so the second can be refused only for
  // want of a slot. Each answer is queued and used in the same pass, which keeps fifth with the
  // first dialog and sixth with the second.
  for (auto [dialog, name] : {std::pair{&first, "fifth"}, std::pair{&second, "sixth"}}) {
    services_.saveDialogAnswers.push_back(folder_ + name + ".RIR");
    dialog->SpeedButton1->UserClick();
    dialog->Edit2->UserSetText(name);
  }
  first.BitBtn1->UserClick();
  RunPendingWork();
  ASSERT_EQ(Address().AD5->Caption(), "fifth");
  // Taken after the fifth book is stored, so the comparison covers the second accept alone.
  const std::string before = HiveText();

  second.BitBtn1->UserClick();
  RunPendingWork();
  EXPECT_EQ(services_.messages.size(), 1u);
  EXPECT_TRUE(second.Visible());
  EXPECT_EQ(Address().Addresses->FileName(), folder_ + "fifth.RIR");
  EXPECT_EQ(Address().ComboBox1->ItemIndex(), 4);
  EXPECT_EQ(HiveText(), before);
  EXPECT_FALSE(std::filesystem::exists(folder_ + "sixth.RIR"));
}

TEST_F(BooksTest, NewAndRenameOpenCentredOverTheAddressWindow) {
  Start();
  // Moves the window to a place of its own, so that a dialog at a fixed position does not pass by
  // chance.
  Address().SetBounds(300, 200, Address().Width(), Address().Height());
  // The halves are rounded down: at left 100, forms 300 and 301 wide both have their centre at
  // 250.
  auto centre = [](const TForm& form) {
    return std::pair{form.Left() + form.Width() / 2, form.Top() + form.Height() / 2};
  };
  // Each dialog's own size is odd or even as its form is, so allow a pixel.
  auto near = [](std::pair<int, int> a, std::pair<int, int> b) {
    return std::abs(a.first - b.first) <= 1 && std::abs(a.second - b.second) <= 1;
  };
  EXPECT_TRUE(near(centre(OpenNewDialog()), centre(Address())));
  EXPECT_TRUE(near(centre(OpenRenameDialog()), centre(Address())));
}

// Leaves the dialogs in three ways: BitBtn2 with a new book filled in, the close box with nothing
// entered, and BitBtn2 with a new title typed.
TEST_F(BooksTest, RejectCancelAndTheCloseBoxChangeNothing) {
  Start();
  const std::string before = HiveText();
  TfrmNewAddress& first = OpenNewDialog();
  TfrmNewAddress& second = OpenNewDialog();  // several at once
  EXPECT_TRUE(first.Visible());
  services_.saveDialogAnswers.push_back(folder_ + "work.RIR");
  first.SpeedButton1->UserClick();
  first.Edit2->UserSetText("Work");
  first.BitBtn2->UserClick();
  second.UserClose();
  TfrmRename& rename = OpenRenameDialog();
  rename.Edit2->UserSetText("Other");
  rename.BitBtn2->UserClick();
  RunPendingWork();

  EXPECT_EQ(HiveText(), before);
  EXPECT_EQ(Selector(), std::vector<std::string>{"Dividir Azizaza Vire"});
  EXPECT_EQ(Address().AD1->Caption(), "Dividir Azizaza Vire");
  EXPECT_EQ(Count<TfrmNewAddress>(), 1);
  EXPECT_EQ(Count<TfrmRename>(), 1);
}

// The start title of book 1 is not stored by a person, so the restart shows that a stored title
// takes its place.
TEST_F(BooksTest, RenamingBookOneRenamesEveryListAndSurvivesARestart) {
  Start();
  TfrmRename& rename = OpenRenameDialog();
  EXPECT_EQ(rename.Label1->Caption(), "Dividir Azizaza Vire");
  EXPECT_EQ(rename.Edit2->Text(), "");
  rename.Edit2->UserSetText("Home");
  rename.BitBtn1->UserClick();
  RunPendingWork();

  EXPECT_EQ(Selector(), std::vector<std::string>{"Home"});
  EXPECT_EQ(Address().ComboBox1->ItemIndex(), 0);
  EXPECT_EQ(Address().AD1->Caption(), "Home");
  EXPECT_EQ(Address().ADR1->Caption(), "Home");
  EXPECT_EQ(Address().Addresses->FileName(), book1_);
  EXPECT_EQ(HiveValue("AddressBook1Title"), "\"Home\"");
  EXPECT_EQ(Count<TfrmRename>(), 1);

  Restart();
  EXPECT_EQ(Selector(), std::vector<std::string>{"Home"});
  EXPECT_EQ(Address().AD1->Caption(), "Home");
}

// CreateBook leaves the new book selected, so the rename has to reach slot 2 and leave book 1 and
// both files alone.
TEST_F(BooksTest, RenameGivesTheSelectedBookItsNewTitleAndKeepsItOpen) {
  Start();
  const std::string file = folder_ + "work.RIR";
  CreateBook(file, "Work");
  TfrmRename& rename = OpenRenameDialog();
  EXPECT_EQ(rename.Label1->Caption(), "Work");
  rename.Edit2->UserSetText("Office");
  rename.BitBtn1->UserClick();

  // No pending work is run before these checks, so the window and the hive have to be up to date
  // when the click returns.
  EXPECT_EQ(Selector(), (std::vector<std::string>{"Dividir Azizaza Vire", "Office"}));
  EXPECT_EQ(Address().ComboBox1->ItemIndex(), 1);
  EXPECT_EQ(Address().AD2->Caption(), "Office");
  EXPECT_EQ(Address().ADR2->Caption(), "Office");
  EXPECT_EQ(Address().Addresses->FileName(), file);
  EXPECT_EQ(HiveValue("AddressBook2Title"), "\"Office\"");
  EXPECT_EQ(HiveValue("AddressBook2File"), "\"" + file + "\"");
}

TEST_F(BooksTest, RenameRefusesAnEmptyTitle) {
  Start();
  const std::string before = HiveText();
  TfrmRename& rename = OpenRenameDialog();
  rename.BitBtn1->UserClick();
  RunPendingWork();
  EXPECT_EQ(services_.messages.size(), 1u);
  EXPECT_TRUE(rename.Visible());
  EXPECT_EQ(Selector(), std::vector<std::string>{"Dividir Azizaza Vire"});
  EXPECT_EQ(HiveText(), before);
}

}  // namespace
}  // namespace lumbrel::testing
