/*
 * Checks how an address record is packed into a block of bytes and read back. A block holds the 21
 * field texts in table order, each ended by a zero byte, and one more zero byte at the end. One
 * table compares packed blocks with bytes written by hand and unpacks them again, so that matching
 * mistakes in both directions still show. A second table feeds the unpacking with blocks that are
 * short or end oddly, and the single tests cover sizes, limits and the field table.
 */
#include "address/AddressRecord.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <cctype>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace lumbrel {
namespace {

using namespace std::string_literals;
using Bytes = std::vector<std::uint8_t>;

Bytes Block(const std::string& bytes) {
  return Bytes(bytes.begin(), bytes.end());
}

// Records and their data blocks, written out byte for byte in field order.
using R = TAddressRecord;

// A record with the fields given filled, the others empty.
TAddressRecord Filled(std::initializer_list<std::pair<std::string R::*, std::string>> fields) {
  // The pointer to member picks the field, so a case names just the texts it needs and the rest
  // stay empty strings.
  TAddressRecord record;
  for (const auto& [member, text] : fields) {
    record.*member = text;
  }
  return record;
}

struct PackCase {
  const char* what;
  TAddressRecord record;
  std::string block;
};

void PrintTo(const PackCase& c, std::ostream* out) {
  *out << c.what;
}

class PackedBlock : public testing::TestWithParam<PackCase> {};

TEST_P(PackedBlock, HoldsEachFieldAtItsPlaceAndUnpacksToTheRecord) {
  const PackCase& c = GetParam();
  Bytes block = PackRecord(c.record);
  EXPECT_EQ(block, Block(c.block));
  // EXPECT_EQ goes on after a mismatch, so a wrong block is still unpacked and both directions are
  // reported.
  EXPECT_EQ(UnpackRecord(block.data(), static_cast<int>(block.size())), c.record);
}

// In the first case 8 characters of text, 21 ending zeros and the final byte make 30. In the
// second, eight zeros follow Bo: one ends field 1, seven are the empty fields 2 to 8; the 13 zeros
// after the one ending Dr are fields 10 to 21 and the final byte. In the third, splitting the
// literals keeps \0 from taking the digits of the next text into an octal escape, as between LS1
// and 0113 1.
INSTANTIATE_TEST_SUITE_P(
    AddressRecord, PackedBlock,
    testing::Values(PackCase{"worked example of thirty bytes",
                             Filled({{&R::Name, "Ann"}, {&R::HomePhone, "123"}, {&R::Notes, "hi"}}),
                             "Ann\0"s                       // field 1
                             "\0\0\0\0\0"s                  // fields 2 to 6
                             "123\0"s                       // field 7
                             "\0\0\0\0\0\0\0\0\0\0\0\0\0"s  // fields 8 to 20
                             "hi\0"s                        // field 21
                             "\0"s},                        // final byte
                    PackCase{"title stands at position nine",
                             Filled({{&R::Name, "Bo"}, {&R::Title, "Dr"}}),
                             "Bo\0\0\0\0\0\0\0\0Dr\0"s + std::string(13, '\0')},
                    PackCase{"every field filled with its own text",
                             Filled({{&R::Name, "Ann Lee"},
                                     {&R::HomeAddress1, "1 High St"},
                                     {&R::HomeAddress2, "Flat 2"},
                                     {&R::HomeAddress3, "Leeds"},
                                     {&R::HomeAddress4, "Yorks"},
                                     {&R::HomeAddress5, "LS1"},
                                     {&R::HomePhone, "0113 1"},
                                     {&R::HomeFax, "0113 2"},
                                     {&R::Title, "Dr"},
                                     {&R::HomeEMail, "ann@home"},
                                     {&R::HomeWeb, "ann.home"},
                                     {&R::BusinessAddress1, "Acme Ltd"},
                                     {&R::BusinessAddress2, "Unit 3"},
                                     {&R::BusinessAddress3, "Mill Rd"},
                                     {&R::BusinessAddress4, "York"},
                                     {&R::BusinessAddress5, "YO1"},
                                     {&R::BusinessPhone, "0190 3"},
                                     {&R::BusinessFax, "0190 4"},
                                     {&R::BusinessEMail, "ann@acme"},
                                     {&R::BusinessWeb, "acme.biz"},
                                     {&R::Notes, "tea\r\nno milk"}}),
                             "Ann Lee\0"    // 1 Name
                             "1 High St\0"  // 2 to 6 home address
                             "Flat 2\0"
                             "Leeds\0"
                             "Yorks\0"
                             "LS1\0"
                             "0113 1\0"    // 7 home telephone
                             "0113 2\0"    // 8 home fax
                             "Dr\0"        // 9 title
                             "ann@home\0"  // 10 home e-mail
                             "ann.home\0"  // 11 home web page
                             "Acme Ltd\0"  // 12 to 16 business address
                             "Unit 3\0"
                             "Mill Rd\0"
                             "York\0"
                             "YO1\0"
                             "0190 3\0"          // 17 business telephone
                             "0190 4\0"          // 18 business fax
                             "ann@acme\0"        // 19 business e-mail
                             "acme.biz\0"        // 20 business web page
                             "tea\r\nno milk\0"  // 21 notes
                             "\0"s}),            // final byte
    TableCaseName());

// Nothing but the 21 ending zeros and the final byte remains.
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
  // 15 is the web address, 3 the address line and 22 the zero bytes: 12 + 31 + 15 + 3 + 22 = 83.
  EXPECT_EQ(block.size(), record.Name.size() + record.Notes.size() + 15u + 3u + 22u);
  EXPECT_EQ(UnpackRecord(block.data(), static_cast<int>(block.size())), record);
}

TEST(AddressRecord, FieldsBeyondTheirLimitsArePackedWhole) {
  TAddressRecord record;
  for (const TAddressField& field : kAddressFields) {
    // Limit bounds neither packing nor unpacking: three times the limits is 3 * 1637 characters,
    // and with 22 zero bytes the block has 4933.
    record.*field.Member = std::string(field.Limit * 3, 'x');
  }
  Bytes block = PackRecord(record);
  EXPECT_EQ(block.size(), 3u * 1637u + 22u);
  EXPECT_EQ(UnpackRecord(block.data(), static_cast<int>(block.size())), record);
}

TEST(AddressRecord, LimitsAddUpToTheFullRecord) {
  int single = 0;
  // Index 20, the notes, is left out here and checked separately: 637 + 1000 = 1637, the sum used
  // in the test above.
  for (int i = 0; i < 20; ++i) {
    single += kAddressFields[i].Limit;
  }
  EXPECT_EQ(single, 637);
  EXPECT_EQ(kAddressFields[20].Limit, 1000);
  // Indexes start at 0 and field positions at 1, so index 8 is field 9 and its control is Edit9.
  EXPECT_STREQ(kAddressFields[8].Name, "Title");
  EXPECT_STREQ(kAddressFields[8].Control, "Edit9");
  EXPECT_STREQ(kAddressFields[20].Control, "Memo1");
  EXPECT_EQ(FindAddressField("HomePhone"), &kAddressFields[6]);
  // The lookup tells upper from lower case and gives nullptr for a name it does not find.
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
  // For the empty block the size is 0 and data() may be null, so UnpackRecord must not read
  // through it.
  TAddressRecord record = UnpackRecord(block.data(), static_cast<int>(block.size()));
  for (int i = 0; i < kAddressFieldCount; ++i) {
    std::string expected = i < static_cast<int>(c.fields.size()) ? c.fields[i] : "";
    EXPECT_EQ(record.*kAddressFields[i].Member, expected) << c.what << ", field " << i + 1;
  }
}

// The explicit lengths keep the zero bytes, at which a string built from a bare literal would
// stop. Of the 25 bytes in the case with Z, the 21st zero ends the notes and Z stands in the place
// of the final byte, whose value does not matter. In the last case 20 zeros leave fields 1 to 20
// empty, the next zero ends hi as field 21, and the rest is ignored.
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
