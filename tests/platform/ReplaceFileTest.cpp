#include "platform/ReplaceFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>

#include "tests/platform/FailingFiles.h"
#include "tests/platform/TestFiles.h"

namespace lumbrel {
namespace {

using testing::FailingFiles;
using testing::PermissionsOf;
using testing::ReadBytes;
using testing::ScopedTempFolder;
using testing::ScopedUmask;
using testing::WriteBytes;

namespace fs = std::filesystem;

// Writes the new content in three pieces, as a real writer writes in chunks; a short piece is
// the drive running full.
int WriteNewContent(TFile& file) {
  for (const char* piece : {"new ", "content ", "here"}) {
    const std::size_t size = std::char_traits<char>::length(piece);
    const auto [written, cause] = file.Write(piece, size);
    if (cause != 0) {
      return cause;
    }
    // A short write comes with cause 0, so it has to be turned into an error here or the truncated
    // content would pass as complete. This is why the "short write" row injects 0 and expects
    // kDriveFull.
    if (written != size) {
      return kDriveFull;
    }
  }
  return 0;
}
// Must stay equal to the pieces of WriteNewContent joined together.
const std::string kNewContent = "new content here";

// The names in folder, sorted.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // A directory iterator gives names in no set order, so they are sorted to compare with a fixed
  // list.
  std::sort(names.begin(), names.end());
  return names;
}

// A call of one kind failing, the step it fails and the cause reported.
struct Fault {
  const char* name;
  FailingFiles::Kind kind;
  int cause;  // 0: a short write
  ReplaceStep step;
  int reported;
};
const Fault kFaults[] = {
    {"temporary", FailingFiles::kTempName, kAccessDenied, ReplaceStep::kTemporary, kAccessDenied},
    {"open", FailingFiles::kOpen, kTooManyOpenFiles, ReplaceStep::kWrite, kTooManyOpenFiles},
    {"write", FailingFiles::kWrite, 5, ReplaceStep::kWrite, 5},
    {"short write", FailingFiles::kWrite, 0, ReplaceStep::kWrite, kDriveFull},
    {"fsync", FailingFiles::kSync, 5, ReplaceStep::kWrite, 5},
    {"permissions", FailingFiles::kPermissions, kAccessDenied, ReplaceStep::kWrite, kAccessDenied},
    {"close", FailingFiles::kClose, kDriveFull, ReplaceStep::kWrite, kDriveFull},
    {"rename", FailingFiles::kRename, kAccessDenied, ReplaceStep::kRename, kAccessDenied},
    {"folder fsync", FailingFiles::kSyncFolder, 5, ReplaceStep::kFolderSync, 5},
};

// Each call of each kind the replace makes is failed in turn, over an existing file and over
// none: each time the target must be the old file or missing as before (the new one only when
// just the folder sync failed), the cause must come back, and no temporary may be left.
TEST(ReplaceFile, AFailureAtAnyStepLeavesTheOldFileOrTheNewOneAndNoTemporary) {
  for (const bool existing : {true, false}) {
    for (const Fault& fault : kFaults) {
      for (int n = 1;; ++n) {
        ScopedTempFolder folder;
        const std::string target = folder / "book.rir";
        if (existing) {
          WriteBytes(target, "old");
        }
        FailingFiles failing(fault.kind, n, fault.cause);
        ReplaceResult result;
        {
          ScopedFileSystem seam(failing);
          result = ReplaceFile(target, WriteNewContent);
        }
        const std::string where = std::string(fault.name) + " " + std::to_string(n) +
                                  (existing ? " over a file" : " with no file");
        if (!failing.Struck()) {
          EXPECT_GT(n, 1) << where << ": the replace never made that call";
          EXPECT_EQ(result.cause, 0) << where;
          EXPECT_EQ(ReadBytes(target), kNewContent) << where;
          break;
        }
        EXPECT_EQ(result.cause, fault.reported) << where;
        EXPECT_EQ(result.failed, fault.step) << where;
        if (fault.step == ReplaceStep::kFolderSync) {
          EXPECT_EQ(ReadBytes(target), kNewContent) << where;
        } else if (existing) {
          EXPECT_EQ(ReadBytes(target), "old") << where;
        } else {
          EXPECT_FALSE(fs::exists(target)) << where;
        }
        const std::vector<std::string> left = fs::exists(target)
                                                  ? std::vector<std::string>{"book.rir", "work"}
                                                  : std::vector<std::string>{"work"};
        EXPECT_EQ(FilesIn(folder.Path()), left) << where;
      }
    }
  }
}

// Three files replaced together (one group), two over old ones, and each call of each kind failed
// in turn: before the renames every file must be the old one; a failed rename leaves the files
// renamed before it new and the others old; no temporary may be left.
TEST(ReplaceFiles, AFailureAtAnyStepLeavesEachFileOldOrNewAndNoTemporary) {
  for (const Fault& fault : kFaults) {
    for (int n = 1;; ++n) {
      ScopedTempFolder folder;
      const std::vector<std::string> targets = {folder / "a.vcf", folder / "b.vcf",
                                                folder / "c.vcf"};
      WriteBytes(targets[0], "old a");
      WriteBytes(targets[1], "old b");
      std::vector<TNewFile> files;
      for (const std::string& target : targets) {
        files.push_back({target, "new " + target.substr(target.size() - 5, 1)});
      }
      FailingFiles failing(fault.kind, n, fault.cause);
      ReplaceFilesResult result;
      {
        ScopedFileSystem seam(failing);
        result = ReplaceFiles(files);
      }
      const std::string where = std::string(fault.name) + " " + std::to_string(n);
      // How many files are new: all, or those renamed before the failing rename.
      std::size_t renamed = files.size();
      if (failing.Struck()) {
        EXPECT_EQ(result.cause, fault.reported) << where;
        EXPECT_EQ(result.failed, fault.step) << where;
        EXPECT_FALSE(result.path.empty()) << where;
        if (fault.step == ReplaceStep::kRename) {
          renamed = static_cast<std::size_t>(n - 1);
          EXPECT_EQ(result.path, targets[renamed]) << where;
        } else if (fault.step != ReplaceStep::kFolderSync) {
          renamed = 0;
        }
      } else {
        EXPECT_GT(n, 1) << where << ": the replace never made that call";
        EXPECT_EQ(result.cause, 0) << where;
      }
      for (std::size_t i = 0; i < files.size(); ++i) {
        if (i < renamed) {
          EXPECT_EQ(ReadBytes(targets[i]), files[i].bytes) << where << ", file " << i;
        } else if (i < 2) {
          EXPECT_EQ(ReadBytes(targets[i]), "old " + files[i].bytes.substr(4)) << where;
        } else {
          EXPECT_FALSE(fs::exists(targets[i])) << where;
        }
      }
      const std::vector<std::string> left =
          fs::exists(targets[2]) ? std::vector<std::string>{"a.vcf", "b.vcf", "c.vcf", "work"}
                                 : std::vector<std::string>{"a.vcf", "b.vcf", "work"};
      EXPECT_EQ(FilesIn(folder.Path()), left) << where;
      if (!failing.Struck()) {
        break;
      }
    }
  }
}

// More files than are written at once: a failing sync in the second group leaves the first group
// new and the rest old, and none of the second group's temporaries behind.
TEST(ReplaceFiles, AFailureInALaterGroupLeavesTheGroupsBeforeItNew) {
  ScopedTempFolder folder;
  const std::size_t count = kFilesReplacedAtOnce + 44;
  std::vector<TNewFile> files;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string path = folder / ("card" + std::to_string(i) + ".vcf");
    WriteBytes(path, "old");
    files.push_back({path, "new"});
  }
  FailingFiles failing(FailingFiles::kSync, static_cast<int>(kFilesReplacedAtOnce) + 4, 5);
  ReplaceFilesResult result;
  {
    ScopedFileSystem seam(failing);
    result = ReplaceFiles(files);
  }
  EXPECT_EQ(result.cause, 5);
  EXPECT_EQ(result.path, files[kFilesReplacedAtOnce + 3].path);
  for (std::size_t i = 0; i < count; ++i) {
    EXPECT_EQ(ReadBytes(files[i].path), i < kFilesReplacedAtOnce ? "new" : "old") << i;
  }
  EXPECT_EQ(FilesIn(folder.Path()).size(), count + 1) << "the cards and the work folder only";
}

TEST(ReplaceFiles, FilesInSeveralFoldersKeepTheirBitsOrArePrivate) {
  ScopedUmask mask(022);
  ScopedTempFolder folder;
  fs::create_directory(folder / "other");
  WriteBytes(folder / "shared.vcf", "old");
  fs::permissions(folder / "shared.vcf", fs::perms(0644));
  const std::vector<TNewFile> files = {{folder / "shared.vcf", "one"},
                                       {folder / "new.vcf", "two"},
                                       {folder / "other/new.vcf", "three"}};
  const ReplaceFilesResult result = ReplaceFiles(files);
  EXPECT_EQ(result.cause, 0);
  for (const TNewFile& file : files) {
    EXPECT_EQ(ReadBytes(file.path), file.bytes) << file.path;
  }
  EXPECT_EQ(PermissionsOf(folder / "shared.vcf"), 0644u);
  EXPECT_EQ(PermissionsOf(folder / "new.vcf"), 0600u);
  EXPECT_EQ(PermissionsOf(folder / "other/new.vcf"), 0600u);
  EXPECT_EQ(FilesIn(folder / "other"), std::vector<std::string>{"new.vcf"});
  EXPECT_EQ(ReplaceFiles({}).cause, 0);
}

// The new file is synced before the rename: its pages start going out while the rest is written.
TEST(ReplaceFile, ALargeNewFileStartsGoingToTheDiskWhileItIsWritten) {
  ScopedTempFolder folder;
  const std::string target = folder / "book.rir";
  const std::string piece(1 << 20, 'x');
  FailingFiles files(FailingFiles::kWrite, 0, 0);
  ScopedFileSystem scoped(files);
  const ReplaceResult result = ReplaceFile(target, [&](TFile& file) {
    for (int i = 0; i < 9; ++i) {
      if (int failure = WriteAll(file, piece)) {
        return failure;
      }
    }
    return 0;
  });
  EXPECT_EQ(result.cause, 0);
  EXPECT_EQ(files.WriteOuts(), 2);  // at 4 and 8 MiB
  EXPECT_EQ(fs::file_size(target), 9u << 20);
}

TEST(ReplaceFile, AWriterThatRaisesLeavesTheOldFileAndNoTemporary) {
  ScopedTempFolder folder;
  const std::string target = folder / "settings.reg";
  WriteBytes(target, "old");
  auto raising = [](TFile& file) -> int {
    (void)WriteNewContent(file);
    // Thrown once all three pieces are written, so a writer working directly on the target would
    // already have destroyed "old".
    throw std::runtime_error("cannot go on");
  };
  EXPECT_THROW((void)ReplaceFile(target, raising), std::runtime_error);
  EXPECT_EQ(ReadBytes(target), "old");
  EXPECT_EQ(FilesIn(folder.Path()), (std::vector<std::string>{"settings.reg", "work"}));
}

TEST(ReplaceFile, TheNewFileHasTheTargetsPermissionBitsOrTheModeAskedForLessTheUmask) {
  ScopedUmask mask(022);
  struct Case {
    const char* name;
    int existing;     // the target's bits, or -1 for no target
    int newFileMode;  // the mode asked for, or -1 for the default
    unsigned expected;
  } cases[] = {
      {"group-readable file", 0640, 0600, 0640}, {"read-only file", 0444, 0666, 0444},
      {"new file, mode 0666", -1, 0666, 0644},   {"new private file", -1, 0600, 0600},
      {"new file, default mode", -1, -1, 0600},
  };
  for (const Case& c : cases) {
    ScopedTempFolder folder;
    const std::string target = folder / "file";
    if (c.existing >= 0) {
      WriteBytes(target, "old");
      fs::permissions(target, fs::perms(c.existing));
    }
    const ReplaceResult replaced = c.newFileMode < 0
                                       ? ReplaceFile(target, WriteNewContent)
                                       : ReplaceFile(target, WriteNewContent, c.newFileMode);
    EXPECT_EQ(replaced.cause, 0) << c.name;
    EXPECT_EQ(ReadBytes(target), kNewContent) << c.name;
    EXPECT_EQ(PermissionsOf(target), c.expected) << c.name;
  }
}

TEST(ReplaceFile, ASymbolicLinkIsWrittenThroughAndStaysALink) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // link, what it points at
    bool targetExists;
  } cases[] = {
      {"link to a file", {{"book.rir", "synced/book.rir"}}, true},
      {"dangling link", {{"book.rir", "synced/book.rir"}}, false},
      {"chain of links", {{"book.rir", "middle"}, {"middle", "synced/book.rir"}}, true},
  };
  for (const Case& c : cases) {
    ScopedTempFolder folder;
    fs::create_directory(folder / "synced");
    // The file at the end of the links, which must receive the content; ReplaceFile below is given
    // the link's own path.
    const std::string target = folder / "synced/book.rir";
    if (c.targetExists) {
      WriteBytes(target, "old");
      fs::permissions(target, fs::perms(0640));
    }
    for (const auto& [link, pointsAt] : c.links) {
      fs::create_symlink(pointsAt, folder / link);  // relative to the link's folder
    }
    ASSERT_EQ(ReplaceFile(folder / "book.rir", WriteNewContent).cause, 0) << c.name;
    for (const auto& link : c.links) {
      // is_symlink looks at the link itself, so a rename over the link would show here as a
      // regular file.
      EXPECT_TRUE(fs::is_symlink(folder / link.first)) << c.name;
    }
    EXPECT_EQ(ReadBytes(target), kNewContent) << c.name;
    if (c.targetExists) {
      EXPECT_EQ(PermissionsOf(target), 0640u) << c.name;
    }
    // Nothing but the book may remain beside the real file, so a temporary left in that folder is
    // caught too.
    EXPECT_EQ(FilesIn(folder / "synced"), (std::vector<std::string>{"book.rir"})) << c.name;
  }
}

// A chain of links that does not end is no file to write through: both replaces fail with the
// loop's cause before anything is written, and the links stay as they were.
TEST(ReplaceFile, ALoopOfLinksFailsAndStaysALoop) {
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // link, what it points at
    std::vector<std::string> left;                           // the names in the folder after
  } cases[] = {
      {"loop of two",
       {{"book.rir", "other.rir"}, {"other.rir", "book.rir"}},
       {"book.rir", "card.vcf", "other.rir", "work"}},
      {"link to itself", {{"book.rir", "book.rir"}}, {"book.rir", "card.vcf", "work"}},
  };
  for (const auto& c : cases) {
    ScopedTempFolder folder;
    for (const auto& [link, pointsAt] : c.links) {
      fs::create_symlink(pointsAt, folder / link);
    }
    WriteBytes(folder / "card.vcf", "old");
    const ReplaceResult one = ReplaceFile(folder / "book.rir", WriteNewContent);
    EXPECT_EQ(one.cause, ELOOP) << c.name;
    EXPECT_EQ(one.failed, ReplaceStep::kLinks) << c.name;
    const ReplaceFilesResult many =
        ReplaceFiles({{folder / "card.vcf", "new"}, {folder / "book.rir", "new"}});
    EXPECT_EQ(many.cause, ELOOP) << c.name;
    EXPECT_EQ(many.failed, ReplaceStep::kLinks) << c.name;
    EXPECT_EQ(many.path, folder / "book.rir") << c.name;
    EXPECT_EQ(ReadBytes(folder / "card.vcf"), "old") << c.name << ": its group is not renamed";
    for (const auto& [link, pointsAt] : c.links) {
      EXPECT_EQ(fs::read_symlink(folder / link), pointsAt) << c.name;
    }
    EXPECT_EQ(FilesIn(folder.Path()), c.left) << c.name;
  }
}

TEST(ReplaceFile, TemporaryNamesFitBesideTheLongestFileName) {
  const std::string accents = "\xC3\xA9";  // é, two bytes
  std::string accented;
  // 127 times two bytes is 254, which keeps the name within the usual limit of 255 bytes.
  for (int i = 0; i < 127; ++i) {
    accented += accents;
  }
  struct Case {
    std::string name;
    // The prefix is a dot, the name cut to at most 247 bytes, and a dot. That makes at most 249
    // bytes and leaves 6 of 255 for the rest of the temporary's name.
    std::string prefix;
  } cases[] = {
      {"book.rir", ".book.rir."},
      {std::string(255, 'a'), '.' + std::string(247, 'a') + '.'},
      // 254 bytes of "é": the cut falls between the two bytes of one, so it goes before it.
      {accented, '.' + accented.substr(0, 246) + '.'},
  };
  for (const Case& c : cases) {
    // Only the last component of the path goes into the prefix; the folder is dropped.
    EXPECT_EQ(ReplacePrefix("/books/" + c.name), c.prefix) << c.name.size();
    ScopedTempFolder folder;
    const std::string target = folder / c.name;
    WriteBytes(target, "old");
    EXPECT_EQ(ReplaceFile(target, WriteNewContent).cause, 0) << c.name.size();
    EXPECT_EQ(ReadBytes(target), kNewContent) << c.name.size();
  }
}

}  // namespace
}  // namespace lumbrel
