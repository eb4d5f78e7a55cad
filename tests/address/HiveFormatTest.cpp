/*
 * Checks the text form of a registry hive: ParseHive fills a THive from text and FormatHive writes
 * the tree back. A text already in the program's own form must come back unchanged; hand-written
 * variants are accepted and come out in that form. Values that do not fit the quoted or dword form
 * fall back to hex, and a damaged text is refused with its line number while the hive keeps what
 * it had. Text and Value help to compare what was parsed as the bytes of a typed value.
 */
#include "address/HiveFormat.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace lumbrel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Every value form, comments and keys of another program, as the format writes them.
const char kCanonical[] =
    "REGEDIT4\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software]\n"
    "\n"
    "; written by hand\n"
    "[HKEY_CURRENT_USER\\Software\\Lumbrel]\n"
    "@=\"unnamed\"\n"
    "\"AddressBook1Title\"=\"Dividir Azizaza Vire\"\n"
    "\"Quoted\"=\"say \\\"hi\\\" in C:\\\\temp \xe9\"\n"
    "\"Empty\"=\"\"\n"
    "\"TerminateOnClose\"=dword:ffffffff\n"
    "\"Record\"=hex:05,00,00,00,00,00,00,00,00,00,00,00,00,00,f0,3f\n"
    "\"NoBytes\"=hex:\n"
    "; the path with variables\n"
    "\"Expand\"=hex(2):25,48,4f,4d,45,25,00\n"
    "\"Multi\"=hex(7):61,00,62,00,00\n"
    "\"Quad\"=hex(b):01,02,03,04,05,06,07,08\n"
    "\"Long\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\\\n"
    "  16,17,18,19,1a,1b,1c,1d,1e,1f,20,21,22,23,24,25,26,27,28,29,2a,2b,2c,2d,2e,\\\n"
    "  2f,30,31\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\Other Program]\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\Other Program\\Deep]\n"
    "\"Size\"=dword:0000002a\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\Software]\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Lumbrel]\n"
    "\"Machine\"=\"wide\"\n"
    "\n"
    "; the end\n";

// String values carry their ending zero byte in Data, so the expected bytes need it too: an empty
// text gives one byte, not none.
Bytes Text(const std::string& text) {
  Bytes bytes(text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

THiveValue* Value(THive& hive, const std::vector<std::string>& path, const std::string& name) {
  THiveKey* key = &hive.Top;
  for (const std::string& part : path) {
    // FindSubKey does not create, so a missing part ends the walk with nullptr; an empty path
    // would look in the top key itself.
    key = key->FindSubKey(part);
    if (key == nullptr) {
      return nullptr;
    }
  }
  return key->FindValue(name);
}

TEST(HiveFormat, FileIsWrittenBackAsItWasRead) {
  THive hive;
  ASSERT_TRUE(ParseHive(kCanonical, hive));
  EXPECT_EQ(FormatHive(hive), kCanonical);
}

TEST(HiveFormat, ValueFormsReadAsTypedBytes) {
  THive hive;
  ASSERT_TRUE(ParseHive(kCanonical, hive));
  const std::vector<std::string> lumbrel = {"HKEY_CURRENT_USER", "Software", "Lumbrel"};
  struct Case {
    const char* name;
    std::uint32_t type;
    Bytes data;
  } cases[] = {
      {"", REG_SZ, Text("unnamed")},
      {"Quoted", REG_SZ, Text("say \"hi\" in C:\\temp \xe9")},
      {"Empty", REG_SZ, Bytes{0}},
      {"TerminateOnClose", REG_DWORD, Bytes{0xff, 0xff, 0xff, 0xff}},
      {"Record", REG_BINARY, Bytes{5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xf0, 0x3f}},
      {"NoBytes", REG_BINARY, Bytes{}},
      {"Expand", REG_EXPAND_SZ, Bytes{'%', 'H', 'O', 'M', 'E', '%', 0}},
      {"Multi", REG_MULTI_SZ, Bytes{'a', 0, 'b', 0, 0}},
      {"Quad", 0xb, Bytes{1, 2, 3, 4, 5, 6, 7, 8}},
  };
  // The unnamed value, written as @, is found under the empty name. An empty quoted text still
  // gives one zero byte while hex: gives none, and hex(b) keeps its type number 0xb with its eight
  // bytes.
  for (const Case& c : cases) {
    THiveValue* value = Value(hive, lumbrel, c.name);
    ASSERT_NE(value, nullptr) << c.name;
    EXPECT_EQ(value->Type, c.type) << c.name;
    EXPECT_EQ(value->Data, c.data) << c.name;
  }
  THiveValue* longValue = Value(hive, lumbrel, "Long");
  ASSERT_NE(longValue, nullptr);
  // The three rows hold 22, 25 and 3 bytes, 50 together. Each byte equals its index, so the last,
  // at 49, is 0x31; a row lost or read twice would shift it.
  ASSERT_EQ(longValue->Data.size(), 50u);
  EXPECT_EQ(longValue->Data[49], 0x31);
  // Lower-case size must find Size, as the lookup ignores letter case. The dword 0000002a is
  // stored with its low byte first.
  THiveValue* size =
      Value(hive, {"HKEY_CURRENT_USER", "Software", "Other Program", "Deep"}, "size");
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->Data, (Bytes{0x2a, 0, 0, 0}));
}

TEST(HiveFormat, HandWrittenVariantsAreAccepted) {
  // CR LF line ends, blanks, upper-case hex, sections repeated in another letter case, a value
  // given twice (the later one counts).
  const char text[] =
      "\r\n"
      "REGEDIT4\r\n"
      "[HKEY_CURRENT_USER\\Software\\Lumbrel]\r\n"
      "  \"UseWeb\" = DWORD:1 \r\n"
      "\"Bin\"=HEX:0A, FF ,\\\r\n"
      "     1\r\n"
      "[hkey_current_user\\software\\LUMBREL]\r\n"
      "\"useweb\"=dword:00000002\r\n";
  THive hive;
  ASSERT_TRUE(ParseHive(text, hive));
  // The first spelling and place of a name stay while the later value wins: UseWeb is written
  // first, with 2. The digit 1 after the continued line becomes 01, and the parent key Software
  // gets a section of its own though the text did not give one.
  EXPECT_EQ(FormatHive(hive),
            "REGEDIT4\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software]\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Lumbrel]\n"
            "\"UseWeb\"=dword:00000002\n"
            "\"Bin\"=hex:0a,ff,01\n");
}

struct RewrittenCase {
  const char* what;
  std::string read;
  std::string written;
};

void PrintTo(const RewrittenCase& c, std::ostream* out) {
  *out << c.what;
}

class RewrittenHiveFile : public testing::TestWithParam<RewrittenCase> {};

// A text read in another form is written in the program's own, which then reads back unchanged.
TEST_P(RewrittenHiveFile, IsWrittenInTheProgramsFormAndReadsBackAsWritten) {
  THive hive;
  ASSERT_TRUE(ParseHive(GetParam().read, hive));
  const std::string written = FormatHive(hive);
  EXPECT_EQ(written, GetParam().written);
  // A fresh hive takes the second reading, so nothing left from the first can make the texts
  // agree.
  THive again;
  ASSERT_TRUE(ParseHive(written, again));
  EXPECT_EQ(FormatHive(again), written);
}

// Carriage returns and blanks at the end of a comment go: "; last" followed by three carriage
// returns with blanks between is written as "; last". The byte order mark is accepted before the
// header and is not written again.
INSTANTIATE_TEST_SUITE_P(
    HiveFormat, RewrittenHiveFile,
    testing::Values(
        RewrittenCase{"a comment ending in stray carriage returns",
                      "REGEDIT4\r\n; a note\r\r\n[HKEY_CURRENT_USER]\r\n; last \r \r\r\n",
                      "REGEDIT4\n\n; a note\n[HKEY_CURRENT_USER]\n\n; last\n"},
        RewrittenCase{"a byte order mark before the header",
                      "\xEF\xBB\xBFREGEDIT4\r\n[HKEY_CURRENT_USER\\Software]\r\n\"A\"=\"b\"\r\n",
                      "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n\"A\"=\"b\"\n"},
        RewrittenCase{
            "carriage returns before each line end",
            "REGEDIT4\r\r\n[HKEY_CURRENT_USER\\Software]\r\r\n; note\r\r\n\"A\"=\"b\"\r\r\n",
            "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n; note\n\"A\"=\"b\"\n"}),
    TableCaseName());

TEST(HiveFormat, EmptyFileIsAnEmptyHive) {
  for (const char* text : {"", "\n\n", "REGEDIT4\n"}) {
    THive hive;
    EXPECT_TRUE(ParseHive(text, hive)) << text;
    EXPECT_TRUE(hive.Top.SubKeys.empty()) << text;
  }
}

TEST(HiveFormat, BytesTheQuotedFormCannotHoldAreWrittenAsHex) {
  THive hive;
  THiveKey& key = hive.Top.SubKey("HKEY_CURRENT_USER").SubKey("Software");
  // Lines has line ends, NoNul lacks the ending zero, Inner has a zero inside, None has no bytes
  // and Short has two bytes instead of a dword's four, so these need hex. The number in brackets
  // keeps the type, 1 for text and 4 for dword. The 8-bit characters in Eight can stay quoted.
  key.SetValue("Lines", REG_SZ, Text("a\r\nb"));
  key.SetValue("NoNul", REG_SZ, Bytes{'x'});
  key.SetValue("Inner", REG_SZ, Bytes{'a', 0, 'b', 0});
  key.SetValue("None", REG_SZ, Bytes{});
  key.SetValue("Short", REG_DWORD, Bytes{1, 2});
  key.SetValue("Eight", REG_SZ, Text("\xe9t\xe9"));
  std::string text = FormatHive(hive);
  EXPECT_EQ(text,
            "REGEDIT4\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software]\n"
            "\"Lines\"=hex(1):61,0d,0a,62,00\n"
            "\"NoNul\"=hex(1):78\n"
            "\"Inner\"=hex(1):61,00,62,00\n"
            "\"None\"=hex(1):\n"
            "\"Short\"=hex(4):01,02\n"
            "\"Eight\"=\"\xe9t\xe9\"\n");
  THive back;
  ASSERT_TRUE(ParseHive(text, back));
  EXPECT_EQ(FormatHive(back), text);
  EXPECT_EQ(Value(back, {"HKEY_CURRENT_USER", "Software"}, "Lines")->Data, Text("a\r\nb"));
}

struct DamagedCase {
  const char* what;
  std::string text;
  // Counted from 1; for a bad continuation, the row that holds the junk.
  int line;
};

void PrintTo(const DamagedCase& c, std::ostream* out) {
  *out << c.what;
}

class DamagedHiveFile : public testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedHiveFile, IsRefusedWithItsLine) {
  THive hive;
  // A key put in beforehand shows whether a refused text has replaced or cleared the tree.
  hive.Top.SubKey("kept");
  int line = 0;
  EXPECT_FALSE(ParseHive(GetParam().text, hive, &line));
  EXPECT_EQ(line, GetParam().line);
  EXPECT_NE(hive.Top.FindSubKey("kept"), nullptr) << "a refused text leaves the hive alone";
}

const char kKey[] = "REGEDIT4\n[HKEY_CURRENT_USER\\Software]\n";

INSTANTIATE_TEST_SUITE_P(
    HiveFormat, DamagedHiveFile,
    testing::Values(DamagedCase{"no header", "[HKEY_CURRENT_USER\\Software]\n", 1},
                    DamagedCase{"other header", "Windows Registry Editor Version 5.00\n", 1},
                    DamagedCase{"value before any key", "REGEDIT4\n\"a\"=\"b\"\n", 2},
                    DamagedCase{"unknown line", std::string(kKey) + "junk\n", 3},
                    DamagedCase{"byte order mark after the header",
                                "REGEDIT4\n\xEF\xBB\xBF[HKEY_CURRENT_USER]\n", 2},
                    DamagedCase{"empty key part", "REGEDIT4\n[HKEY_CURRENT_USER\\\\x]\n", 2},
                    DamagedCase{"key deletion", "REGEDIT4\n[-HKEY_CURRENT_USER\\x]\n", 2},
                    DamagedCase{"unclosed section", "REGEDIT4\n[HKEY_CURRENT_USER\n", 2},
                    DamagedCase{"value deletion", std::string(kKey) + "\"a\"=-\n", 3},
                    DamagedCase{"unknown escape", std::string(kKey) + "\"a\"=\"C:\\temp\"\n", 3},
                    DamagedCase{"unclosed text", std::string(kKey) + "\"a\"=\"text\n", 3},
                    DamagedCase{"text then junk", std::string(kKey) + "\"a\"=\"x\" y\n", 3},
                    DamagedCase{"missing equals", std::string(kKey) + "\"a\" \"x\"\n", 3},
                    DamagedCase{"dword too long", std::string(kKey) + "\"a\"=dword:123456789\n", 3},
                    DamagedCase{"dword not hex", std::string(kKey) + "\"a\"=dword:12g4\n", 3},
                    DamagedCase{"hex item too long", std::string(kKey) + "\"a\"=hex:01,234\n", 3},
                    DamagedCase{"hex item missing", std::string(kKey) + "\"a\"=hex:01,,02\n", 3},
                    DamagedCase{"hex type unclosed", std::string(kKey) + "\"a\"=hex(2:00\n", 3},
                    DamagedCase{"continuation at the end", std::string(kKey) + "\"a\"=hex:01,\\\n",
                                3},
                    DamagedCase{"continuation with junk",
                                std::string(kKey) + "\"a\"=hex:01,\\\n  zz\n\"b\"=\"c\"\n", 4}),
    TableCaseName());

}  // namespace
}  // namespace lumbrel
