/*
 * Tests the registry emulation that keeps keys and values in a text file in REGEDIT4 form. Most
 * tests drive a TRegFile through its public calls and then compare the value read back, the error
 * message raised or the raw text of the hive. Others write the hive by hand first, to present
 * types, sizes and damage that the class would not write itself. File system doubles, put in place
 * for the length of a scope, bring in refusals and writers that interfere. After each fixture test
 * the key must be closed and the opens and closes must balance.
 */
#include "address/RegFiles.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "HiveFixture.h"
#include "tests/platform/FailingFiles.h"
#include "tests/support/CaseName.h"

namespace lumbrel {

// GoogleTest finds this by argument-dependent lookup, so it must stand in the namespace of
// TVariant itself, not in the unnamed one below.
void PrintTo(const TVariant& value, std::ostream* out) {
  *out << "kind " << value.VarType() << " \"" << value.Text() << "\"";
}

namespace {

using Bytes = std::vector<std::uint8_t>;

// Opens the inner operations to the tests and counts the keys opened and closed.
class CountingRegFile : public TRegFile {
 public:
  using TRegFile::CheckResult;
  using TRegFile::DataToVariant;
  using TRegFile::FullKeyPath;
  using TRegFile::GetDataSize;
  using TRegFile::ReadData;
  using TRegFile::SplitValuePath;
  using TRegFile::VariantToData;

  // Only an open that succeeds is counted, since a failed one leaves nothing to close. Being an
  // override, it also counts the opens that the base class makes inside its own operations.
  bool OpenKey(const std::string& path, bool openOnly) override {
    bool opened = TRegFile::OpenKey(path, openOnly);
    opens += opened;
    return opened;
  }
  void CloseKey() override {
    // KeyOpen must be asked before the base class closes the key. Closing when no key is open adds
    // nothing, so spare calls do not upset the balance.
    closes += KeyOpen();
    TRegFile::CloseKey();
  }

  int opens = 0;
  int closes = 0;
};

// Ends right after the key line, so value lines appended to it belong to Software\Lumbrel, the key
// the fixture sets.
const char kHeader[] = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Lumbrel]\n";

// The file system of a settings folder that may not be changed: no file can be made in it,
// renamed in it or locked beside the hive, or of a hive file that is read-only.
class ReadOnlySettings : public FileSystemApi {
 public:
  // With wholeFolder true, making files and temporary names is refused; with false, only CanWrite
  // refuses, and only for the hive file.
  explicit ReadOnlySettings(bool wholeFolder) : wholeFolder_(wholeFolder) {}

  FileResult<int> Open(const std::string& path, OpenMode mode) override {
    // The three modes named here are taken as the ones that need no new file. Every other mode
    // counts as creating one.
    const bool creates =
        mode != OpenMode::kRead && mode != OpenMode::kReadShared && mode != OpenMode::kReadWrite;
    if (wholeFolder_ && creates) {
      return {-1, kAccessDenied};
    }
    return FileSystemApi::Open(path, mode);
  }
  FileResult<std::string> MakeTempName(const std::string& prefix,
                                       const std::string& folder) override {
    return wholeFolder_ ? FileResult<std::string>{{}, kAccessDenied}
                        : FileSystemApi::MakeTempName(prefix, folder);
  }
  // For a read-only folder the question goes on to the real file system, which may say yes. The
  // write must then be stopped by the refusals of Open or MakeTempName.
  bool CanWrite(const std::string& path) override {
    return !wholeFolder_ && NamePartOf(path) == "registry.reg" ? false
                                                               : FileSystemApi::CanWrite(path);
  }

 private:
  bool wholeFolder_;
};

class RegFile : public HiveFixture {
 protected:
  void SetUp() override {
    HiveFixture::SetUp();
    // This only names the key for later operations. It opens nothing and makes no file, which
    // KeyExistsNeverCreatesAKey relies on.
    reg_.SetKey("Software\\Lumbrel");
  }
  void TearDown() override {
    // Checked after every test, so an operation that leaves its key open fails even where the test
    // body does not look, including after errors.
    EXPECT_FALSE(reg_.KeyOpen()) << "no key stays open";
    EXPECT_EQ(reg_.opens, reg_.closes);
    HiveFixture::TearDown();
  }
  // The message of the ERegFileError that call raises.
  template <class Call>
  std::string ErrorOf(Call call) {
    try {
      call();
    } catch (const ERegFileError& error) {
      return error.Message();
    }
    // A call that raises nothing gives a text no error message has, so a comparison with the
    // expected message fails and shows why. Exceptions of other types pass through and fail the
    // test.
    return "<no error>";
  }

  CountingRegFile reg_;
};

TEST_F(RegFile, StartsUnderTheCurrentUserWithNoKey) {
  // A new object is needed because the fixture has already set a key on reg_.
  TRegFile fresh;
  EXPECT_EQ(fresh.RootKey(), hkCurrentUser);
  EXPECT_EQ(fresh.Key(), "");
  EXPECT_FALSE(fresh.KeyOpen());
  EXPECT_EQ(fresh.LastError(), 0);
}

// One stored form of the value V and what reading it must give. An empty stored text means the key
// is there but the value is not.
struct ReadCase {
  const char* what;
  const char* stored;  // value lines under the key
  TVariant fallback;
  TVariant expected;
};

void PrintTo(const ReadCase& c, std::ostream* out) {
  *out << c.what;
}

class ReadingAStoredValue : public RegFile, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadingAStoredValue, GivesTheValueOrTheDefault) {
  // The hive is written as raw text, since several of these types and sizes cannot come from
  // WriteValue.
  WriteHive(std::string(kHeader) + GetParam().stored);
  EXPECT_EQ(reg_.ReadValue("V", GetParam().fallback), GetParam().expected);
}

// A binary value is read as a 16-byte record: the kind in its first two bytes, the data from the
// ninth. For the double, 05,00 is the kind, the six ff bytes are ignored, and
// 00,00,00,00,00,00,f8,3f is 1.5 in little-endian order. In the UTF-16 text, 41,01 is Ł and 61,00
// is a; the NUL after them ends the text, so the b is dropped.
INSTANTIATE_TEST_SUITE_P(
    RegFile, ReadingAStoredValue,
    ::testing::Values(
        ReadCase{"missing value gives the default", "", 7, 7},
        ReadCase{"empty text is no missing value", "\"V\"=\"\"\n", "x", ""},
        ReadCase{"a text stays text under a number default", "\"V\"=\"12\"\n", 0, "12"},
        ReadCase{"text in the code page", "\"V\"=\"\xe9t\xe9\"\n", "", "\u00e9t\u00e9"},
        ReadCase{"text before its final NUL", "\"V\"=hex(1):61,62,00\n", "", "ab"},
        ReadCase{"text with a NUL inside is UTF-16", "\"V\"=hex(1):41,01,61,00,00,00,62,00\n", "",
                 "\u0141a"},
        ReadCase{"text without a NUL whole", "\"V\"=hex(1):61,62\n", "", "ab"},
        ReadCase{"dword as signed integer", "\"V\"=dword:ffffffff\n", 0, -1},
        ReadCase{"dword of 3 bytes is empty", "\"V\"=hex(4):01,02,03\n", 0, TVariant()},
        ReadCase{"expand string is empty", "\"V\"=hex(2):61,00\n", "d", TVariant()},
        ReadCase{"multi string is empty", "\"V\"=hex(7):61,00,00\n", "d", TVariant()},
        ReadCase{"binary of 15 bytes is empty",
                 "\"V\"=hex:04,00,00,00,00,00,00,00,00,00,00,00,00,00,00\n", "d", TVariant()},
        ReadCase{"binary of 17 bytes is empty",
                 "\"V\"=hex:04,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00\n", "d", TVariant()},
        ReadCase{"record of another kind is empty",
                 "\"V\"=hex:03,00,00,00,00,00,00,00,01,00,00,00,00,00,00,00\n", "d", TVariant()},
        ReadCase{"record of a double",
                 "\"V\"=hex:05,00,ff,ff,ff,ff,ff,ff,00,00,00,00,00,00,f8,3f\n", 0, 1.5},
        ReadCase{"zero bytes give the default", "\"V\"=hex:\n", "d", "d"},
        ReadCase{"zero-byte text gives the default", "\"V\"=hex(1):\n", "d", "d"}),
    TableCaseName());

TEST_F(RegFile, ReadingInAMissingKeyCreatesTheKey) {
  // Unlike KeyExists, ReadValue makes the key it looks in. The second read finds the key there but
  // still no value, and must give the default just the same.
  EXPECT_EQ(reg_.ReadValue("Missing", "d"), TVariant("d"));
  EXPECT_TRUE(reg_.KeyExists(""));
  EXPECT_EQ(reg_.ReadValue("Missing", "d"), TVariant("d"));
}

// The line is what the hive must hold. readBack is kept apart from written because not every kind
// survives: true is stored as ffffffff and comes back as the integer -1.
struct WriteCase {
  const char* what;
  TVariant written;
  const char* line;
  TVariant readBack;
};

void PrintTo(const WriteCase& c, std::ostream* out) {
  *out << c.what;
}

class WritingAValue : public RegFile, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WritingAValue, StoresTheTypeOfItsKind) {
  // Storing a text first makes the second write replace a value of another type. If the old type
  // or line were kept, the comparison of the whole hive would fail.
  reg_.WriteValue("V", "something else");
  reg_.WriteValue("V", GetParam().written);
  EXPECT_EQ(ReadHive(), std::string("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n") +
                            "\n[HKEY_CURRENT_USER\\Software\\Lumbrel]\n" + GetParam().line + "\n");
  EXPECT_EQ(reg_.ReadValue("V", "default"), GetParam().readBack);
}

// Numbers stand in little-endian order from the ninth byte of the record. The currency 12345 is
// hex 3039, so its bytes are 39,30; the single 1.5 is 3fc00000, so 00,00,c0,3f. A text that the
// code page cannot hold, such as one with Ł, is stored as UTF-16 with a closing NUL.
INSTANTIATE_TEST_SUITE_P(
    RegFile, WritingAValue,
    ::testing::Values(
        WriteCase{"small integer", std::int16_t{-2}, "\"V\"=dword:fffffffe", -2},
        WriteCase{"integer", 1, "\"V\"=dword:00000001", 1},
        WriteCase{"true", true, "\"V\"=dword:ffffffff", -1},
        WriteCase{"false", false, "\"V\"=dword:00000000", 0},
        WriteCase{"single", 1.5f, "\"V\"=hex:04,00,00,00,00,00,00,00,00,00,c0,3f,00,00,00,00",
                  1.5f},
        WriteCase{"double", -2.0, "\"V\"=hex:05,00,00,00,00,00,00,00,00,00,00,00,00,00,00,c0",
                  -2.0},
        WriteCase{"currency", TVariant::Currency(12345),
                  "\"V\"=hex:06,00,00,00,00,00,00,00,39,30,00,00,00,00,00,00",
                  TVariant::Currency(12345)},
        WriteCase{"date", TVariant::Date(36526.5),
                  "\"V\"=hex:07,00,00,00,00,00,00,00,00,00,00,00,d0,d5,e1,40",
                  TVariant::Date(36526.5)},
        WriteCase{"text", "Dividir \"Azizaza\" Vire", "\"V\"=\"Dividir \\\"Azizaza\\\" Vire\"",
                  "Dividir \"Azizaza\" Vire"},
        WriteCase{"empty text", "", "\"V\"=\"\"", ""},
        WriteCase{"text in the code page", "\u00e9t\u00e9", "\"V\"=\"\xe9t\xe9\"", "\u00e9t\u00e9"},
        WriteCase{"text outside the code page in UTF-16", "\u0141ukasz",
                  "\"V\"=hex(1):41,01,75,00,6b,00,61,00,73,00,7a,00,00,00", "\u0141ukasz"}),
    TableCaseName());

// The variant's kind is judged after the key is opened but before anything is stored. The refusal
// thus leaves a new key behind, yet a value already there keeps its content, here 5. The key must
// be closed on this path too, as the fixture checks.
TEST_F(RegFile, EmptyOrNullIsRefusedAndLeavesTheStoredValue) {
  for (const TVariant& invalid : {TVariant(), TVariant::Null()}) {
    reg_.SetKey("Software\\Lumbrel\\Fresh");
    EXPECT_EQ(ErrorOf([&] { reg_.WriteValue("V", invalid); }), "Invalid variant type");
    EXPECT_TRUE(reg_.KeyExists("")) << "the key was opened, and so created, first";
    reg_.SetKey("Software\\Lumbrel");
    reg_.WriteValue("Kept", 5);
    EXPECT_EQ(ErrorOf([&] { reg_.WriteValue("Kept", invalid); }), "Invalid variant type");
    EXPECT_EQ(reg_.ReadValue("Kept", 0), TVariant(5));
  }
}

TEST_F(RegFile, KeyExistsNeverCreatesAKey) {
  EXPECT_FALSE(reg_.KeyExists(""));
  EXPECT_FALSE(reg_.KeyExists("Sub"));
  // The file itself must not come into being through a question, not only the key.
  EXPECT_FALSE(HiveExists());
  // Writing to Sub\V makes Lumbrel and Sub on the way, so both exist afterwards, and "sub" finds
  // the second whatever its letter case.
  reg_.WriteValue("Sub\\V", 1);
  EXPECT_TRUE(reg_.KeyExists(""));
  EXPECT_TRUE(reg_.KeyExists("Sub"));
  EXPECT_TRUE(reg_.KeyExists("sub"));
  EXPECT_FALSE(reg_.KeyExists("Sub\\Deeper"));
  reg_.SetKey("");
  EXPECT_TRUE(reg_.KeyExists("")) << "the root itself";
  EXPECT_TRUE(reg_.KeyExists("Software\\Lumbrel\\Sub"));
}

TEST_F(RegFile, DynDataOnlyOpensKeysThatExist) {
  // Under this root a missing key is not made on opening, so both reading and writing fail. The
  // key has to come from a hive written by hand, and from then on values are read and written as
  // usual.
  reg_.SetRootKey(hkDynData);
  EXPECT_EQ(ErrorOf([&] { reg_.ReadValue("V", 0); }), "Can't open a Key");
  EXPECT_EQ(ErrorOf([&] { reg_.WriteValue("V", 0); }), "Can't open a Key");
  EXPECT_FALSE(reg_.KeyExists(""));
  WriteHive("REGEDIT4\n[HKEY_DYN_DATA\\Software\\Lumbrel]\n\"V\"=dword:00000003\n");
  EXPECT_EQ(reg_.ReadValue("V", 0), TVariant(3));
  reg_.WriteValue("W", "w");
  EXPECT_EQ(reg_.ReadValue("W", 0), TVariant("w"));
}

TEST_F(RegFile, EmptyKeyPathOpensTheRootItself) {
  reg_.SetKey("");
  reg_.WriteValue("AtRoot", 1);
  EXPECT_EQ(reg_.ReadValue("AtRoot", 0), TVariant(1));
  EXPECT_NE(ReadHive().find("[HKEY_CURRENT_USER]\n\"AtRoot\"=dword:00000001"), std::string::npos);
}

// A single backslash parts a sub key from the value name, and one at the very start is dropped. A
// pair of backslashes belongs to the name, and the hive doubles each of them, so the two in a\\b
// are stored as four. The empty name is the unnamed value, written as @.
TEST_F(RegFile, NamesAddressTheUnnamedValueAndSubKeys) {
  reg_.WriteValue("", "unnamed");
  reg_.WriteValue("a\\\\b", "pair");
  reg_.WriteValue("Books\\Title", "sub");
  reg_.WriteValue("\\Lead", "lead");
  EXPECT_EQ(ReadHive(), std::string(kNewHiveStart) +
                            "@=\"unnamed\"\n"
                            "\"a\\\\\\\\b\"=\"pair\"\n"
                            "\"Lead\"=\"lead\"\n"
                            "\n"
                            "[HKEY_CURRENT_USER\\Software\\Lumbrel\\Books]\n"
                            "\"Title\"=\"sub\"\n");
  EXPECT_EQ(reg_.ReadValue("", 0), TVariant("unnamed"));
  EXPECT_EQ(reg_.ReadValue("a\\\\b", 0), TVariant("pair"));
  EXPECT_EQ(reg_.ReadValue("Books\\Title", 0), TVariant("sub"));
}

// These inner calls work on the key opened last, so OpenKey must come first. GetDataSize answers
// -1 for a missing value, whereas ReadData raises an error for it. A buffer of 8 bytes for a value
// of 16 is refused rather than filled in part.
TEST_F(RegFile, AValuesTypeAndSizeComeFirstAndTooSmallABufferIsRefused) {
  WriteHive(std::string(kHeader) + "@=hex:05,00,00,00,00,00,00,00,00,00,00,00,00,00,f0,3f\n");
  ASSERT_TRUE(reg_.OpenKey("Software\\Lumbrel", true));
  std::uint32_t type = REG_NONE;
  EXPECT_EQ(reg_.GetDataSize("", type), 16);
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(reg_.GetDataSize("Missing", type), -1);

  Bytes small(8);
  EXPECT_EQ(ErrorOf([&] { reg_.ReadData("", small.data(), 8); }), "Reg Error: 0000004B");
  Bytes data(16);
  EXPECT_EQ(reg_.ReadData("", data.data(), 16), REG_BINARY);
  EXPECT_EQ(data, (Bytes{5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xf0, 0x3f}));
  EXPECT_EQ(ErrorOf([&] { reg_.ReadData("Missing", data.data(), 16); }), "Reg Error: 00000002");
  reg_.CloseKey();
  EXPECT_EQ(ErrorOf([&] { reg_.ReadData("", data.data(), 16); }), "Reg Error: 00000009")
      << "no key is open";
}

TEST_F(RegFile, KeyAndValueNamesIgnoreLetterCase) {
  reg_.WriteValue("DefaultName", "Work");
  // Both spellings name one value, so this write replaces Work with Home. The name stays in the
  // hive as first written, and so does the key's.
  reg_.WriteValue("DEFAULTNAME", "Home");
  reg_.SetKey("software\\LUMBREL");
  EXPECT_EQ(reg_.ReadValue("defaultname", ""), TVariant("Home"));
  EXPECT_EQ(ReadHive().find("DEFAULTNAME"), std::string::npos) << "the first spelling stays";
  EXPECT_EQ(ReadHive().find("LUMBREL"), std::string::npos);
}

TEST_F(RegFile, KeyPathsSkipEmptyPartsAndNamesWithLineBreaksAreRefused) {
  // Leading, doubled and trailing backslashes leave empty parts, which are skipped, so this path
  // and the plain one set below reach the same key.
  reg_.SetKey("\\Software\\\\Lumbrel\\Books\\");
  reg_.WriteValue("A", "1");
  reg_.SetKey("Software\\Lumbrel\\Books");
  EXPECT_EQ(reg_.ReadValue("A", ""), TVariant("1"));

  // The hive is text with one line for each key and value, so a line break inside a name would
  // tear its line apart. Both refusals must leave the file byte for byte as it was.
  const std::string before = ReadHive();
  reg_.SetKey("Software\\Two\nLines");
  EXPECT_EQ(ErrorOf([&] { reg_.WriteValue("A", 1); }), "Reg Error: 00000016");
  reg_.SetKey("Software");
  EXPECT_EQ(ErrorOf([&] { reg_.WriteValue("Two\nLines", 1); }), "Reg Error: 00000016");
  EXPECT_EQ(ReadHive(), before);
}

// The split falls at the last backslash that is not half of a pair, and a sub key always comes
// back with a leading backslash. In Sub\a\\b the pair is stepped over, which gives \Sub and a\\b.
// With nothing but a pair, as in a\\b, there is no sub key at all.
TEST(RegFilePaths, SplitValuePathStepsOverBackslashPairs) {
  struct Case {
    const char* name;
    const char* subKey;
    const char* valueName;
  } cases[] = {
      {"Name", "", "Name"},
      {"", "", ""},
      {"Sub\\Name", "\\Sub", "Name"},
      {"A\\B\\Name", "\\A\\B", "Name"},
      {"\\Sub\\Name", "\\Sub", "Name"},
      {"a\\\\b", "", "a\\\\b"},
      {"Sub\\a\\\\b", "\\Sub", "a\\\\b"},
      {"\\Name", "\\", "Name"},
      {"Sub\\", "\\Sub", ""},
  };
  for (const Case& c : cases) {
    // Both results start as "?", because an empty text is a right answer in some cases and would
    // hide an output that was never set.
    std::string subKey = "?";
    std::string valueName = "?";
    CountingRegFile::SplitValuePath(c.name, subKey, valueName);
    EXPECT_EQ(subKey, c.subKey) << c.name;
    EXPECT_EQ(valueName, c.valueName) << c.name;
  }
}

TEST(RegFilePaths, FullKeyPathJoinsWithOneBackslash) {
  CountingRegFile reg;
  // With no key set, no backslash is put before the name, and with no name none is put after the
  // key.
  EXPECT_EQ(reg.FullKeyPath(""), "");
  EXPECT_EQ(reg.FullKeyPath("Sub"), "Sub");
  reg.SetKey("Software\\Lumbrel");
  EXPECT_EQ(reg.FullKeyPath(""), "Software\\Lumbrel");
  EXPECT_EQ(reg.FullKeyPath("Sub"), "Software\\Lumbrel\\Sub");
}

TEST(RegFileErrors, ResultCodesShowAsEightHexDigits) {
  CountingRegFile reg;
  EXPECT_NO_THROW(reg.CheckResult(0));
  // The code is padded with zeros to eight digits and written in capitals. LastError must keep the
  // same code the message shows.
  for (auto [code, message] :
       {std::pair{5, "Reg Error: 00000005"}, std::pair{0xABCDEF, "Reg Error: 00ABCDEF"}}) {
    try {
      reg.CheckResult(code);
      // Without this, a CheckResult that returned normally would skip the checks in the handler,
      // and the test would pass.
      ADD_FAILURE() << "no error for " << code;
    } catch (const ERegFileError& error) {
      EXPECT_EQ(error.Message(), message);
      EXPECT_EQ(reg.LastError(), code);
    }
  }
}

// The damage is the single backslash in the path, as the hive writes a backslash in text doubled.
// KeyExists raises the error too instead of answering false, and the write must not replace the
// file, since that would lose whatever else it holds.
TEST_F(RegFile, DamagedHiveFailsEveryOperationAndIsKept) {
  const std::string damaged = std::string(kHeader) + "\"Path\"=\"C:\\Lumbrel\"\n";
  WriteHive(damaged);
  EXPECT_EQ(ErrorOf([&] { reg_.ReadValue("V", 0); }), "Reg Error: 0000004A");
  EXPECT_EQ(reg_.LastError(), kHiveDamaged);
  EXPECT_EQ(ErrorOf([&] { reg_.WriteValue("V", 1); }), "Reg Error: 0000004A");
  EXPECT_EQ(ErrorOf([&] { reg_.KeyExists(""); }), "Reg Error: 0000004A");
  EXPECT_EQ(ReadHive(), damaged);
}

TEST_F(RegFile, FailedWriteClosesTheKeyAndKeepsTheCode) {
  reg_.WriteValue("V", 1);
  // The rename is made to fail, so the new content never takes the place of the old file and the
  // value 1 can still be read. LastError must hold the code of the failed write even though the
  // key has been closed since.
  testing::FailingFiles failing(testing::FailingFiles::kRename, 1, kAccessDenied);
  ScopedFileSystem scoped(failing);
  EXPECT_EQ(ErrorOf([&] { reg_.WriteValue("V", 2); }), "Reg Error: 00000005");
  EXPECT_EQ(reg_.LastError(), kAccessDenied);
  EXPECT_FALSE(reg_.KeyOpen());
  EXPECT_EQ(reg_.ReadValue("V", 0), TVariant(1));
}

TEST_F(RegFile, EachOperationOpensOneKeyAndClosesIt) {
  reg_.WriteValue("V", 1);
  reg_.ReadValue("V", 0);
  reg_.KeyExists("");
  // One open for each of the three calls, and as many closes: no operation leaves its key to the
  // next.
  EXPECT_EQ(reg_.opens, 3);
  EXPECT_EQ(reg_.closes, 3);
}

// A settings folder or file that may not be changed is read as ever; only a write is refused,
// with the access-denied code, and the file stays as it was.
TEST_F(RegFile, ReadOnlySettingsAreReadButNeverWritten) {
  const std::string text = std::string(kHeader) + "\"DefaultName\"=\"Ann\"\n";
  for (bool wholeFolder : {true, false}) {
    SCOPED_TRACE(wholeFolder ? "read-only folder" : "read-only file");
    WriteHive(text);
    ReadOnlySettings files(wholeFolder);
    // Declared after files, so it is destroyed first, while the file system it was given still
    // exists.
    ScopedFileSystem seam(files);
    EXPECT_EQ(reg_.ReadValue("DefaultName", 0), TVariant("Ann"));
    // Reading normally makes a missing key, which is impossible here. The failure must not reach
    // the caller, who gets the default instead.
    EXPECT_EQ(reg_.ReadValue("Missing\\Value", 7), TVariant(7));
    EXPECT_FALSE(reg_.KeyExists("Missing"));
    EXPECT_EQ(ErrorOf([&] { reg_.WriteValue("DefaultName", "Bob"); }), "Reg Error: 00000005");
    EXPECT_EQ(reg_.LastError(), kAccessDenied);
    EXPECT_EQ(ReadHive(), text);
  }
}

// Another program rewrites the value between any two file operations of a read: the read gets
// the old value or the new one, never a failure.
TEST_F(RegFile, AValueRewrittenWhileItIsReadIsReadWhole) {
  const std::string longer = std::string(kHeader) + "\"DefaultName\"=\"Annabel Smith-Jones\"\n";
  const std::string shorter = std::string(kHeader) + "\"DefaultName\"=\"Ann\"\n";
  // Rewrites the hive in place just before each open but the first. The second open makes opens_ 2
  // and writes texts_[0], the longer text, the third writes texts_[1], the shorter, and so on by
  // turns. A size taken before one open is therefore wrong after the next.
  class AnotherWriter : public FileSystemApi {
   public:
    AnotherWriter(std::string first, std::string second)
        : texts_{std::move(first), std::move(second)} {}
    FileResult<int> Open(const std::string& path, OpenMode mode) override {
      if (NamePartOf(path) == "registry.reg" && opens_++ > 0) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the file is opened for the reader.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << texts_[opens_ % 2];
      }
      return FileSystemApi::Open(path, mode);
    }

   private:
    std::string texts_[2];
    int opens_ = 0;
  };
  WriteHive(longer);
  AnotherWriter files(longer, shorter);
  ScopedFileSystem seam(files);
  // The count of opens runs on from one read to the next, so later reads can meet the change at
  // another step, from short to long as well as from long to short.
  for (int i = 0; i < 4; ++i) {
    const std::string read = reg_.ReadValue("DefaultName", 0).Text();
    EXPECT_TRUE(read == "Ann" || read == "Annabel Smith-Jones") << read;
  }
}

// The settings file may be reached through a symbolic link that points where no file is yet.
TEST_F(RegFile, ALinkToASettingsFileNotMadeYetGetsItsFile) {
  // The folder the link points into exists, but the file does not, so the first write has to make
  // it there.
  std::filesystem::create_directory(folder_ + "dotfiles");
  std::filesystem::create_symlink(folder_ + "dotfiles/lumbrel.reg", hive_);
  reg_.WriteValue("DefaultName", "Ann");
  // Renaming a new file over the link would replace the link with a plain file and leave its
  // target unmade. The write must follow the link instead.
  EXPECT_TRUE(std::filesystem::is_symlink(hive_));
  EXPECT_NE(ReadHive().find("\"DefaultName\"=\"Ann\"\n"), std::string::npos);
  EXPECT_EQ(reg_.ReadValue("DefaultName", 0), TVariant("Ann"));
}

TEST_F(RegFile, AByteOrderMarkBeforeTheHeaderIsReadAndDropped) {
  WriteHive("\xEF\xBB\xBF" + std::string(kHeader) + "\"DefaultName\"=\"Ann\"\n");
  EXPECT_EQ(reg_.ReadValue("DefaultName", 0), TVariant("Ann"));
  reg_.WriteValue("UseWeb", 1);
  // rfind with position 0 asks whether the text begins with the header. The mark stood before it
  // and must be gone once the hive has been rewritten, while the values are kept.
  EXPECT_EQ(ReadHive().rfind("REGEDIT4\n", 0), 0u);
  EXPECT_NE(ReadHive().find("\"UseWeb\"=dword:00000001\n"), std::string::npos);
}

// Each write changes one value in a file that both programs share. If one program read the hive,
// the other wrote it, and the first then wrote back its older copy, a value would vanish. The
// names P0_ and P1_ never clash, so all 1000 must be there at the end.
TEST_F(RegFile, TwoProgramsWritingAtOnceLoseNoValue) {
  constexpr int kValues = 500;
  std::vector<pid_t> children;
  for (int program = 0; program < 2; ++program) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child only counts its failures and reports them through its exit status, since
      // assertions made in it would not reach the parent. It leaves by _exit, so that it does not
      // go on to run the fixture's TearDown or the tests that follow.
      int failures = 0;
      TRegFile reg;
      reg.SetKey("Software\\Lumbrel");
      for (int i = 0; i < kValues; ++i) {
        try {
          reg.WriteValue("P" + std::to_string(program) + "_" + std::to_string(i), i);
        } catch (const ERegFileError&) {
          ++failures;
        }
      }
      ::_exit(failures == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  // Both children must have ended before the values are counted, and a child that was killed by a
  // signal fails the test too.
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  int found = 0;
  for (int program = 0; program < 2; ++program) {
    for (int i = 0; i < kValues; ++i) {
      // The default -1 equals no value written, as those run from 0 to 499, so a lost value is
      // never counted as found.
      found += reg_.ReadValue('P' + std::to_string(program) + "_" + std::to_string(i), -1) ==
               TVariant(i);
    }
  }
  EXPECT_EQ(found, 2 * kValues);
}

}  // namespace
}  // namespace lumbrel
