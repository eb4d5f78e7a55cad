#include "address/Hive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "HiveFixture.h"
#include "tests/platform/FailingFiles.h"
#include "tests/support/CaseName.h"

namespace lumbrel {
namespace {

using testing::FailingFiles;

const THiveHandle kCurrentUser = HiveRoot(1);

class Hive : public HiveFixture {
 protected:
  THiveHandle Create(const std::string& path) {
    THiveHandle key = 0;
    EXPECT_EQ(HiveCreateKey(kCurrentUser, path, key), 0);
    return key;
  }
  int SetText(THiveHandle key, const std::string& name, const std::string& text) {
    return HiveSetValue(key, name, REG_SZ, text.c_str(),
                        static_cast<std::uint32_t>(text.size() + 1));
  }
  // The text of the value, or "<missing>".
  std::string Text(const std::string& path, const std::string& name) {
    THiveHandle key = 0;
    if (HiveOpenKey(kCurrentUser, path, key) != 0) {
      return "<missing key>";
    }
    char buffer[256] = {};
    std::uint32_t size = sizeof buffer;
    int result = HiveQueryValue(key, name, nullptr, buffer, &size);
    HiveCloseKey(key);
    return result == 0 ? std::string(buffer) : "<missing>";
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
  THiveHandle key = 0;
  EXPECT_EQ(HiveOpenKey(kCurrentUser, "Software\\Lumbrel", key), kNotFound);
  EXPECT_EQ(key, 0u);
  EXPECT_EQ(HiveOpenKey(kCurrentUser, "", key), 0) << "a root always opens";
  EXPECT_EQ(HiveCloseKey(key), 0);
  EXPECT_FALSE(HiveExists()) << "looking changes nothing";

  key = Create("Software\\Lumbrel");
  ASSERT_NE(key, 0u);
  EXPECT_EQ(SetText(key, "AddressBook1Title", "Dividir Azizaza Vire"), 0);
  std::uint32_t minusOne = 0xffffffff;
  EXPECT_EQ(HiveSetValue(key, "TerminateOnClose", REG_DWORD, &minusOne, 4), 0);
  EXPECT_EQ(HiveCloseKey(key), 0);
  EXPECT_EQ(ReadHive(),
            "REGEDIT4\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software]\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Lumbrel]\n"
            "\"AddressBook1Title\"=\"Dividir Azizaza Vire\"\n"
            "\"TerminateOnClose\"=dword:ffffffff\n");
  EXPECT_TRUE(StrayFiles().empty());
}

TEST_F(Hive, QueryGivesTypeSizeAndBytes) {
  THiveHandle key = Create("Software\\Lumbrel");
  const std::uint8_t record[16] = {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xf0, 0x3f};
  ASSERT_EQ(HiveSetValue(key, "", REG_BINARY, record, 16), 0);

  std::uint32_t type = 0;
  std::uint32_t size = 0;
  EXPECT_EQ(HiveQueryValue(key, "", &type, nullptr, &size), 0);
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(size, 16u);

  std::uint8_t small[8];
  size = sizeof small;
  EXPECT_EQ(HiveQueryValue(key, "", &type, small, &size), kHiveBufferTooSmall);
  EXPECT_EQ(size, 16u);

  std::uint8_t data[16] = {};
  size = sizeof data;
  EXPECT_EQ(HiveQueryValue(key, "", &type, data, &size), 0);
  EXPECT_EQ(std::vector<std::uint8_t>(data, data + 16),
            std::vector<std::uint8_t>(record, record + 16));

  EXPECT_EQ(HiveQueryValue(key, "Missing", &type, nullptr, &size), kNotFound);
  EXPECT_EQ(HiveCloseKey(key), 0);
  EXPECT_EQ(HiveQueryValue(key, "", &type, nullptr, &size), kHiveBadHandle);
  EXPECT_EQ(HiveCloseKey(key), kHiveBadHandle);
}

TEST_F(Hive, KeyAndValueNamesIgnoreLetterCase) {
  THiveHandle key = Create("Software\\Lumbrel");
  ASSERT_EQ(SetText(key, "DefaultName", "Work"), 0);
  ASSERT_EQ(SetText(key, "DEFAULTNAME", "Home"), 0);
  HiveCloseKey(key);
  EXPECT_EQ(Text("software\\LUMBREL", "defaultname"), "Home");
  EXPECT_EQ(ReadHive().find("DEFAULTNAME"), std::string::npos) << "the first spelling stays";
}

TEST_F(Hive, PathsSkipEmptyPartsAndOpenBelowOpenedKeys) {
  THiveHandle software = Create("\\Software\\\\");
  THiveHandle lumbrel = 0;
  ASSERT_EQ(HiveCreateKey(software, "Lumbrel\\Books", lumbrel), 0);
  ASSERT_EQ(SetText(lumbrel, "A", "1"), 0);
  HiveCloseKey(lumbrel);
  HiveCloseKey(software);
  EXPECT_EQ(Text("Software\\Lumbrel\\Books", "A"), "1");

  THiveHandle bad = 0;
  EXPECT_EQ(HiveCreateKey(kCurrentUser, "Software\\Two\nLines", bad), kHiveBadName);
  THiveHandle key = Create("Software");
  EXPECT_EQ(SetText(key, "Two\nLines", "x"), kHiveBadName);
  HiveCloseKey(key);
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
  WriteHive(before);
  THiveHandle key = Create("Software\\Lumbrel");
  std::uint32_t zero = 0;
  ASSERT_EQ(HiveSetValue(key, "UseWeb", REG_DWORD, &zero, 4), 0);
  HiveCloseKey(key);
  std::string after = before;
  after.replace(after.find("dword:00000001"), 14, "dword:00000000");
  EXPECT_EQ(ReadHive(), after);
}

TEST_F(Hive, ChangeOnDiskIsSeenEvenWhenTheCopyWasTrusted) {
  WriteHive("REGEDIT4\n[HKEY_CURRENT_USER\\Software]\n\"A\"=\"old\"\n");
  Age(hive_, 3600);
  EXPECT_EQ(Text("Software", "A"), "old");
  WriteHive("REGEDIT4\n[HKEY_CURRENT_USER\\Software]\n\"A\"=\"new\"\n");
  Age(hive_, 1800);
  EXPECT_EQ(Text("Software", "A"), "new");

  // A change within the same time stamp is seen while the stamp is recent.
  WriteHive("REGEDIT4\n[HKEY_CURRENT_USER\\Software]\n\"A\"=\"one\"\n");
  EXPECT_EQ(Text("Software", "A"), "one");
  struct stat info {};
  ASSERT_EQ(::stat(hive_.c_str(), &info), 0);
  WriteHive("REGEDIT4\n[HKEY_CURRENT_USER\\Software]\n\"A\"=\"two\"\n");
  timespec same[2] = {info.st_mtim, info.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, hive_.c_str(), same, 0), 0);
  EXPECT_EQ(Text("Software", "A"), "two");
}

TEST_F(Hive, DamagedFileFailsEveryCallAndIsNeverWritten) {
  const std::string damaged =
      "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Lumbrel]\n\"Path\"=\"C:\\Lumbrel\"\n";
  WriteHive(damaged);
  THiveHandle key = 0;
  EXPECT_EQ(HiveOpenKey(kCurrentUser, "Software\\Lumbrel", key), kHiveDamaged);
  EXPECT_EQ(HiveCreateKey(kCurrentUser, "Software\\New", key), kHiveDamaged);
  std::uint32_t size = 0;
  EXPECT_EQ(HiveQueryValue(kCurrentUser, "", nullptr, nullptr, &size), kHiveDamaged);
  EXPECT_EQ(SetText(kCurrentUser, "x", "y"), kHiveDamaged);
  EXPECT_EQ(ReadHive(), damaged);
  EXPECT_TRUE(StrayFiles().empty());

  WriteHive("REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Lumbrel]\n\"Path\"=\"C:\\\\Lumbrel\"\n");
  EXPECT_EQ(Text("Software\\Lumbrel", "Path"), "C:\\Lumbrel") << "a mended file works again";
}

struct FailureCase {
  const char* what;
  FailingFiles::Kind kind;
  int cause;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
  *out << c.what;
}

class FailedReplace : public Hive, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailedReplace, LeavesTheOldFileWholeAndReportsTheCause) {
  THiveHandle key = Create("Software\\Lumbrel");
  ASSERT_EQ(SetText(key, "DefaultName", "Home"), 0);
  const std::string before = ReadHive();
  {
    FailingFiles failing(GetParam().kind, 1, GetParam().cause);
    ScopedFileSystem scoped(failing);
    EXPECT_EQ(SetText(key, "DefaultName", "Work"), GetParam().cause);
  }
  EXPECT_EQ(ReadHive(), before);
  EXPECT_TRUE(StrayFiles().empty());
  EXPECT_EQ(Text("Software\\Lumbrel", "DefaultName"), "Home");
  HiveCloseKey(key);
}

INSTANTIATE_TEST_SUITE_P(
    Hive, FailedReplace,
    ::testing::Values(FailureCase{"write", FailingFiles::kWrite, kDriveFull},
                      FailureCase{"sync", FailingFiles::kSync, 5},
                      FailureCase{"rename", FailingFiles::kRename, kAccessDenied},
                      FailureCase{"temporary name", FailingFiles::kTempName, kAccessDenied}),
    TableCaseName());

TEST_F(Hive, SymbolicLinkToTheFileStaysALink) {
  std::filesystem::create_directory(folder_ + "dotfiles");
  std::string target = folder_ + "dotfiles/lumbrel.reg";
  std::ofstream(target) << "REGEDIT4\n";
  std::filesystem::create_symlink(target, hive_);
  THiveHandle key = Create("Software");
  ASSERT_EQ(SetText(key, "A", "b"), 0);
  HiveCloseKey(key);
  EXPECT_TRUE(std::filesystem::is_symlink(hive_));
  EXPECT_NE(ReadHive().find("\"A\"=\"b\""), std::string::npos);
}

TEST_F(Hive, ARewrittenFileKeepsItsPermissionsAndANewOneIsPrivate) {
  THiveHandle key = Create("Software");
  HiveCloseKey(key);
  EXPECT_EQ(std::filesystem::status(hive_).permissions(), std::filesystem::perms(0600));
  std::filesystem::permissions(hive_, std::filesystem::perms(0644));
  key = Create("Software\\Lumbrel");
  HiveCloseKey(key);
  EXPECT_EQ(std::filesystem::status(hive_).permissions(), std::filesystem::perms(0644));
}

TEST(HivePath, FollowsTheEnvironment) {
  const char* saved = std::getenv("HOME");
  std::string home = saved != nullptr ? saved : "";
  ::unsetenv("LUMBREL_REGISTRY");
  ::setenv("HOME", "/home/ann", 1);
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(HivePath(), "/home/ann/.config/lumbrel/registry.reg");
  ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
  EXPECT_EQ(HivePath(), "/home/ann/.config/lumbrel/registry.reg");
  ::setenv("XDG_CONFIG_HOME", "/cfg/", 1);
  EXPECT_EQ(HivePath(), "/cfg/lumbrel/registry.reg");
  ::setenv("LUMBREL_REGISTRY", "/tmp/x/../test.reg", 1);
  EXPECT_EQ(HivePath(), "/tmp/test.reg");
  ::unsetenv("LUMBREL_REGISTRY");
  ::unsetenv("XDG_CONFIG_HOME");
  ::setenv("HOME", home.c_str(), 1);
}

}  // namespace
}  // namespace lumbrel
