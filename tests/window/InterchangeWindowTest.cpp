// The Options menu's import and export, driven as a person would through the file dialogs.

#include <fstream>

#include "interchange/ContactFiles.h"
#include "platform/WholeFiles.h"
#include "tests/window/AddressWindowFixture.h"

namespace lumbrel::testing {
namespace {

using Strings = std::vector<std::string>;

// Each test opens book 2 with known people, queues the answers the file dialogs will give, clicks
// the menu item, then checks the name list, the messages and the files on disk. Answers have to be
// queued before the click, because the dialog is run and answered inside it.
class InterchangeWindowTest : public AddressWindowTest {
 protected:
  // Book 2, holding people, is the open book.
  TAddress& OpenBook(const std::vector<TAddressRecord>& people) {
    // The catalogue entry, the book file and DefaultName are all set before the window is created,
    // so that it comes up on book 2 with these people.
    SetSlot(2, "Book 2", BookPath(2));
    WriteBook(BookPath(2), people);
    SetValue("DefaultName", "Book 2");
    return OpenWindow();
  }

  static std::string ReadBytes(const std::string& path) { return ReadWholeFile(path).value; }
  std::string WriteFile(const std::string& name, const std::string& bytes) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before its path is returned. Binary mode keeps each "\r\n" in the bytes as written.
    std::ofstream(folder_ + name, std::ios::binary) << bytes;
    return folder_ + name;
  }
};

TEST_F(InterchangeWindowTest, TheOptionsMenuEndsWithImportAndExportAfterASeparator) {
  const std::vector<TMenuItem*>& items = OpenWindow().PopupMenu2->Items();
  // Stops the test on a short menu; size() is unsigned, so size() - 3 would wrap to a huge index.
  ASSERT_GE(items.size(), 3u);
  EXPECT_TRUE(items[items.size() - 3]->IsSeparator());
  EXPECT_EQ(items[items.size() - 2]->Caption(), "Import vCard or CSV...");
  EXPECT_EQ(items[items.size() - 1]->Caption(), "Export Book as vCard...");
}

TEST_F(InterchangeWindowTest, AnImportedFileFillsTheListAndItsSummaryIsShown) {
  const std::string cards =
      WriteFile("phone.vcf",
                "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Zoë\r\nTEL;TYPE=HOME:555\r\nEND:VCARD\r\n"
                "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nTEL;TYPE=HOME:2\r\nEND:VCARD\r\n"
                "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Jiří\r\nEND:VCARD\r\n");
  TAddress& w = OpenBook({Person("Ann", "1")});
  services_.openDialogAnswers.push_back(cards);
  w.ImportvCardorCSV1->UserClick();
  ASSERT_EQ(services_.openDialogs.size(), 1u);
  // The list is in name order, not the file's order of Zoë, Ann, Jiří.
  EXPECT_EQ(ListedNames(), (Strings{"Ann", "Ji\u0159\u00ed", "Zo\u00eb"}));
  EXPECT_FALSE(w.Addresses->Changed());  // the book file holds the import already
  EXPECT_EQ(services_.MessageTexts(),
            Strings{"Added 2, replaced 0, skipped 1, numbered 0\n"
                    "phone.vcf, card 2 at line 6 (Ann): already in the book, skipped\n"});
  // The window's books are closed before RecordIn reads the file. Ann must still have number 1,
  // not the skipped card's 2.
  EndProgram();
  EXPECT_EQ(RecordIn(BookPath(2), "Zo\u00eb").HomePhone, "555");
  EXPECT_EQ(RecordIn(BookPath(2), "Ann").HomePhone, "1");
}

TEST_F(InterchangeWindowTest, ANameTwiceInTheFileIsAddedOnceAmongThePeopleOfTheBook) {
  std::string bytes;
  for (const char* name : {"Zed", "Bob", "Ann", "bob", "Dan"}) {
    bytes += std::string("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:") + name + "\r\nEND:VCARD\r\n";
  }
  const std::string cards = WriteFile("cards.vcf", bytes);
  TAddress& w = OpenBook({Person("Amy", "1"), Person("Cy", "2"), Person("Eve", "3")});
  services_.openDialogAnswers.push_back(cards);
  w.ImportvCardorCSV1->UserClick();
  EXPECT_EQ(ListedNames(), (Strings{"Amy", "Ann", "Bob", "Cy", "Dan", "Eve", "Zed"}));
  EXPECT_EQ(services_.MessageTexts(),
            Strings{"Added 4, replaced 0, skipped 1, numbered 0\n"
                    "cards.vcf, card 4 at line 13 (bob): already in the book, skipped\n"});
  EndProgram();
  // The additions move Cy from second to fourth place; the record must move with the name.
  EXPECT_EQ(RecordIn(BookPath(2), "Cy").HomePhone, "2");
  EXPECT_EQ(RecordIn(BookPath(2), "Dan").Name, "Dan");
}

TEST_F(InterchangeWindowTest, AFileThatIsNoContactFileChangesNothingAndSaysSo) {
  TAddress& w = OpenBook({Person("Ann", "1")});
  // The three clicks use these answers in order: a file of plain words, a path with no file, and a
  // cancelled dialog. Only the first two give a message.
  services_.openDialogAnswers.push_back(WriteFile("notes.txt", "just words\n"));
  services_.openDialogAnswers.push_back(folder_ + "missing.vcf");
  services_.openDialogAnswers.push_back(std::nullopt);
  for (int i = 0; i < 3; ++i) {
    w.ImportvCardorCSV1->UserClick();
  }
  EXPECT_EQ(services_.MessageTexts(),
            (Strings{folder_ + "notes.txt holds neither vCards nor CSV with a known header row",
                     "Could not find the file " + folder_ + "missing.vcf"}));
  EXPECT_EQ(ListedNames(), Strings{"Ann"});
}

TEST_F(InterchangeWindowTest, ExportWritesEveryPersonAsVCardsAndKeepsTheShownOneCurrent) {
  TAddress& w = OpenBook({Person("Ann", "1"), Person("Bob", "2"), Person("Cy", "3")});
  // Bob is neither first nor last, so an export that left another record current would show up
  // when the edit below is stored.
  Select("Bob");
  services_.saveDialogAnswers.push_back(folder_ + "out.vcf");
  w.ExportBookasvCard1->UserClick();
  ASSERT_EQ(services_.saveDialogs.size(), 1u);
  // The suggested name comes from the book's file, book2.rir, not from its title, "Book 2".
  EXPECT_EQ(services_.saveDialogs[0].FileName, "book2.vcf");
  std::ifstream in(folder_ + "out.vcf", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const TContactFile file = ReadContactFile(text);
  ASSERT_EQ(file.People.size(), 3u);
  EXPECT_EQ(file.People[1].Record.Name, "Bob");
  EXPECT_EQ(file.People[1].Record.HomePhone, "2");
  // Accepting after the export must write 22 to Bob, while Cy, the last person exported, keeps 3.
  Type(*w.Edit7, "22");
  w.exAccept->UserClick();
  EndProgram();
  EXPECT_EQ(RecordIn(BookPath(2), "Bob").HomePhone, "22");
  EXPECT_EQ(RecordIn(BookPath(2), "Cy").HomePhone, "3");
}

TEST_F(InterchangeWindowTest, ExportOverAnExistingFileReplacesItOnlyWhenTheUserSaysYes) {
  TAddress& w = OpenBook({Person("Ann", "1")});
  const std::string out = WriteFile("out.vcf", "kept");
  const std::string question = out + " already exists.\nDo you want to replace it?";
  for (int answer : {mrNo, mrCancel}) {
    services_.saveDialogAnswers.push_back(out);
    services_.answers.push_back(answer);
    w.ExportBookasvCard1->UserClick();
    EXPECT_EQ(services_.questions, Strings{question});
    EXPECT_EQ(ReadBytes(out), "kept") << answer;
    // Emptied so that each round, and the Yes that follows, is compared with exactly one question.
    services_.questions.clear();
  }
  services_.saveDialogAnswers.push_back(out);
  services_.answers.push_back(mrYes);
  w.ExportBookasvCard1->UserClick();
  EXPECT_EQ(ReadContactFile(ReadBytes(out)).People.size(), 1u);

  // A new file is written without a question.
  services_.saveDialogAnswers.push_back(folder_ + "new.vcf");
  w.ExportBookasvCard1->UserClick();
  // The list was not cleared after the Yes, so a single entry means the new file added no
  // question.
  EXPECT_EQ(services_.questions, Strings{question});
  EXPECT_EQ(ReadContactFile(ReadBytes(folder_ + "new.vcf")).People.size(), 1u);
}

}  // namespace
}  // namespace lumbrel::testing
