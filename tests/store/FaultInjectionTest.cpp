// Every change as the program makes it, with one call of the file system failing or coming up
// short at every place the change reaches it: the book is always the old one or the new one.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "tests/platform/FailingFiles.h"
#include "tests/platform/TestFiles.h"
#include "tests/store/StoreFixture.h"

namespace lumbrel::testing {
namespace {

// Bob (block "c\0") and Ann (block "ab\0"), with four bytes of dead space after them.
const std::string kOldBook =
    BookBytes(std::string("ab\0c\0DEAD", 9), {{"Bob", 3, 2}, {"Ann", 0, 3}});

struct BookChange {
  const char* what;
  std::function<void(TItemStore&)> apply;
};

const BookChange kChanges[] = {
    {"add", [](TItemStore& store) { store.AddItem(std::string(3000, 'y').data(), 3000, "Cy"); }},
    {"set",
     [](TItemStore& store) {
       store.FindKey("Ann");
       store.ChangeItem("new data", 8);
     }},
    {"delete",
     [](TItemStore& store) {
       store.FindKey("Bob");
       store.DeleteItem();
     }},
    {"pack", [](TItemStore&) {}},
};

struct Fault {
  const char* what;
  FailingFiles::Kind kind;
  int cause;  // 0: the call moves one byte less than asked
};

const Fault kFaults[] = {
    {"read fails", FailingFiles::kRead, kDeviceError},
    {"read is short", FailingFiles::kRead, 0},
    {"write fails", FailingFiles::kWrite, kDriveFull},
    {"write is short", FailingFiles::kWrite, 0},
    {"fsync fails", FailingFiles::kSync, kDeviceError},
    {"rename fails", FailingFiles::kRename, kAccessDenied},
    {"folder sync fails", FailingFiles::kSyncFolder, kDeviceError},
};

class FaultInjection : public StoreTest {
 protected:
  // Opens the old book, makes the change, saves the index and packs (each only after the step
  // before it worked), and closes the book, which writes it; gives what the close reported.
  std::string Run(const BookChange& change, bool pack = true) {
    WriteBytes(Book(), kOldBook);
    TItemStore store;
    store.SetFileName(Book());
    if (!store.FileName().empty()) {
      try {
        change.apply(store);
        store.SaveIndex();
        if (pack) {
          store.Pack();
        }
      } catch (const EStoreError&) {
        // Reported to the user; the book is written at the close all the same.
      }
    }
    store.SetFileName("");
    return store.LastOpenError();
  }
  void ClearWorkFolder() {
    for (const std::string& name : folder_.WorkFiles()) {
      std::filesystem::remove(folder_.WorkFolder() + name);
    }
  }
};

TEST_F(FaultInjection, EveryFailingOrShortCallLeavesTheOldBookOrTheNewOne) {
  for (const BookChange& change : kChanges) {
    // The change packed, and the change alone (when packing is what fails).
    ASSERT_EQ(Run(change), "");
    const std::string packed = ReadBytes(Book());
    ASSERT_EQ(Run(change, false), "");
    const std::set<std::string> acceptable = {kOldBook, packed, ReadBytes(Book())};
    for (const Fault& fault : kFaults) {
      for (int n = 1;; ++n) {
        SCOPED_TRACE(std::string(change.what) + ", " + fault.what + ", call " + std::to_string(n));
        ClearWorkFolder();
        FailingFiles files(fault.kind, n, fault.cause);
        std::string reported;
        {
          ScopedFileSystem seam(files);
          reported = Run(change);
        }
        const std::string book = ReadBytes(Book());
        EXPECT_TRUE(acceptable.contains(book)) << reported;
        EXPECT_EQ(BookFolderFiles(), std::vector<std::string>{"book.rir"});
        if (!files.Struck()) {
          EXPECT_EQ(book, packed) << "the change ran to its end without meeting the fault";
          break;
        }
      }
    }
  }
}

// The same changes as lumbrel-book makes them: read in place, changed in memory, written once.
struct EditorChange {
  const char* what;
  std::function<void(TStoreEditor&)> apply;
};

const EditorChange kEditorChanges[] = {
    {"add", [](TStoreEditor& book) { book.Add("Cy", std::vector<char>(3000, 'y')); }},
    {"set",
     [](TStoreEditor& book) {
       int position = 0;
       book.Find("Ann", position);
       book.Change(position, std::vector<char>{'n', 'e', 'w'});
     }},
    {"delete",
     [](TStoreEditor& book) {
       int position = 0;
       book.Find("Bob", position);
       book.Delete(position);
     }},
    {"pack", [](TStoreEditor&) {}},
};

TEST_F(FaultInjection, EveryFailingOrShortCallLeavesTheOldBookOrTheNewOneInTheEditor) {
  auto run = [&](const EditorChange& change) {
    WriteBytes(Book(), kOldBook);
    try {
      TStoreEditor book(Book(), false);
      change.apply(book);
      book.Commit();
    } catch (const EStoreError& error) {
      return error.Message();
    }
    return std::string();
  };
  for (const EditorChange& change : kEditorChanges) {
    ASSERT_EQ(run(change), "");
    const std::string changed = ReadBytes(Book());
    for (const Fault& fault : kFaults) {
      for (int n = 1;; ++n) {
        SCOPED_TRACE(std::string(change.what) + ", " + fault.what + ", call " + std::to_string(n));
        FailingFiles files(fault.kind, n, fault.cause);
        std::string reported;
        {
          ScopedFileSystem seam(files);
          reported = run(change);
        }
        const std::string book = ReadBytes(Book());
        EXPECT_TRUE(book == kOldBook || book == changed) << reported;
        EXPECT_EQ(BookFolderFiles(), std::vector<std::string>{"book.rir"});
        if (!files.Struck()) {
          EXPECT_EQ(book, changed);
          break;
        }
        EXPECT_TRUE(book == kOldBook || fault.kind == FailingFiles::kSyncFolder || reported.empty())
            << "a change that did not happen is reported: " << reported;
        EXPECT_TRUE(book == changed || !reported.empty()) << "a change that failed says so";
      }
    }
  }
}

TEST_F(FaultInjection, AFolderThatCannotBeSyncedAfterTheRenameIsReported) {
  FailingFiles files(FailingFiles::kSyncFolder, 1, kDeviceError);
  {
    ScopedFileSystem seam(files);
    EXPECT_EQ(
        Run(kChanges[0]),
        "The drive you are trying to access is not ready (Input/output error: " + Book() + ")");
  }
  EXPECT_TRUE(files.Struck());
  TItemStore store;
  store.SetFileName(Book());
  EXPECT_TRUE(store.FindKey("Cy")) << "the new book is in place";
  store.SetFileName("");
  EXPECT_TRUE(folder_.WorkFiles().empty());

  WriteBytes(Book(), kOldBook);
  FailingFiles editorFiles(FailingFiles::kSyncFolder, 1, kDeviceError);
  ScopedFileSystem seam(editorFiles);
  TStoreEditor editor(Book(), false);
  editor.Add("Cy", {'c'});
  EXPECT_EQ(StoreErrorOf([&] { editor.Commit(); }), "EStoreFileError 3");
}

TEST_F(FaultInjection, WorkingFilesArePrivateToTheirOwner) {
  {
    ScopedUmask mask(022);
    WriteBytes(Book(), kOldBook);
    store_.SetFileName(Book());
    store_.Pack();
  }
  ASSERT_EQ(folder_.WorkFiles().size(), 2u);
  for (const std::string& name : folder_.WorkFiles()) {
    EXPECT_EQ(PermissionsOf(folder_.WorkFolder() + name), 0600u) << name;
  }
}

}  // namespace
}  // namespace lumbrel::testing
