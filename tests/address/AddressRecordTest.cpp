#include "address/AddressRecord.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace lumbrel {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Block(const std::string& bytes) {
  return Bytes(bytes.begin(), bytes.end());
}

TEST(AddressRecord, WorkedExamplePacksToThirtyBytes) {
  TAddressRecord record;
  record.Name = "Ann";
  record.HomePhone = "123";
  record.Notes = "hi";
  const Bytes expected = {0x41, 0x6E, 0x6E, 0x00,                    // Name
                          0x00, 0x00, 0x00, 0x00, 0x00,              // fields 2-6
                          0x31, 0x32, 0x33, 0x00,                    // HomePhone
                          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // fields 8-14
                          0x00, 0x00, 0x00, 0x00, 0x00, 0x00,        // fields 15-20
                          0x68, 0x69, 0x00,                          // Notes
                          0x00};                                     // final byte
  Bytes block = PackRecord(record);
  EXPECT_EQ(block, expected);
  EXPECT_EQ(UnpackRecord(block.data(), static_cast<int>(block.size())), record);
}

TEST(AddressRecord, TitleStaysAtPositionNine) {
  TAddressRecord record;
  record.Title = "Dr";
  record.Name = "Bo";
  Bytes block = PackRecord(record);
  Bytes start = Block(std::string("Bo\0\0\0\0\0\0\0\0Dr\0", 13));
  ASSERT_GE(block.size(), start.size());
  EXPECT_EQ(Bytes(block.begin(), block.begin() + 13), start);
  EXPECT_EQ(block.size(), 4u + 22u);
}

TEST(AddressRecord, EmptyRecordIsTwentyTwoZeroBytes) {
  Bytes block = PackRecord(TAddressRecord{});
  EXPECT_EQ(block, Bytes(22, 0));
  EXPECT_EQ(UnpackRecord(block.data(), 22), TAddressRecord{});
}

TEST(AddressRecord, TextComesBackUnchanged) {
  TAddressRecord record;
  record.Name = "  Ann Smith ";
  record.Notes = "first line\r\nsecond line\r\n\r\nlast";
  record.BusinessWeb = "www.example.org";
  record.HomeAddress5 = "\xE9t\xE9";  // 8-bit characters of the code page
  Bytes block = PackRecord(record);
  EXPECT_EQ(block.size(), record.Name.size() + record.Notes.size() + 15u + 3u + 22u);
  EXPECT_EQ(UnpackRecord(block.data(), static_cast<int>(block.size())), record);
}

TEST(AddressRecord, FieldsBeyondTheirLimitsArePackedWhole) {
  TAddressRecord record;
  for (const TAddressField& field : kAddressFields) {
    record.*field.Member = std::string(field.Limit * 3, 'x');
  }
  Bytes block = PackRecord(record);
  EXPECT_EQ(block.size(), 3u * 1637u + 22u);
  EXPECT_EQ(UnpackRecord(block.data(), static_cast<int>(block.size())), record);
}

TEST(AddressRecord, LimitsAddUpToTheFullRecord) {
  int single = 0;
  for (int i = 0; i < 20; ++i) {
    single += kAddressFields[i].Limit;
  }
  EXPECT_EQ(single, 637);
  EXPECT_EQ(kAddressFields[20].Limit, 1000);
  EXPECT_STREQ(kAddressFields[8].Name, "Title");
  EXPECT_STREQ(kAddressFields[8].Control, "Edit9");
  EXPECT_STREQ(kAddressFields[20].Control, "Memo1");
  EXPECT_EQ(FindAddressField("HomePhone"), &kAddressFields[6]);
  EXPECT_EQ(FindAddressField("homephone"), nullptr);
}

struct ShortBlockCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> fields;  // the leading fields; all after them empty
};

void PrintTo(const ShortBlockCase& c, std::ostream* out) {
  *out << c.what;
}

class ShortOrDamagedBlock : public testing::TestWithParam<ShortBlockCase> {};

TEST_P(ShortOrDamagedBlock, UnpacksToEmptyTrailingFields) {
  const ShortBlockCase& c = GetParam();
  // A copy on the heap of exactly the block's size, so a read past it is caught by sanitizers.
  std::vector<char> block(c.bytes.begin(), c.bytes.end());
  TAddressRecord record = UnpackRecord(block.data(), static_cast<int>(block.size()));
  for (int i = 0; i < kAddressFieldCount; ++i) {
    std::string expected = i < static_cast<int>(c.fields.size()) ? c.fields[i] : "";
    EXPECT_EQ(record.*kAddressFields[i].Member, expected) << c.what << ", field " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(
    AddressRecord, ShortOrDamagedBlock,
    testing::Values(
        ShortBlockCase{"empty block", "", {}},
        ShortBlockCase{
            "ends after field 5", std::string("a\0b\0c\0d\0e\0", 10), {"a", "b", "c", "d", "e"}},
        ShortBlockCase{"cut inside field 2", std::string("Ann\0Stre", 8), {"Ann", "Stre"}},
        ShortBlockCase{"no zero byte at all", "Ann", {"Ann"}},
        ShortBlockCase{
            "final byte not zero", std::string("Ann\0", 4) + std::string(20, '\0') + "Z", {"Ann"}},
        ShortBlockCase{"bytes after the 21st zero ignored",
                       std::string(20, '\0') + std::string("hi\0tail\0more", 12),
                       {"", "", "", "", "", "", "", "", "", "",  "",
                        "", "", "", "", "", "", "", "", "", "hi"}}),
    TableCaseName());

}  // namespace
}  // namespace lumbrel
