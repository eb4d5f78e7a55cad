// The open book and its file: every change written at once, another program's writes read
// again.

#include <filesystem>
#include <fstream>
#include <functional>

#include "store/FileFormat.h"
#include "store/RIR.h"
#include "tests/platform/TestFiles.h"
#include "tests/window/AddressWindowFixture.h"
#include "ui/Services.h"

namespace lumbrel::testing {
namespace {

using Strings = std::vector<std::string>;

class BookOnDiskTest : public AddressWindowTest {
 protected:
  // Book 2, holding Bob, Dan and Eve, is the open book.
  TAddress& OpenBookOfThree() {
    SetBooks(2, {{}, {"Bob", "Dan", "Eve"}});
    SetValue("DefaultName", "Book 2");
    return OpenWindow();
  }
  // Another program changes book 2 as lumbrel-book does.
  void ChangeElsewhere(const std::function<void(TStoreEditor&)>& change) {
    TStoreEditor editor(BookPath(2), false);
    change(editor);
    editor.Commit();
  }
  static void AddElsewhere(TStoreEditor& editor, const std::string& name) {
    const std::vector<std::uint8_t> data = PackRecord(Person(name));
    editor.Add(name, std::vector<char>(data.begin(), data.end()));
  }
  Strings BookFolder() const {
    Strings names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      const std::string name = entry.path().filename().string();
      if (name.find(".rir") != std::string::npos && !name.starts_with('.')) {
        names.push_back(name);
      }
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

struct ChangeCase {
  const char* what;
  std::function<void(TAddress&)> change;
  Strings book2;  // the names in book 2's file right after the change
  Strings book1;  // and in book 1's
};

TEST_F(BookOnDiskTest, EveryChangeIsInTheBookFileOnceItsHandlerReturns) {
  const ChangeCase cases[] = {
      {"accept a new person",
       [](TAddress& w) {
         w.exAdd->UserClick();
         Type(*w.Edit1, "Carl");
         w.exAccept->UserClick();
       },
       {"Bob", "Carl", "Dan", "Eve"},
       {}},
      {"accept a change",
       [this](TAddress& w) {
         Select("Dan");
         Type(*w.Edit7, "999");
         w.exAccept->UserClick();
       },
       {"Bob", "Dan", "Eve"},
       {}},
      {"delete",
       [this](TAddress& w) {
         Select("Dan");
         services_.answers.push_back(mrYes);
         w.exDelete->UserClick();
       },
       {"Bob", "Eve"},
       {}},
      {"copy into book 1",
       [this](TAddress& w) {
         Select("Eve");
         w.MoveEntry(1)->UserClick();
       },
       {"Bob", "Dan", "Eve"},
       {"Eve"}},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(BookPath(2));
    std::filesystem::remove(Book1File());
    TAddress& w = OpenBookOfThree();
    c.change(w);
    EXPECT_TRUE(services_.messages.empty());
    EXPECT_EQ(NamesIn(BookPath(2)), c.book2);
    EXPECT_EQ(NamesIn(Book1File()), c.book1);
    EXPECT_FALSE(w.Addresses->Changed()) << "nothing left for the close to write";
    if (std::string(c.what) == "accept a change") {
      EXPECT_EQ(RecordIn(BookPath(2), "Dan").HomePhone, "999");
    }
    EndProgram();
  }
}

TEST_F(BookOnDiskTest, BrowsingAndClosingWriteNothing) {
  TAddress& w = OpenBookOfThree();
  const auto written = std::filesystem::last_write_time(BookPath(2));
  Select("Dan");
  Type(*w.Edit7, "typed, never accepted");
  w.exReject->UserClick();
  w.UserActivated();
  EndProgram();
  EXPECT_EQ(std::filesystem::last_write_time(BookPath(2)), written);
}

// lumbrel-book adds Carl and removes Bob while the window shows Dan; coming back to the window
// lists what is on disk, Dan still selected, and the next Accept keeps both programs' changes.
TEST_F(BookOnDiskTest, AnotherProgramsChangeIsShownAndKeptByTheNextChange) {
  TAddress& w = OpenBookOfThree();
  Select("Dan");
  ChangeElsewhere([](TStoreEditor& editor) {
    AddElsewhere(editor, "Carl");
    int bob = 0;
    ASSERT_TRUE(editor.Find("Bob", bob));
    editor.Delete(bob);
  });
  w.UserActivated();
  EXPECT_EQ(ListedNames(), (Strings{"Carl", "Dan", "Eve"}));
  EXPECT_EQ(w.KeyList->ItemIndex(), 1);
  EXPECT_EQ(w.Edit1->Text(), "Dan");

  ChangeElsewhere([](TStoreEditor& editor) { AddElsewhere(editor, "Fay"); });
  w.exAdd->UserClick();
  Type(*w.Edit1, "Gus");
  w.exAccept->UserClick();
  EXPECT_EQ(NamesIn(BookPath(2)), (Strings{"Carl", "Dan", "Eve", "Fay", "Gus"}));
  EXPECT_TRUE(services_.messages.empty());
  EXPECT_EQ(BookFolder(), (Strings{"book2.rir"}));
  EndProgram();
}

// A click on the name already selected, and a search typed into the list, read the book again
// first: an Accept of what they showed would otherwise write the other program's change back.
TEST_F(BookOnDiskTest, AClickOnTheSelectedNameAndASearchShowTheBookAsItIsOnDisk) {
  TAddress& w = OpenBookOfThree();
  Select("Dan");
  ChangeElsewhere([](TStoreEditor& editor) {
    int dan = 0;
    ASSERT_TRUE(editor.Find("Dan", dan));
    const std::vector<std::uint8_t> data = PackRecord(Person("Dan", "NEW 555"));
    editor.Change(dan, std::vector<char>(data.begin(), data.end()));
  });
  w.KeyList->UserMouseUp(TMouseButton::mbLeft, 0, 5, 5);
  EXPECT_EQ(w.Edit7->Text(), "NEW 555");
  Type(*w.Edit8, "fax 1");
  w.exAccept->UserClick();
  EXPECT_EQ(RecordIn(BookPath(2), "Dan").HomePhone, "NEW 555");
  EXPECT_EQ(RecordIn(BookPath(2), "Dan").HomeFax, "fax 1");

  ChangeElsewhere([](TStoreEditor& editor) {
    AddElsewhere(editor, "Zed");
    int eve = 0;
    ASSERT_TRUE(editor.Find("Eve", eve));
    editor.Delete(eve);
  });
  std::string typed = "z";
  w.KeyList->UserKeyPress(typed);
  EXPECT_EQ(ListedNames(), (Strings{"Zed"}));
  EXPECT_EQ(w.Edit1->Text(), "Zed");
  EndProgram();
}

// A book with an entry whose block lies past the data cannot be packed; an accepted change is
// written without an error, and the window closes.
TEST_F(BookOnDiskTest, ABookThatCannotBePackedKeepsItsChangesAndLetsTheWindowClose) {
  SetBooks(2, {{}, {"Bob", "Dan", "Eve"}});
  std::string bytes = ReadBytes(BookPath(2));
  const std::size_t eve = bytes.rfind(std::string("Eve") + '\0');
  ASSERT_NE(eve, std::string::npos);
  PutInt32(&bytes[eve + 4], 100000);  // the offset of Eve's block
  WriteBytes(BookPath(2), bytes);
  SetValue("DefaultName", "Book 2");
  TAddress& w = OpenWindow();
  Select("Dan");
  Type(*w.Edit7, "dan 2");
  w.exAccept->UserClick();
  EXPECT_EQ(RecordIn(BookPath(2), "Dan").HomePhone, "dan 2");
  EXPECT_FALSE(w.exAccept->Enabled());
  w.UserClose();
  EXPECT_FALSE(w.Visible());
  EXPECT_TRUE(services_.messages.empty());
  EndProgram();
}

// Typing not yet accepted stays in the fields while the list is refilled; a name the other
// program removed is no longer selected, so Delete then deletes nobody.
TEST_F(BookOnDiskTest, ReadingTheBookAgainKeepsTypingAndNeverDeletesAnotherName) {
  TAddress& w = OpenBookOfThree();
  Select("Dan");
  Type(*w.Edit7, "typed");
  ChangeElsewhere([](TStoreEditor& editor) {
    int dan = 0;
    ASSERT_TRUE(editor.Find("Dan", dan));
    editor.Delete(dan);
  });
  w.UserActivated();
  EXPECT_EQ(ListedNames(), (Strings{"Bob", "Eve"}));
  EXPECT_EQ(w.KeyList->ItemIndex(), -1);
  EXPECT_EQ(w.Edit7->Text(), "typed");
  services_.answers.push_back(mrYes);
  w.exDelete->UserClick();
  EXPECT_EQ(NamesIn(BookPath(2)), (Strings{"Bob", "Eve"}));
  EndProgram();
}

TEST_F(BookOnDiskTest, WhatAKilledProgramLeftBehindGoesAtTheStart) {
  SetBooks(2, {});
  const std::string workFile = FileSystem().TempFolder() + "RIRkilld";
  const Strings left = {workFile + "1", folder_ + ".book2.rir.Kil1ed"};
  for (const std::string& path : left) {
    std::ofstream(path) << "left";
    std::filesystem::last_write_time(
        path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  }
  OpenWindow();
  for (const std::string& path : left) {
    EXPECT_FALSE(std::filesystem::exists(path)) << path;
  }
  EndProgram();
}

struct FullDrive : FileSystemApi {
  explicit FullDrive(std::string path) : path(std::move(path)) {}
  int Rename(const std::string& from, const std::string& to) override {
    return on && to == path ? kDriveFull : FileSystemApi::Rename(from, to);
  }
  std::string path;
  bool on = true;
};

// A change the window could not write, and another program's write after it: the window's
// version goes beside the book, and the user is told its name.
TEST_F(BookOnDiskTest, ATrueConflictIsSavedBesideTheBookAndNamed) {
  TAddress& w = OpenBookOfThree();
  FullDrive fullDrive(BookPath(2));
  ScopedFileSystem seam(fullDrive);
  w.exAdd->UserClick();
  Type(*w.Edit1, "Carl");
  w.exAccept->UserClick();
  ASSERT_EQ(services_.messages.size(), 1u);
  fullDrive.on = false;
  ChangeElsewhere([](TStoreEditor& editor) { AddElsewhere(editor, "Zed"); });

  // The window becomes active again when the message closes, still inside the write.
  struct ActivatingBox : TMessageBoxService {
    ActivatingBox(FakeServices& fake, TAddress& window) : fake(fake), window(window) {}
    void ShowMessage(const std::string& caption, const std::string& text) override {
      fake.ShowMessage(caption, text);
      window.UserActivated();
    }
    int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) override {
      return fake.MessageDlg(text, type, buttons);
    }
    FakeServices& fake;
    TAddress& window;
  } box(services_, w);
  Services().MessageBox = &box;
  w.exAccept->UserClick();
  Services().MessageBox = &services_;
  ASSERT_EQ(services_.messages.size(), 2u);
  const std::string beside = folder_ + "1.book2.rir";
  EXPECT_NE(services_.messages[1].text.find(beside), std::string::npos)
      << services_.messages[1].text;
  EXPECT_EQ(NamesIn(BookPath(2)), (Strings{"Bob", "Dan", "Eve", "Zed"}));
  EXPECT_EQ(NamesIn(beside), (Strings{"Bob", "Carl", "Dan", "Eve"}));
  w.UserActivated();
  EXPECT_EQ(ListedNames(), (Strings{"Bob", "Dan", "Eve", "Zed"}));
  EndProgram();
  EXPECT_EQ(services_.messages.size(), 2u);
}

}  // namespace
}  // namespace lumbrel::testing
