/*
 * Checks RunHiveOperation, which hands a callback the hive read from a file and stores the result
 * if the callback sets changed and returns 0. The hive tests use a file in a temporary folder made
 * by the fixture; SetText and Text wrap one operation each, and the file's own text is compared to
 * see what was written. Further tests replace the file system by a failing one, change the file
 * from outside between operations, or set environment variables to see which path HivePath picks.
 */
#include "address/Hive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "HiveFixture.h"
#include "tests/platform/FailingFiles.h"
#include "tests/support/CaseName.h"

namespace lumbrel {
namespace {

using testing::FailingFiles;

const char kSoftware[] = "HKEY_CURRENT_USER\\Software";
const char kLumbrel[] = "HKEY_CURRENT_USER\\Software\\Lumbrel";

// The key at path (its parts separated by backslashes, from the root's name on); created with
// create, else nullptr when missing.
THiveKey* KeyAt(THive& hive, const std::string& path, bool create) {
  THiveKey* key = &hive.Top;
  // The condition allows start up to the size, and the cap on find turns a missing backslash into
  // the end of the path, so the last part is taken too. For HKEY_CURRENT_USER\Software, 26
  // characters, the parts run from 0 to 17 and from 18 to 26, and start = 27 ends the loop.
  for (std::size_t start = 0; key != nullptr && start <= path.size();) {
    const std::size_t end = std::min(path.find('\\', start), path.size());
    const std::string part = path.substr(start, end - start);
    key = create ? &key->SubKey(part) : key->FindSubKey(part);
    start = end + 1;
  }
  return key;
}

class Hive : public HiveFixture {
 protected:
  // Stores text as the value name of the key path, creating the key, in one operation.
  int SetText(const std::string& path, const std::string& name, const std::string& text) {
    return RunHiveOperation(hive_, [&](THive& hive, bool& changed) {
      std::vector<std::uint8_t> data(text.begin(), text.end());
      data.push_back(0);
      KeyAt(hive, path, true)->SetValue(name, REG_SZ, std::move(data));
      // Without the flag the operation counts as a mere look and the file stays as it was.
      changed = true;
      return 0;
    });
  }
  // The text of the value, "<missing>", or the operation's failure code.
  std::string Text(const std::string& path, const std::string& name) {
    // Stays as it is when the key or the value is absent, so a missing value reads differently
    // from an empty one.
    std::string text = "<missing>";
    const int result = RunHiveOperation(hive_, [&](THive& hive, bool&) {
      THiveKey* key = KeyAt(hive, path, false);
      if (const THiveValue* value = key != nullptr ? key->FindValue(name) : nullptr) {
        text.assign(value->Data.begin(), std::find(value->Data.begin(), value->Data.end(), 0));
      }
      return 0;
    });
    return result == 0 ? text : "failure " + std::to_string(result);
  }
};

// Sets the file's modification time to seconds before now.
void Age(const std::string& path, int seconds) {
  timespec times[2];
  ::clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= seconds;
  times[1] = times[0];
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST_F(Hive, MissingFileIsAnEmptyHiveCreatedByTheFirstChange) {
  EXPECT_EQ(RunHiveOperation(hive_,
                             [](THive& hive, bool&) {
                               EXPECT_TRUE(hive.Top.SubKeys.empty());
                               return 0;
                             }),
            0);
  EXPECT_EQ(Text(kSoftware, "A"), "<missing>");
  EXPECT_FALSE(HiveExists()) << "looking changes nothing";

  EXPECT_EQ(SetText(kLumbrel, "AddressBook1Title", "Dividir Azizaza Vire"), 0);
  EXPECT_EQ(ReadHive(),
            std::string(kNewHiveStart) + "\"AddressBook1Title\"=\"Dividir Azizaza Vire\"\n");
  EXPECT_TRUE(StrayFiles().empty());
}

TEST_F(Hive, AFailedOperationWritesNothingOfWhatItChanged) {
  ASSERT_EQ(SetText(kSoftware, "A", "kept"), 0);
  const std::string before = ReadHive();
  EXPECT_EQ(RunHiveOperation(hive_,
                             [](THive& hive, bool& changed) {
                               KeyAt(hive, kSoftware, false)->Values.clear();
                               // The nonzero result must outweigh this flag: the cleared values
                               // stay out of the file.
                               changed = true;
                               return kNotFound;
                             }),
            kNotFound);
  EXPECT_EQ(ReadHive(), before);
  EXPECT_EQ(Text(kSoftware, "A"), "kept") << "the next operation reads the file again";
}

TEST_F(Hive, UnknownKeysValuesAndCommentsAreKept) {
  const std::string before =
      "REGEDIT4\n"
      "\n"
      "[HKEY_CURRENT_USER\\Software]\n"
      "\n"
      "; kept\n"
      "[HKEY_CURRENT_USER\\Software\\Lumbrel]\n"
      "\"ModemDevice\"=\"/dev/ttyUSB0\"\n"
      "\"UseWeb\"=dword:00000001\n"
      "\"Quad\"=hex(b):01,02,03,04,05,06,07,08\n"
      "\n"
      "[HKEY_CURRENT_USER\\Software\\Other]\n"
      "\"Expand\"=hex(2):25,48,00\n"
      "\n"
      "[HKEY_LOCAL_MACHINE\\System]\n"
      "@=\"x\"\n";
  // Written in the program's own form, because the rewrite formats the whole hive and the
  // comparison must show the one change alone.
  WriteHive(before);
  ASSERT_EQ(
      RunHiveOperation(hive_,
                       [](THive& hive, bool& changed) {
                         KeyAt(hive, kLumbrel, false)->SetValue("UseWeb", REG_DWORD, {0, 0, 0, 0});
                         changed = true;
                         return 0;
                       }),
      0);
  std::string after = before;
  after.replace(after.find("dword:00000001"), 14, "dword:00000000");
  EXPECT_EQ(ReadHive(), after);
}

TEST_F(Hive, ChangeOnDiskIsSeenEvenWhenTheCopyWasTrusted) {
  WriteHive("REGEDIT4\n[HKEY_CURRENT_USER\\Software]\n\"A\"=\"old\"\n");
  Age(hive_, 3600);
  EXPECT_EQ(Text(kSoftware, "A"), "old");
  // old and new have the same length, so the size cannot give the change away; the stamps, an hour
  // and half an hour back, differ.
  WriteHive("REGEDIT4\n[HKEY_CURRENT_USER\\Software]\n\"A\"=\"new\"\n");
  Age(hive_, 1800);
  EXPECT_EQ(Text(kSoftware, "A"), "new");

  // A change within the same time stamp is seen while the stamp is recent.
  WriteHive("REGEDIT4\n[HKEY_CURRENT_USER\\Software]\n\"A\"=\"one\"\n");
  EXPECT_EQ(Text(kSoftware, "A"), "one");
  struct stat info {};
  ASSERT_EQ(::stat(hive_.c_str(), &info), 0);
  WriteHive("REGEDIT4\n[HKEY_CURRENT_USER\\Software]\n\"A\"=\"two\"\n");
  // Puts back the stamp of the earlier text; as the lengths are equal too, neither stamp nor size
  // tells one from two.
  timespec same[2] = {info.st_mtim, info.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, hive_.c_str(), same, 0), 0);
  EXPECT_EQ(Text(kSoftware, "A"), "two");
}

TEST_F(Hive, DamagedFileFailsEveryCallAndIsNeverWritten) {
  // The text holds C:\Lumbrel with a single backslash, an unknown escape. Changing another key
  // must fail as well, since writing the hive would replace contents that could not be read.
  const std::string damaged =
      "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Lumbrel]\n\"Path\"=\"C:\\Lumbrel\"\n";
  WriteHive(damaged);
  EXPECT_EQ(Text(kLumbrel, "Path"), "failure " + std::to_string(kHiveDamaged));
  EXPECT_EQ(SetText(kSoftware, "x", "y"), kHiveDamaged);
  EXPECT_EQ(ReadHive(), damaged);
  EXPECT_TRUE(StrayFiles().empty());

  WriteHive("REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Lumbrel]\n\"Path\"=\"C:\\\\Lumbrel\"\n");
  EXPECT_EQ(Text(kLumbrel, "Path"), "C:\\Lumbrel") << "a mended file works again";
}

struct FailureCase {
  const char* what;
  FailingFiles::Kind kind;
  // The code given to the failing call, and also the result the operation must return.
  int cause;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
  *out << c.what;
}

class FailedReplace : public Hive, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailedReplace, LeavesTheOldFileWholeAndReportsTheCause) {
  ASSERT_EQ(SetText(kLumbrel, "DefaultName", "Home"), 0);
  const std::string before = ReadHive();
  {
    // The braces end the replacement file system before the checks, as Text below runs an
    // operation of its own; scoped is destroyed first, before the failing object it was given.
    FailingFiles failing(GetParam().kind, 1, GetParam().cause);
    ScopedFileSystem scoped(failing);
    EXPECT_EQ(SetText(kLumbrel, "DefaultName", "Work"), GetParam().cause);
  }
  EXPECT_EQ(ReadHive(), before);
  EXPECT_TRUE(StrayFiles().empty());
  EXPECT_EQ(Text(kLumbrel, "DefaultName"), "Home");
}

// The cases break different steps of a replacement, from the lock file and the temporary name
// through writing and syncing to the rename; the old text must survive whichever fails.
INSTANTIATE_TEST_SUITE_P(
    Hive, FailedReplace,
    ::testing::Values(FailureCase{"write", FailingFiles::kWrite, kDriveFull},
                      FailureCase{"sync", FailingFiles::kSync, 5},
                      FailureCase{"rename", FailingFiles::kRename, kAccessDenied},
                      FailureCase{"temporary name", FailingFiles::kTempName, kAccessDenied},
                      FailureCase{"lock file", FailingFiles::kOpen, kAccessDenied}),
    TableCaseName());

TEST_F(Hive, SymbolicLinkToTheFileStaysALink) {
  std::filesystem::create_directory(folder_ + "dotfiles");
  std::string target = folder_ + "dotfiles/lumbrel.reg";
  std::ofstream(target) << "REGEDIT4\n";
  // A rename onto the link would put a plain file in its place, so the operation has to work on
  // the file the link leads to.
  std::filesystem::create_symlink(target, hive_);
  ASSERT_EQ(SetText(kSoftware, "A", "b"), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(hive_));
  EXPECT_NE(ReadHive().find("\"A\"=\"b\""), std::string::npos);
}

TEST_F(Hive, ARewrittenFileKeepsItsPermissionsAndANewOneIsPrivate) {
  ASSERT_EQ(SetText(kSoftware, "A", "1"), 0);
  EXPECT_EQ(std::filesystem::status(hive_).permissions(), std::filesystem::perms(0600));
  // Differs from the 0600 a new file gets, so the second write shows whether the replacement file
  // takes over the mode.
  std::filesystem::permissions(hive_, std::filesystem::perms(0644));
  ASSERT_EQ(SetText(kSoftware, "A", "2"), 0);
  EXPECT_EQ(std::filesystem::status(hive_).permissions(), std::filesystem::perms(0644));
}

TEST(HivePath, FollowsTheEnvironment) {
  const char* saved = std::getenv("HOME");
  // Copied because setenv may overwrite or free what getenv returned.
  std::string home = saved != nullptr ? saved : "";
  ::unsetenv("LUMBREL_REGISTRY");
  ::setenv("HOME", "/home/ann", 1);
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(HivePath(), "/home/ann/.config/lumbrel/registry.reg");
  ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
  // A relative XDG_CONFIG_HOME is passed over and the folder under HOME is used.
  EXPECT_EQ(HivePath(), "/home/ann/.config/lumbrel/registry.reg");
  ::setenv("XDG_CONFIG_HOME", "/cfg/", 1);
  EXPECT_EQ(HivePath(), "/cfg/lumbrel/registry.reg");
  ::setenv("LUMBREL_REGISTRY", "/tmp/x/../test.reg", 1);
  // XDG_CONFIG_HOME is still set here, so this shows that LUMBREL_REGISTRY goes first; x/.. is
  // folded out of the path.
  EXPECT_EQ(HivePath(), "/tmp/test.reg");
  ::unsetenv("LUMBREL_REGISTRY");
  ::unsetenv("XDG_CONFIG_HOME");
  ::setenv("HOME", home.c_str(), 1);
}

}  // namespace
}  // namespace lumbrel
