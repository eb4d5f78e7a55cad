// CSV files from mail programs and webmail, and our own, read into records.

#include <gtest/gtest.h>

#include "interchange/ContactFiles.h"
#include "interchange/Csv.h"
#include "tests/interchange/RecordFields.h"
#include "tests/support/CaseName.h"

namespace lumbrel::testing {
namespace {

// Field contents that look like structure must stay content, and which character is the delimiter
// is settled from the header line alone.
TEST(CsvTest, QuotedFieldsHoldDelimitersQuotesAndLineBreaks) {
  // Traced through: the doubled quotes around hi become single ones, and the CR LF inside quotes
  // stays in its field instead of ending the row. In x"y the quote is plain text because it does
  // not open the field. The blank line before "last" gives no row, while the comma after "last"
  // gives one more, empty field even though no line break follows it.
  EXPECT_EQ(ReadCsv("a,\"b,1\",\"say \"\"hi\"\"\"\r\n\"two\r\nlines\",,x\"y\n\nlast,", ','),
            (std::vector<TCsvRow>{
                {"a", "b,1", "say \"hi\""}, {"two\r\nlines", "", "x\"y"}, {"last", ""}}));
  // A quote that never closes takes the rest of the input, line break included, so the result is
  // one row with one field and nothing is lost.
  EXPECT_EQ(ReadCsv("\"never closed,\r\nstill", ','),
            (std::vector<TCsvRow>{{"never closed,\r\nstill"}}));
  // Outside the quotes the first line has two semicolons and one comma, so the semicolon wins. The
  // five commas of the second line must not count, or the comma would win by six to two.
  EXPECT_EQ(CsvDelimiter("\"a;b\",c;d;e\r\n1,2,3,4,5,6"), ';');
  EXPECT_EQ(CsvDelimiter("Name\tHome Phone\r\n"), '\t');
  // A header of a single column has no delimiter to find, and the comma is the fallback.
  EXPECT_EQ(CsvDelimiter("Name\r\n"), ',');
}

TEST(CsvTest, ALineOfFieldsQuotesOnlyWhatNeedsIt) {
  // A comma, a quote or a line break makes a field need quotes, and a quote within it is doubled.
  // The empty last field is written bare, which leaves the comma standing right before the closing
  // CR LF.
  EXPECT_EQ(CsvLine({"plain", "a,b", "say \"hi\"", "two\r\nlines", ""}),
            "plain,\"a,b\",\"say \"\"hi\"\"\",\"two\r\nlines\",\r\n");
}

// One export and what its first row must become. The bytes are a std::string so that they can hold
// NULs: the UTF-16 case passes its length, 24, because a string built from the pointer alone would
// end at the first NUL. That is 2 bytes of byte order mark, 12 of "Name" with its line break and
// 10 of the name with its own. Names in fields have to be ones FindAddressField knows, since
// RecordWith uses its result unchecked.
struct CsvCase {
  const char* what;
  std::string file;
  std::vector<std::pair<std::string, std::string>> fields;  // of the first row
  // GoogleTest finds this by argument lookup and prints the description in place of the file's raw
  // bytes.
  friend void PrintTo(const CsvCase& c, std::ostream* out) { *out << c.what; }
};

class CsvImportTest : public ::testing::TestWithParam<CsvCase> {};

// Both records are turned into text before they are compared. FilledFields lists them in the order
// of kAddressFields, so the order within a case does not matter, and a field that was filled but
// is not listed in the case fails as an extra line.
TEST_P(CsvImportTest, TheFirstRowFillsTheFieldsOfTheMapping) {
  const TContactFile file = ReadContactFile(GetParam().file);
  // These two checks are ASSERTs because the line after them reads People[0], which must not
  // happen on an empty list.
  ASSERT_TRUE(file.Understood);
  ASSERT_FALSE(file.People.empty());
  EXPECT_EQ(FilledFields(file.People[0].Record), FilledFields(RecordWith(GetParam().fields)));
}

// Some results are joined or moved. In the first case "N Yorks" and "UK" share HomeAddress4 as "N
// Yorks, UK", and the company takes BusinessAddress1, so the street goes to BusinessAddress2. A
// value with no free field is added to the notes with a label, after the notes of the file itself.
// With several telephone columns the order matters: "Home Phone" takes HomePhone before "Car
// Phone" does, but in the case without it the car number, "car", lands there and only "as" is left
// for the notes.
INSTANTIATE_TEST_SUITE_P(
    Exports, CsvImportTest,
    ::testing::Values(
        CsvCase{"a mail program's export with street lines and a mobile",
                "\"Title\",\"First Name\",\"Middle Name\",\"Last Name\",\"Company\","
                "\"Business Street\",\"Business City\",\"Business Postal Code\","
                "\"Home Street\",\"Home Street 2\",\"Home City\",\"Home State\","
                "\"Home Postal Code\",\"Home Country/Region\",\"Home Phone\",\"Mobile Phone\","
                "\"Business Fax\",\"E-mail Address\",\"E-mail 2 Address\",\"Notes\"\r\n"
                "\"Ms\",\"Mary\",\"\",\"Major\",\"Big Co\",\"5 Work Rd\",\"Leeds\",\"LS2 2BB\","
                "\"3 Home Ln\",\"Flat 1\",\"York\",\"N Yorks\",\"YO1 1AA\",\"UK\",\"01904 1\","
                "\"07700 2\",\"0113 3\",\"mary@example.com\",\"mm@example.com\",\"hi\"\r\n",
                {{"Name", "Mary Major"},
                 {"Title", "Ms"},
                 {"HomeAddress1", "3 Home Ln"},
                 {"HomeAddress2", "Flat 1"},
                 {"HomeAddress3", "York"},
                 {"HomeAddress4", "N Yorks, UK"},
                 {"HomeAddress5", "YO1 1AA"},
                 {"HomePhone", "01904 1"},
                 {"HomeEMail", "mary@example.com"},
                 {"BusinessAddress1", "Big Co"},
                 {"BusinessAddress2", "5 Work Rd"},
                 {"BusinessAddress3", "Leeds"},
                 {"BusinessAddress5", "LS2 2BB"},
                 {"BusinessFax", "0113 3"},
                 {"Notes", "hi\r\nMobile: 07700 2\r\nE-mail: mm@example.com"}}},
        CsvCase{"a webmail export with numbered labelled columns and several values a cell",
                "Name,Given Name,Family Name,E-mail 1 - Type,E-mail 1 - Value,Phone 1 - Type,"
                "Phone 1 - Value,Phone 2 - Type,Phone 2 - Value,Address 1 - Type,"
                "Address 1 - Street,Address 1 - City,Address 1 - Postal Code,"
                "Website 1 - Type,Website 1 - Value\n"
                "Sam Lee,Sam,Lee,* Work,sam@work.example ::: sam@other.example,Mobile,555 1,"
                "Work Fax,555 2,Home,9 Elm St,Springfield,12345,Home,http://sam.example\n",
                {{"Name", "Sam Lee"},
                 {"HomeAddress1", "9 Elm St"},
                 {"HomeAddress3", "Springfield"},
                 {"HomeAddress5", "12345"},
                 {"HomePhone", "555 1"},
                 {"HomeWeb", "http://sam.example"},
                 {"BusinessFax", "555 2"},
                 {"BusinessEMail", "sam@work.example"},
                 {"Notes", "E-mail: sam@other.example"}}},
        CsvCase{"a mail client's export, semicolons and Windows-1252",
                "First Name;Last Name;Display Name;Primary Email;Work Phone;Home Address;"
                "Home City;Home ZipCode;Work Address;Work Address 2;Organization\r\n"
                "Ren\xE9;Roux;Ren\xE9 Roux;rene@example.fr;01 23;2 Rue;Lyon;69001;Tour A;"
                "\xC9tage 3;Soci\xE9t\xE9\r\n",
                {{"Name", "René Roux"},
                 {"HomeAddress1", "2 Rue"},
                 {"HomeAddress3", "Lyon"},
                 {"HomeAddress5", "69001"},
                 {"HomeEMail", "rene@example.fr"},
                 {"BusinessAddress1", "Société"},
                 {"BusinessAddress2", "Tour A"},
                 {"BusinessAddress3", "Étage 3"},
                 {"BusinessPhone", "01 23"}}},
        CsvCase{"every telephone column of a mail program, in its order",
                "\"First Name\",\"Last Name\",\"Assistant's Phone\",\"Business Fax\","
                "\"Business Phone\",\"Business Phone 2\",\"Callback\",\"Car Phone\","
                "\"Company Main Phone\",\"Home Fax\",\"Home Phone\",\"Home Phone 2\",\"ISDN\","
                "\"Mobile Phone\",\"Other Fax\",\"Other Phone\",\"Pager\",\"Primary Phone\","
                "\"Radio Phone\",\"TTY/TDD Phone\",\"Telex\"\r\n"
                "\"Pat\",\"Lee\",\"as\",\"bf\",\"b1\",\"b2\",\"cb\",\"car\",\"cm\",\"hf\",\"h1\","
                "\"h2\",\"isdn\",\"m\",\"of\",\"o\",\"p\",\"pr\",\"r\",\"tty\",\"tx\"\r\n",
                {{"Name", "Pat Lee"},
                 {"HomePhone", "h1"},
                 {"HomeFax", "hf"},
                 {"BusinessPhone", "b1"},
                 {"BusinessFax", "bf"},
                 {"Notes",
                  "Phone: h2\r\nPhone: b2\r\nPhone: cm\r\nPhone: as\r\nMobile: m\r\nPager: p\r\n"
                  "Phone: pr\r\nPhone: o\r\nPhone: car\r\nPhone: cb\r\nPhone: r\r\n"
                  "Phone: isdn\r\nPhone: tty\r\nPhone: tx\r\nFax: of"}}},
        CsvCase{"further telephone columns take the fields that are free",
                "First Name,Assistant's Phone,Car Phone,Company Main Phone\r\n"
                "Kim,as,car,cm\r\n",
                {{"Name", "Kim"},
                 {"HomePhone", "car"},
                 {"BusinessPhone", "cm"},
                 {"Notes", "Phone: as"}}},
        CsvCase{"a middle name, a suffix and a department",
                "\"First Name\",\"Middle Name\",\"Last Name\",\"Suffix\",\"E-mail Address\","
                "\"Home Phone\",\"Car Phone\",\"Company Main Phone\",\"Other Fax\","
                "\"Assistant's Phone\",\"Department\",\"Notes\"\r\n"
                "\"Tom\",\"Q\",\"Ray\",\"Jr.\",\"t@x\",\"1\",\"2\",\"3\",\"4\",\"5\",\"Sales\","
                "\"n\"\r\n",
                {{"Name", "Tom Q Ray Jr."},
                 {"HomePhone", "1"},
                 {"HomeEMail", "t@x"},
                 {"BusinessPhone", "3"},
                 {"Notes", "n\r\nDepartment: Sales\r\nPhone: 5\r\nPhone: 2\r\nFax: 4"}}},
        CsvCase{"a mail program's columns with no field keep what was typed, not its defaults",
                "\"First Name\",\"Last Name\",\"Anniversary\",\"Assistant's Name\",\"Birthday\","
                "\"Categories\",\"E-mail Address\",\"E-mail Type\",\"E-mail Display Name\","
                "\"Gender\",\"Hobby\",\"Home Address PO Box\",\"Notes\",\"Priority\",\"Private\","
                "\"Sensitivity\",\"Spouse\",\"User 1\"\r\n"
                "\"Ann\",\"Bee\",\"0/0/00\",\"Carl\",\"0/0/00\",\"\",\"a@b\",\"SMTP\","
                "\"Ann Bee (a@b)\",\"Unspecified\",\"\",\"PO Box 7\",\"\",\"Normal\",\"False\","
                "\"Normal\",\"Dan\",\"Locker 12\"\r\n",
                {{"Name", "Ann Bee"},
                 {"HomeAddress1", "PO Box 7"},
                 {"HomeEMail", "a@b"},
                 {"Notes", "Assistant's Name: Carl\r\nSpouse: Dan\r\nUser 1: Locker 12"}}},
        CsvCase{"a webmail export's columns with no field, without its own group",
                "Name,Given Name,Additional Name,Family Name,Name Suffix,Gender,Group Membership,"
                "Organization 1 - Name,Organization 1 - Department,Relation 1 - Type,"
                "Relation 1 - Value,E-mail 1 - Type,E-mail 1 - Value\n"
                ",Ann,B,Cole,III,female,* myContacts ::: Friends,Acme,R&D,Spouse,Dan,* Home,"
                "ann@x\n",
                {{"Name", "Ann B Cole III"},
                 {"HomeEMail", "ann@x"},
                 {"BusinessAddress1", "Acme"},
                 {"Notes",
                  "Gender: female\r\nGroup Membership: Friends\r\nDepartment: R&D\r\n"
                  "Relation 1 - Type: Spouse\r\nRelation 1 - Value: Dan"}}},
        CsvCase{"a UTF-8 byte order mark before Windows-1252 bytes",
                "\xEF\xBB\xBFName,Home City\r\nJos\xE9,M\xE1laga\r\n",
                {{"Name", "José"}, {"HomeAddress3", "Málaga"}}},
        CsvCase{"UTF-16 with a byte order mark",
                std::string("\xFF\xFE"
                            "N\0a\0m\0e\0\r\0\n\0"
                            "\xD3\0s\0k\0\r\0\n\0",
                            24),
                {{"Name", "Ósk"}}}),
    TableCaseName());

// Here whole records are compared, so a field that should have stayed empty counts as much as a
// filled one.
TEST(CsvTest, OurOwnExportReadsBackFieldForField) {
  // Each record holds something the reader could mistake: quotes, a comma inside a field, notes
  // with a "Mobile:" line like those the import adds itself, and a trailing line break that must
  // survive. The notes of the second record hold a complete vCard, and the file must still be read
  // as a table.
  const std::vector<TAddressRecord> records = {
      RecordWith({{"Name", "Quote \"Q\" Person"},
                  {"HomeAddress4", "a, b"},
                  {"BusinessWeb", "example.com"},
                  {"Notes", "line one\r\nMobile: 1\r\n"}}),
      RecordWith({{"Name", "Card in notes"}, {"Notes", "BEGIN:VCARD\r\nFN:Other\r\nEND:VCARD"}}),
      RecordWith({{"Name", "Second"}, {"Title", "Dr"}})};
  const TContactFile file = ReadContactFile(CsvFile(records));
  // The loop indexes both lists by the same number, so the sizes have to agree before it starts.
  ASSERT_EQ(file.People.size(), records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(file.People[i].Record, records[i]);
  }
  EXPECT_EQ(file.People[1].Where, "row 3");
}

// A spreadsheet that saves the table again writes line breaks as it likes; the record keeps
// them as CR LF.
TEST(CsvTest, LineBreaksInNotesAreStoredAsCrLf) {
  // The same cells are read under two headers, one made of our own field names and one with "Home
  // Street", the column name of a mail program. Neither way of reading may skip the change of line
  // breaks.
  for (const char* header : {"Name,HomeAddress1,Notes", "Name,Home Street,Notes"}) {
    // The rows themselves end in a bare LF throughout, so only the breaks inside the quoted cells
    // differ from one row to the next.
    const TContactFile file = ReadContactFile(std::string(header) +
                                              "\n"
                                              "Lf,x,\"a\nb\"\n"
                                              "Cr,x,\"a\rb\"\n"
                                              "CrLf,x,\"a\r\nb\"\n"
                                              "Mixed,x,\"a\n\nb\r\"\n");
    ASSERT_EQ(file.People.size(), 4u) << header;
    // The pairs are a person's index and the notes expected. CR LF counts as one break and is not
    // doubled. In the "Mixed" row two LFs are two breaks and the CR at the end is a third, so
    // "a\n\nb\r" becomes "a\r\n\r\nb\r\n".
    for (const auto& [person, notes] : std::vector<std::pair<std::size_t, std::string>>{
             {0, "a\r\nb"}, {1, "a\r\nb"}, {2, "a\r\nb"}, {3, "a\r\n\r\nb\r\n"}}) {
      EXPECT_EQ(file.People[person].Record.Notes, notes)
          << header << ", " << file.People[person].Record.Name;
    }
  }
}

TEST(CsvTest, ATableOfColumnsNotKnownHereIsNoTableOfPeople) {
  // The text is well-formed CSV with a header and a row. It is refused because none of its columns
  // is recognised, which keeps an unrelated table from being taken for contacts.
  EXPECT_FALSE(ReadContactFile("Colour,Size\r\nred,5\r\n").Understood);
}

TEST(CsvTest, EmptyRowsAreLeftOutAndARowWithoutANameIsReported) {
  // Three kinds of row: nothing filled, a name alone, and a phone number without a name.
  const TContactFile file =
      ReadContactFile("First Name,Last Name,Home Phone\r\n,,\r\nAl,,\r\n,,123\r\n");
  ASSERT_EQ(file.People.size(), 1u);
  EXPECT_EQ(file.People[0].Record.Name, "Al");
  // The row with only "123" has content but nobody to give it to, so it is listed here and not
  // among the people. The empty row 2 is not reported, yet it still counts: the header is 1, "Al"
  // is 3 and this one is 4.
  EXPECT_EQ(file.Unnamed, std::vector<std::string>{"row 4"});
}

}  // namespace
}  // namespace lumbrel::testing
