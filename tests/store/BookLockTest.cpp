// The writers' lock of a book: one writer at a time from the stamp check to the rename.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <thread>

#include "store/BookLock.h"
#include "tests/platform/FailingFiles.h"
#include "tests/store/StoreFixture.h"

namespace lumbrel::testing {
namespace {

using namespace std::chrono_literals;

std::vector<char> Block(const std::string& text) {
  return std::vector<char>(text.begin(), text.end());
}

using BookLockTest = StoreTest;

TEST_F(BookLockTest, TheLockFileLiesBesideTheBookPrivateAndStays) {
  WriteBytes(Book(), kExampleBook);
  std::filesystem::create_directory(folder_ / "links");
  std::filesystem::create_symlink(Book(), folder_ / "links/book.rir");
  EXPECT_EQ(BookLockName(Book()), folder_ / ".book.rir.lock");
  EXPECT_EQ(BookLockName(folder_ / "links/book.rir"), BookLockName(Book()))
      << "every path to the book shares its lock";
  {
    TBookLock lock(Book(), 0ms);
    ASSERT_EQ(lock.Cause(), 0);
    struct stat info {};
    ASSERT_EQ(::stat(BookLockName(Book()).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
  }
  EXPECT_TRUE(std::filesystem::exists(BookLockName(Book())));
  EXPECT_EQ(BookFolderFiles(), std::vector<std::string>{"book.rir"});
}

TEST_F(BookLockTest, ASecondWriterWaitsForTheFirstThenFailsClearly) {
  WriteBytes(Book(), kExampleBook);
  TBookLock held(Book(), 0ms);
  ASSERT_TRUE(held.Held());
  try {
    TStoreEditor editor(Book(), false, 100ms);
    FAIL() << "the editor opened a book another writer holds";
  } catch (const EStoreFileError& error) {
    EXPECT_EQ(error.Number(), kFileInUse);
    EXPECT_NE(error.Message().find("another program kept its lock"), std::string::npos)
        << error.Message();
    EXPECT_NE(error.Message().find(BookLockName(Book())), std::string::npos) << error.Message();
  }
  EXPECT_EQ(ReadBytes(Book()), kExampleBook);

  // A writer that ends within the wait is waited for, by the editor and by an open store alike.
  store_.SetFileName(Book());
  Add("Cy", "c");
  std::thread first([&] {
    std::this_thread::sleep_for(200ms);
    held.Release();
  });
  store_.Commit();
  first.join();
  EXPECT_FALSE(store_.Changed());
  TBookLock again(Book(), 0ms);
  std::thread second([&] {
    std::this_thread::sleep_for(200ms);
    again.Release();
  });
  TStoreEditor editor(Book(), false);
  second.join();
  EXPECT_EQ(editor.Count(), 3);
}

// A lock file this user may not make (a folder without the right to write, a read-only disk)
// is refused at once and said so: no other program holds it.
TEST_F(BookLockTest, ALockFileThatCannotBeMadeIsRefusedAtOnceSayingSo) {
  WriteBytes(Book(), kExampleBook);
  FailingFiles files(FailingFiles::kOpen, 1, kAccessDenied);
  ScopedFileSystem seam(files);
  TBookLock lock(Book(), 5s);
  ASSERT_TRUE(files.Struck());
  EXPECT_FALSE(lock.Held());
  try {
    lock.RaiseUnlessHeld(Book(), 5s);
    FAIL() << "a lock that was never taken passed";
  } catch (const EStoreFileError& error) {
    EXPECT_EQ(error.Message().find("kept its lock"), std::string::npos) << error.Message();
    EXPECT_NE(error.Message().find(BookLockName(Book()) + " cannot be made or opened"),
              std::string::npos)
        << error.Message();
  }
}

// lumbrel-book holds the book for its whole run; a store opening the book, or reading it again
// after an earlier change, meanwhile waits for it instead of finding the book in use.
TEST_F(BookLockTest, AStoreOpeningTheBookWaitsForAWriterAtWork) {
  WriteBytes(Book(), kExampleBook);
  for (const bool reload : {false, true}) {
    SCOPED_TRACE(reload ? "read again" : "opened");
    if (reload) {
      store_.SetFileName(Book());
      TStoreEditor earlier(Book(), false);
      earlier.Add("Dee", Block("x"));
      earlier.Commit();
      ASSERT_TRUE(store_.ChangedOnDisk());
    }
    std::optional<TStoreEditor> editor(std::in_place, Book(), false);
    editor->Add(reload ? "Eve" : "Cy", Block("x"));
    std::thread writer([&] {
      std::this_thread::sleep_for(200ms);
      editor->Commit();
      editor.reset();
    });
    if (reload) {
      store_.Reload();
    } else {
      store_.SetFileName(Book());
    }
    writer.join();
    EXPECT_EQ(store_.LastOpenError(), "");
    EXPECT_TRUE(store_.FindKey(reload ? "Eve" : "Cy"));
    store_.SetFileName("");
  }
}

// lumbrel-book list, show or query reading the book for a moment does not make a write fail.
TEST_F(BookLockTest, AWriteWaitsForAReaderOfTheBook) {
  WriteBytes(Book(), kExampleBook);
  store_.SetFileName(Book());
  Add("Cy", "c");
  std::optional<TStoreReader> reader(std::in_place, Book());
  std::thread done([&] {
    std::this_thread::sleep_for(200ms);
    reader.reset();
  });
  EXPECT_NO_THROW(store_.Commit());
  done.join();
  EXPECT_FALSE(store_.Changed());
  store_.SetFileName("");

  // lumbrel-book's own changes go alongside a reader.
  TStoreReader reading(Book());
  TStoreEditor editor(Book(), false);
  editor.Add("Dee", Block("d"));
  editor.Commit();
  EXPECT_EQ(reading.Count(), 3);
  EXPECT_EQ(TStoreReader(Book()).Count(), 4);
}

// Without the lock, a writer could pass its stamp check just before the other's rename and then
// replace the file, losing the other's change.
TEST_F(BookLockTest, TwoWritersRacingBothKeepEveryChange) {
  WriteBytes(Book(), kExampleBook);
  constexpr int kRounds = 25;
  auto writer = [&](const std::string& prefix) {
    for (int i = 0; i < kRounds; ++i) {
      TStoreEditor editor(Book(), false);
      editor.Add(prefix + std::to_string(i), Block("x"));
      EXPECT_EQ(editor.Commit(), Book());
    }
  };
  std::thread one(writer, "one ");
  std::thread two(writer, "two ");
  one.join();
  two.join();
  store_.SetFileName(Book());
  EXPECT_EQ(store_.ItemCount(), 2 + 2 * kRounds);
  EXPECT_EQ(BookFolderFiles(), std::vector<std::string>{"book.rir"});
}

}  // namespace
}  // namespace lumbrel::testing
