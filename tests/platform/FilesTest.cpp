/*
 * Checks the file layer on real files in a temporary folder: how errno values become causes, which
 * opens shut each other out, how bytes are copied and written out, and how names and paths are
 * made. Calls give back a cause, 0 for success, either alone or beside a value. The locking tests
 * open one path through several TFile objects and close them in a set order to show who holds
 * what. The write-out tests put a counting or failing file system in place for one pass, so that
 * the calls TFile makes go through it.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/Files.h"
#include "tests/platform/FailingFiles.h"
#include "tests/platform/TestFiles.h"

namespace lumbrel {
namespace {

using testing::FailingFiles;
using testing::ScopedTempFolder;

// Bytes that differ from place to place, so a piece copied twice or left out shows.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) {
    // The step of 7 runs through all 26 letters, and i / 4096 shifts the run by one letter at each
    // 4096 bytes: byte 4096 is 'v', where 'u' would stand without the shift. Bytes 4 MiB apart
    // differ by two letters, so a copy step that lands in the wrong place cannot match by chance.
    bytes[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
  }
  return bytes;
}

// Several errno values share one cause, and one that has no cause of its own comes back unchanged,
// as EXDEV does in the last row.
TEST(FailureCause, ErrnoValuesMapToTheCausesTheUserIsTold) {
  struct Case {
    int error;
    int cause;
  } cases[] = {
      {ENOENT, kNotFound},
      {ENOTDIR, kPathNotFound},
      {EMFILE, kTooManyOpenFiles},
      {ENFILE, kTooManyOpenFiles},
      {EACCES, kAccessDenied},
      {EPERM, kAccessDenied},
      {EROFS, kAccessDenied},
      {EWOULDBLOCK, kAccessDenied},
      {ENOSPC, kDriveFull},
      {EDQUOT, kDriveFull},
      {EIO, kDeviceError},
      {EXDEV, EXDEV},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FailureCauseOf(c.error), c.cause) << "errno " << c.error;
  }
}

TEST(FailureCause, OpeningTellsAMissingFileFromAMissingFolder) {
  ScopedTempFolder folder;
  EXPECT_EQ(FileSystem().Open(folder / "absent.rir", OpenMode::kRead).cause, kNotFound);
  // open(2) reports ENOENT for a missing file and for a missing folder alike, so errno alone
  // cannot give these two different answers.
  EXPECT_EQ(FileSystem().Open(folder / "absent/book.rir", OpenMode::kRead).cause, kPathNotFound);
  EXPECT_EQ(FileSystem().Open(folder / "absent/book.rir", OpenMode::kCreate).cause, kPathNotFound);
}

// Every open that holds a file for itself is refused as access denied on a file held already,
// and creating over it must not have emptied it.
void ExpectOpensThatExcludeOthersRefused(const std::string& path, const std::string& content) {
  // kCreate comes last and is the one that could do harm: truncating before the lock is refused
  // would lose the content that is compared below.
  for (OpenMode mode : {OpenMode::kRead, OpenMode::kReadWrite, OpenMode::kCreate}) {
    TFile other;
    EXPECT_EQ(other.Open(path, mode), kAccessDenied);
  }
  EXPECT_EQ(testing::ReadBytes(path), content);
}

TEST(ExclusiveOpen, ASecondOpenOfAHeldFileIsRefusedAsAccessDenied) {
  ScopedTempFolder folder;
  std::string path = folder / "held";
  testing::WriteBytes(path, "content");
  TFile first;
  ASSERT_EQ(first.Open(path, OpenMode::kReadWrite), 0);
  ExpectOpensThatExcludeOthersRefused(path, "content");
  // The same path opens once the holder has closed, so the refusals came from the open file and
  // not from anything left on the disk.
  first.Close();
  TFile again;
  EXPECT_EQ(again.Open(path, OpenMode::kRead), 0);
}

TEST(ExclusiveOpen, CreatePrivateRefusesAnExistingFileAndCreateTruncatesIt) {
  ScopedTempFolder folder;
  std::string path = folder / "file";
  testing::WriteBytes(path, "old");
  TFile file;
  // The refused open leaves the object closed and fit for another try, which the next line makes.
  // EEXIST arrives as the plain errno value.
  EXPECT_EQ(file.Open(path, OpenMode::kCreatePrivate), EEXIST);
  ASSERT_EQ(file.Open(path, OpenMode::kCreate), 0);
  EXPECT_EQ(file.Size().value, 0);
}

TEST(SharedOpen, ReadersShareAFileThatWritersCannotHold) {
  ScopedTempFolder folder;
  std::string path = folder / "book";
  testing::WriteBytes(path, "content");
  TFile reader;
  ASSERT_EQ(reader.Open(path, OpenMode::kReadShared), 0);
  TFile secondReader;
  EXPECT_EQ(secondReader.Open(path, OpenMode::kReadShared), 0);
  ExpectOpensThatExcludeOthersRefused(path, "content");
  // Both readers must go before the writer comes: one shared hold is enough to refuse it.
  reader.Close();
  secondReader.Close();
  TFile writer;
  ASSERT_EQ(writer.Open(path, OpenMode::kReadWrite), 0);
  TFile lateReader;
  // The exclusion works in the other direction too: a reader that comes after the writer is
  // refused.
  EXPECT_EQ(lateReader.Open(path, OpenMode::kReadShared), kAccessDenied);
}

TEST(SharedOpen, ASnapshotLocksNothingAndKeepsTheVersionItOpened) {
  ScopedTempFolder folder;
  std::string path = folder / "book";
  testing::WriteBytes(path, "old");
  TFile writer;
  ASSERT_EQ(writer.Open(path, OpenMode::kReadWrite), 0);
  TFile snapshot;
  ASSERT_EQ(snapshot.Open(path, OpenMode::kReadSnapshot), 0) << "opens past a writer";
  // The writer lets go and opens again while the snapshot stays open; a lock held by the snapshot
  // would refuse the second open.
  writer.Close();
  ASSERT_EQ(writer.Open(path, OpenMode::kReadWrite), 0) << "holds no lock of its own";
  writer.Close();
  testing::WriteBytes(folder / "new", "new!");
  // The rename gives the path to another file, while the snapshot's descriptor still refers to the
  // old one.
  ASSERT_EQ(FileSystem().Rename(folder / "new", path), 0);
  // Four bytes have room for all of "new!", so a count of 3 already tells the old version from the
  // new.
  char read[4] = {};
  ASSERT_EQ(snapshot.Read(read, sizeof read).value, 3u);
  EXPECT_EQ(std::string(read, 3), "old");
}

TEST(Files, ACopyMovesBytesFromOnePositionToAnotherAndStopsAtTheSourcesEnd) {
  ScopedTempFolder folder;
  testing::WriteBytes(folder / "from", "0123456789");
  TFile from;
  TFile to;
  ASSERT_EQ(from.Open(folder / "from", OpenMode::kRead), 0);
  ASSERT_EQ(to.Open(folder / "to", OpenMode::kCreate), 0);
  ASSERT_EQ(to.Write("ab", 2).value, 2u);
  // The target stands at 2 after "ab" and the source at 3. The first copy moves "3456" and leaves
  // the source at 7, so the second finds "789"; both positions move on with each copy.
  ASSERT_EQ(from.Seek(3), 0);
  auto [copied, cause] = to.CopyFrom(from, 4);
  EXPECT_EQ(cause, 0);
  EXPECT_EQ(copied, 4u);
  auto [rest, restCause] = to.CopyFrom(from, 100);  // only three bytes are left
  EXPECT_EQ(restCause, 0);
  EXPECT_EQ(rest, 3u);
  to.Close();
  EXPECT_EQ(testing::ReadBytes(folder / "to"), "ab3456789");
}

// A file written out as written: 3 MiB written, then 10 MiB and 3 bytes copied.
TEST(WriteOut, AFileWrittenOutAsWrittenStartsTheWriteOutAtEveryStepAndCopiesInSteps) {
  ScopedTempFolder folder;
  const std::string head = Pattern(3 << 20);
  // The 3 odd bytes keep the end of the copy off a step's border, so a last, partial step is
  // needed.
  const std::string copied = Pattern((10 << 20) + 3);
  testing::WriteBytes(folder / "from", copied);
  for (const bool writeOut : {false, true}) {
    // Made anew for each pass, so the counts start at zero. It is declared before the scope that
    // installs it and before the TFile objects, and so outlives them all.
    FailingFiles files(FailingFiles::kCopy, 0, 0);
    ScopedFileSystem scoped(files);
    TFile from;
    TFile to;
    ASSERT_EQ(from.Open(folder / "from", OpenMode::kRead), 0);
    ASSERT_EQ(to.Open(folder / "to", OpenMode::kCreate), 0);
    if (writeOut) {
      to.WriteOutAsWritten();
    }
    for (std::size_t at = 0; at < head.size(); at += 1 << 20) {
      ASSERT_EQ(to.Write(head.data() + at, 1 << 20).value, std::size_t{1} << 20);
    }
    EXPECT_EQ(files.WriteOuts(), 0) << "not a step's worth yet";
    // Asks for 100 bytes more than the source has: reaching its end must end the copy with cause 0
    // and the true count.
    const auto [count, cause] = to.CopyFrom(from, copied.size() + 100);
    EXPECT_EQ(cause, 0);
    EXPECT_EQ(count, copied.size());
    ASSERT_EQ(to.Close(), 0);
    EXPECT_EQ(testing::ReadBytes(folder / "to"), head + copied);
    // 13 MiB and 3 bytes: a write-out at 4, 8 and 12 MiB.
    EXPECT_EQ(files.WriteOuts(), writeOut ? 3 : 0);
    // Without steps the whole request, the 100 extra bytes included, reaches the system in one
    // call.
    EXPECT_EQ(files.LargestCopy(), writeOut ? kWriteOutStep : copied.size() + 100);
  }
}

// A copy in steps that fails after its first step reports what moved, and never the cause that
// has the caller copy everything again by reading and writing.
TEST(WriteOut, ACopyInStepsThatFailsTellsHowMuchMovedAndWhy) {
  struct Case {
    int failingStep;
    int cause;
    std::size_t moved;
    int reported;
  };
  // In the first row nothing has moved, so the caller may still start over by other means and
  // kNoKernelCopy passes through. In the second a step has moved already, and the same cause turns
  // into kDeviceError. Other causes stay as they are, as the third row shows.
  const Case cases[] = {
      {1, kNoKernelCopy, 0, kNoKernelCopy},
      {2, kNoKernelCopy, kWriteOutStep, kDeviceError},
      {2, kDriveFull, kWriteOutStep, kDriveFull},
  };
  ScopedTempFolder folder;
  // Three steps' worth, so that a failure in the second comes with work both done and still to do.
  testing::WriteBytes(folder / "from", Pattern(3 * kWriteOutStep));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failingStep);
    FailingFiles files(FailingFiles::kCopy, c.failingStep, c.cause);
    ScopedFileSystem scoped(files);
    TFile from;
    TFile to;
    ASSERT_EQ(from.Open(folder / "from", OpenMode::kRead), 0);
    ASSERT_EQ(to.Open(folder / "to", OpenMode::kCreate), 0);
    to.WriteOutAsWritten();
    const auto [moved, cause] = to.CopyFrom(from, 3 * kWriteOutStep);
    EXPECT_EQ(moved, c.moved);
    EXPECT_EQ(cause, c.reported);
  }
}

TEST(TempNames, AreNewEmptyFilesWithThePrefixInTheTemporaryFolder) {
  ScopedTempFolder folder;
  EXPECT_EQ(FileSystem().TempFolder(), folder.WorkFolder());
  std::string first = FileSystem().MakeTempName("RIR").value;
  std::string second = FileSystem().MakeTempName("RIR").value;
  // The first file still exists when the second name is made, so the names must differ.
  EXPECT_NE(first, second);
  for (const std::string& name : {first, second}) {
    EXPECT_EQ(FolderOf(name), folder.WorkFolder());
    EXPECT_EQ(NamePartOf(name).substr(0, 3), "RIR");
    EXPECT_TRUE(FileSystem().Exists(name));
    EXPECT_EQ(testing::ReadBytes(name), "");
    // Only the owner may read or write a temporary file.
    EXPECT_EQ(std::filesystem::status(name).permissions(), std::filesystem::perms(0600));
  }
  // A folder given as the second argument is used in place of the temporary folder.
  std::string beside = FileSystem().MakeTempName(".book.", folder.Path()).value;
  EXPECT_EQ(FolderOf(beside), folder.Path());
  EXPECT_EQ(NamePartOf(beside).substr(0, 6), ".book.");
  EXPECT_EQ(FileSystem().MakeTempName("RIR", folder / "absent").cause, kPathNotFound);
}

TEST(Files, ReadWriteSeekAndSizeWorkOnTheSameFile) {
  ScopedTempFolder folder;
  TFile file;
  ASSERT_EQ(file.Open(folder / "f", OpenMode::kCreate), 0);
  EXPECT_EQ(file.Write("abcdef", 6).value, 6u);
  EXPECT_EQ(file.Seek(2), 0);
  char buffer[8] = {};
  auto [got, cause] = file.Read(buffer, sizeof buffer);
  EXPECT_EQ(cause, 0);
  EXPECT_EQ(got, 4u);  // a read past the end is short, not an error
  // Only 4 of the 8 zeroed bytes were filled, so the text is still ended by a zero.
  EXPECT_EQ(std::string(buffer), "cdef");
  EXPECT_EQ(file.SeekEnd().value, 6);
  EXPECT_EQ(file.Size().value, 6);
}

TEST(Files, StampsChangeWhenAFileIsRewrittenAndAreZeroWhenItIsGone) {
  ScopedTempFolder folder;
  std::string path = folder / "stamped";
  testing::WriteBytes(path, "one");
  // Puts the file an hour back: both contents are three bytes long, and two writes in quick
  // succession could otherwise carry the same time.
  std::filesystem::last_write_time(
      path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  std::int64_t before = FileSystem().Stamp(path);
  EXPECT_NE(before, 0);
  testing::WriteBytes(path, "two");
  EXPECT_NE(FileSystem().Stamp(path), before);
  ASSERT_EQ(FileSystem().Remove(path), 0);
  // 0 stands for no file, which is why the stamp of an existing file is checked against it above.
  EXPECT_EQ(FileSystem().Stamp(path), 0);
  EXPECT_EQ(FileSystem().Remove(path), kNotFound);
}

TEST(Paths, AreSplitIntoFolderAndNameAndExpandedToFullNames) {
  // The folder keeps its closing slash, so folder and name joined give the path again; a bare name
  // has an empty folder.
  EXPECT_EQ(FolderOf("/a/b.rir"), "/a/");
  EXPECT_EQ(NamePartOf("/a/b.rir"), "b.rir");
  EXPECT_EQ(FolderOf("b"), "");
  EXPECT_EQ(NamePartOf("b"), "b");
  EXPECT_EQ(ExpandFileName("/a/./c/../b.rir"), "/a/b.rir");
  EXPECT_EQ(ExpandFileName("b.rir"), (std::filesystem::current_path() / "b.rir").string());
}

}  // namespace
}  // namespace lumbrel
