// Cards as phones, webmail and other address books write them, read into records.

#include <gtest/gtest.h>

#include "interchange/ContactFiles.h"
#include "tests/interchange/RecordFields.h"
#include "tests/support/CaseName.h"

namespace lumbrel::testing {
namespace {

// Checks that contact files become the expected address records, and that exported records survive
// being read again. The table cases pass one card each to ReadContactFile and compare the
// resulting person, through FilledFields, with a record built by RecordWith. The CardFileTest
// cases cover whole files, with several cards, a card without a name and bytes that are no contact
// file. The round trip takes the other direction: VCardFile writes records, EveryField's among
// them, in each of two versions, and the reader must give the same fields back. The export test
// looks at the written text itself, which a round trip can't judge.
struct CardCase {
  // Also becomes the test's name through TableCaseName, which turns everything but letters and
  // digits into '_'. GoogleTest needs distinct names within a suite, so two texts differing only
  // in punctuation would clash.
  const char* what;
  // The raw bytes, line ends included: cases use CR LF or bare LF, and one holds Windows-1252
  // bytes. As a std::string it can also carry a zero byte, which a plain literal converted from
  // const char* would be cut at.
  std::string card;
  // Pairs of record field name and expected value, in the form RecordWith takes. Values are what
  // the record holds, not card text: escapes are resolved, and line breaks in Notes are CR LF even
  // where the card wrote \n.
  std::vector<std::pair<std::string, std::string>> fields;
  // GoogleTest finds this by argument-dependent lookup when it prints a parameter, so a failure
  // shows the short description rather than a dump of the structure.
  friend void PrintTo(const CardCase& c, std::ostream* out) { *out << c.what; }
};

// Adds nothing to the base class; TEST_P and the instantiation need a type of their own to be tied
// together by.
class CardImportTest : public ::testing::TestWithParam<CardCase> {};

TEST_P(CardImportTest, TheCardFillsTheFieldsOfTheMapping) {
  const TContactFile file = ReadContactFile(GetParam().card);
  // Fatal, like the size check after it: People[0] is read below and must not be touched when
  // there is no person.
  ASSERT_TRUE(file.Understood);
  ASSERT_EQ(file.People.size(), 1u);
  // Both sides go through FilledFields, so a value that landed in a field the case doesn't list
  // shows up as a difference too, not just a missing one.
  EXPECT_EQ(FilledFields(file.People[0].Record), FilledFields(RecordWith(GetParam().fields)));
}

INSTANTIATE_TEST_SUITE_P(
    PhonesAndWebmail, CardImportTest,
    ::testing::Values(
        CardCase{"a phone's 3.0 card with a grouped preferred address and a mobile",
                 "BEGIN:VCARD\r\n"
                 "VERSION:3.0\r\n"
                 "PRODID:-//Example//Phone OS 17.0//EN\r\n"
                 "N:Appleseed;John;;Mr.;\r\n"
                 "FN:John Appleseed\r\n"
                 "ORG:Fruit Inc.;\r\n"
                 "item1.EMAIL;type=INTERNET;type=HOME;type=pref:john@example.com\r\n"
                 "EMAIL;type=INTERNET;type=WORK:j.appleseed@fruit.example\r\n"
                 "TEL;type=CELL;type=VOICE;type=pref:+1 555 0100\r\n"
                 "TEL;type=WORK;type=VOICE:+1 555 0101\r\n"
                 "item2.ADR;type=HOME;type=pref:;;1 Loop Road;Cupertino;CA;95014;USA\r\n"
                 "item2.X-ABADR:us\r\n"
                 "BDAY:1980-05-06\r\n"
                 "END:VCARD\r\n",
                 {{"Name", "John Appleseed"},
                  {"Title", "Mr."},
                  {"HomeAddress1", "1 Loop Road"},
                  {"HomeAddress3", "Cupertino"},
                  {"HomeAddress4", "CA, USA"},
                  {"HomeAddress5", "95014"},
                  {"HomePhone", "+1 555 0100"},
                  {"HomeEMail", "john@example.com"},
                  {"BusinessAddress1", "Fruit Inc."},
                  {"BusinessPhone", "+1 555 0101"},
                  {"BusinessEMail", "j.appleseed@fruit.example"},
                  {"Notes", "Birthday: 1980-05-06"}}},
        CardCase{
            "an older phone's 2.1 card in quoted-printable UTF-8 with bare types",
            "BEGIN:VCARD\r\n"
            "VERSION:2.1\r\n"
            "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=C3=B6rg;;;\r\n"
            "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:J=C3=B6rg M=C3=BCller\r\n"
            "TEL;HOME:030 1234\r\n"
            "TEL;CELL:0170 9876\r\n"
            "TEL;WORK;FAX:030 5555\r\n"
            "EMAIL;HOME:joerg@example.de\r\n"
            "ADR;HOME;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:;;Hauptstra=C3=9Fe 5=0AHinter=\r\n"
            "haus;Berlin;;10115;Deutschland\r\n"
            "NOTE;ENCODING=QUOTED-PRINTABLE:Erste Zeile=0D=0A=\r\n"
            "Zweite Zeile\r\n"
            "END:VCARD\r\n",
            {{"Name", "Jörg Müller"},
             {"HomeAddress1", "Hauptstraße 5"},
             {"HomeAddress2", "Hinterhaus"},
             {"HomeAddress3", "Berlin"},
             {"HomeAddress4", "Deutschland"},
             {"HomeAddress5", "10115"},
             {"HomePhone", "030 1234"},
             {"HomeEMail", "joerg@example.de"},
             {"BusinessFax", "030 5555"},
             {"Notes", "Erste Zeile\r\nZweite Zeile\r\nMobile: 0170 9876"}}},
        CardCase{"a 4.0 card with tel URIs, quoted types and a preferred second number",
                 "BEGIN:VCARD\r\n"
                 "VERSION:4.0\r\n"
                 "FN:Ada Lovelace\r\n"
                 "N:Lovelace;Ada;;Dr.;\r\n"
                 "TEL;VALUE=uri;TYPE=\"voice,home\":tel:+44-20-7946-0001\r\n"
                 "TEL;VALUE=uri;TYPE=\"voice,home\";PREF=1:tel:+44-20-7946-0002\r\n"
                 "TEL;VALUE=uri;TYPE=work:tel:+44-20-7946-0003;ext=12\r\n"
                 "EMAIL;TYPE=work:ada@engine.example\r\n"
                 "URL;TYPE=home:https://ada.example\r\n"
                 "NICKNAME:Countess\r\n"
                 "TITLE:Analyst\r\n"
                 "NOTE:Wrote the first program\\, they say.\\nLine two\r\n"
                 "END:VCARD\r\n",
                 {{"Name", "Ada Lovelace"},
                  {"Title", "Dr."},
                  {"HomePhone", "+44-20-7946-0002"},
                  {"HomeWeb", "https://ada.example"},
                  {"BusinessPhone", "+44-20-7946-0003"},
                  {"BusinessEMail", "ada@engine.example"},
                  {"Notes",
                   "Wrote the first program, they say.\r\nLine two\r\nPhone: +44-20-7946-0001\r\n"
                   "Nickname: Countess\r\nJob title: Analyst"}}},
        CardCase{"a webmail card with separate type parameters, fax and further e-mails",
                 "BEGIN:VCARD\n"
                 "VERSION:3.0\n"
                 "FN:Grace Hopper\n"
                 "N:Hopper;Grace;;;\n"
                 "EMAIL;TYPE=INTERNET:grace@example.org\n"
                 "EMAIL;TYPE=INTERNET:amazing.grace@example.org\n"
                 "TEL;TYPE=HOME;TYPE=FAX:212 555 0199\n"
                 "TEL;TYPE=PAGER:212 555 0100\n"
                 "ADR;TYPE=WORK:;Room 7;1 Navy Yard;Arlington;VA;22202;USA\n"
                 "URL:https://example.org/grace\n"
                 "END:VCARD\n",
                 {{"Name", "Grace Hopper"},
                  {"HomeFax", "212 555 0199"},
                  {"HomeEMail", "grace@example.org"},
                  {"BusinessAddress2", "1 Navy Yard"},
                  {"BusinessAddress3", "Room 7"},
                  {"BusinessAddress4", "Arlington, VA, USA"},
                  {"BusinessAddress5", "22202"},
                  {"Notes",
                   "E-mail: amazing.grace@example.org\r\nPager: 212 555 0100\r\n"
                   "Web page: https://example.org/grace"}}},
        CardCase{"the lowest PREF is the first choice; a tel URI's scheme in capitals",
                 "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Pref Test\r\n"
                 "EMAIL;PREF=2:second@example.com\r\nEMAIL;PREF=1:first@example.com\r\n"
                 "TEL;TYPE=home;PREF=30:333\r\nTEL;TYPE=home;PREF=4:111\r\n"
                 "TEL;VALUE=uri;TYPE=work:TEL:+46-8-999\r\nEND:VCARD\r\n",
                 {{"Name", "Pref Test"},
                  {"HomePhone", "111"},
                  {"HomeEMail", "first@example.com"},
                  {"BusinessPhone", "+46-8-999"},
                  {"Notes", "E-mail: second@example.com\r\nPhone: 333"}}},
        CardCase{"a card without FN is named by N, given name first",
                 "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;Jane;;;\r\nEND:VCARD\r\n",
                 {{"Name", "Jane Doe"}}},
        CardCase{"a middle name and a suffix of N are part of the name",
                 "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Smith;John;Quincy;Dr.;Jr.\r\nEND:VCARD\r\n",
                 {{"Name", "John Quincy Smith Jr."}, {"Title", "Dr."}}},
        CardCase{"a card of a firm is named by ORG; a number without type is the home phone",
                 "BEGIN:VCARD\r\nVERSION:3.0\r\nORG:Widgets Ltd;Sales\r\nTEL:0800 123\r\n"
                 "END:VCARD\r\n",
                 {{"Name", "Widgets Ltd, Sales"},
                  {"BusinessAddress1", "Widgets Ltd, Sales"},
                  {"HomePhone", "0800 123"}}},
        CardCase{"lower-case names, folded lines and Windows-1252 bytes",
                 "begin:vcard\r\nversion:3.0\r\nfn:Ren\xE9 Lef\xE8vre\r\n"
                 "note:a note folded at \r\n the limit\r\n"
                 "adr;type=home:;;1 Rue;\r\n\tParis;;75001;\r\nend:vcard\r\n",
                 {{"Name", "René Lefèvre"},
                  {"HomeAddress1", "1 Rue"},
                  {"HomeAddress3", "Paris"},
                  {"HomeAddress5", "75001"},
                  {"Notes", "a note folded at the limit"}}},
        CardCase{"a zero byte, which would end a field in the book, is left out",
                 std::string("BEGIN:VCARD\r\nVERSION:2.1\r\nFN;ENCODING=QUOTED-PRINTABLE:N=00ul\r\n"
                             "NOTE:a") +
                     '\0' + "b\r\nEND:VCARD\r\n",
                 {{"Name", "Nul"}, {"Notes", "ab"}}},
        CardCase{"line breaks in a single-line field become blanks",
                 "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Two\\nLines\r\nEND:VCARD\r\n",
                 {{"Name", "Two Lines"}}}),
    TableCaseName());

// Four outer cards, of which the second has only a phone number, so nothing can name it. The third
// holds another card inside its AGENT property, and the last has no END line.
TEST(CardFileTest, EveryCardOfAFileIsReadAndOneWithoutANameIsReportedWhereItStands) {
  const TContactFile file = ReadContactFile(
      "a line before any card\r\n"
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:First\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:3.0\r\nTEL:123\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Third\r\n"
      "AGENT:\r\nBEGIN:VCARD\r\nVERSION:2.1\r\nFN:Assistant\r\nEND:VCARD\r\n"
      "END:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Cut off\r\n");
  // One nameless card doesn't make the file unreadable; it is reported beside the people who were
  // read.
  ASSERT_TRUE(file.Understood);
  std::vector<std::string> names;
  for (const TReadPerson& person : file.People) {
    names.push_back(person.Record.Name);
  }
  // "Assistant" is absent because the nested card belongs to the third one and is no person of its
  // own; its END must not close the outer card either. "Cut off" is present although the input
  // stops before its END.
  EXPECT_EQ(names, (std::vector<std::string>{"First", "Third", "Cut off"}));
  EXPECT_EQ(file.Unnamed, std::vector<std::string>{"card 2 at line 6"});
}

// A caller must be able to tell a file of no known kind from a contact file that happens to hold
// nobody, which is what Understood is for.
TEST(CardFileTest, BytesThatAreNeitherCardsNorAKnownTableAreNotUnderstood) {
  // Among the inputs are an empty file, plain text and a comma-separated table whose headings mean
  // nothing to the reader; being a table isn't enough.
  for (const char* bytes : {"", "hello\r\nworld\r\n", "a,b,c\r\n1,2,3\r\n", "\xFF\xFE\x00"}) {
    // Not fatal, so the remaining inputs are still tried; the input is printed to show which one
    // was accepted.
    EXPECT_FALSE(ReadContactFile(std::string(bytes)).Understood) << bytes;
  }
}

// A record with every field filled, an empty line inside an address and labelled note lines.
TAddressRecord EveryField() {
  // The values are chosen to strain the writer: comma, semicolon and backslash have a meaning in
  // card text and need escaping, and letters outside ASCII must survive. The empty HomeAddress2
  // must not let the later lines move up. The labelled lines stand at the end of Notes, where they
  // can leave as properties, and the filled home phone keeps the mobile from being read back into
  // that field.
  return RecordWith({{"Name", "Zoë O'Brien-Smith"},
                     {"Title", "Prof"},
                     {"HomeAddress1", "Flat 2, 10 Quay; Street"},
                     {"HomeAddress2", ""},
                     {"HomeAddress3", "Cork"},
                     {"HomeAddress4", "Munster\\South"},
                     {"HomeAddress5", "T12 AB34"},
                     {"HomePhone", "+353 21 123 4567"},
                     {"HomeFax", "+353 21 123 4568"},
                     {"HomeEMail", "zoe@example.ie"},
                     {"HomeWeb", "https://zoe.example.ie/?a=1&b=2"},
                     {"BusinessAddress1", "Ríomhairí Teo."},
                     {"BusinessAddress2", "Unit 4"},
                     {"BusinessAddress3", "Galway"},
                     {"BusinessAddress4", "Connacht"},
                     {"BusinessAddress5", "H91 XY12"},
                     {"BusinessPhone", "091 555 000"},
                     {"BusinessFax", "091 555 001"},
                     {"BusinessEMail", "z.obrien@riomhairi.example"},
                     {"BusinessWeb", "riomhairi.example"},
                     {"Notes",
                      "Met at the conference, 2019.\r\n\r\nLikes: tea; scones\r\n"
                      "Mobile: 087 123 4567\r\nBirthday: 1975-11-30\r\nNickname: Zo"}});
}

// The parameter is the version to write; the reader isn't told it and has to find it in the text.
class CardRoundTripTest : public ::testing::TestWithParam<TVCardVersion> {};

TEST_P(CardRoundTripTest, AnExportedRecordReadsBackWithTheSameFields) {
  TAddressRecord gaps = RecordWith({{"Name", "Gap"},
                                    {"HomeAddress2", "only the second line"},
                                    {"BusinessAddress4", "only line four"},
                                    {"BusinessEMail", "gap@example.com"}});
  // Lines that stand for properties, with the fields they would fill empty, amid other lines
  // and after a line break at the end.
  TAddressRecord labelled = RecordWith(
      {{"Name", "Ann Lee"},
       {"Notes",
        "Mobile: 07700 900123\r\nE-mail: ann@example.org\r\nAddress: 1 High St, Leeds\r\n"
        "likes tea\r\nBirthday: 1990-01-02\r\nlast\r\nNickname: Sea\r\n"}});
  // The last record has a name and nothing else, the least a card can have and still be read as a
  // person.
  const std::vector<TAddressRecord> records = {EveryField(), gaps, labelled,
                                               RecordWith({{"Name", "Solo"}})};
  // All records go into one text, so this also checks that neighbouring cards stay apart.
  const TContactFile file = ReadContactFile(VCardFile(records, GetParam()));
  // Fatal because the loop below indexes People by the position in records; it also relies on the
  // cards keeping their order.
  ASSERT_EQ(file.People.size(), records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(FilledFields(file.People[i].Record), FilledFields(records[i]));
  }
}

// Other programs see the labelled lines as properties where reading the card back allows it.
TEST(CardExportTest, LabelledNoteLinesGoOutAsPropertiesUnlessAnEmptyFieldWouldTakeThem) {
  // Every field a labelled line could fill on reading is taken here, so the lines are free to
  // leave the note.
  const std::string full = VCardFile({EveryField()}, TVCardVersion::k40);
  // The CR LF at both ends makes each a whole line of the card; the same text inside a NOTE value
  // would not match.
  for (const char* property :
       {"\r\nTEL;TYPE=cell:087 123 4567\r\n", "\r\nBDAY:1975-11-30\r\n", "\r\nNICKNAME:Zo\r\n"}) {
    EXPECT_NE(full.find(property), std::string::npos) << property;
  }
  // The mobile must move, not be copied: left in the note as well, it would come back twice when
  // the card is read.
  EXPECT_EQ(full.find("Mobile: "), std::string::npos);
  // No home phone: the mobile would become it, so it stays in the note, and so does every line
  // before it.
  const std::string noPhone = VCardFile(
      {RecordWith({{"Name", "Bo"}, {"Notes", "Nickname: B\r\nMobile: 2\r\nBirthday: 2000-01-01"}})},
      TVCardVersion::k40);
  // Reading puts the lines made from properties after the note's text, so only lines at the end of
  // Notes can leave without changing their order. Here the birthday follows the mobile and goes
  // out as BDAY, while the nickname comes before it and stays. Searching for NOTE and BDAY as one
  // string also checks that no NICKNAME or TEL stands between them.
  EXPECT_NE(noPhone.find("NOTE:Nickname: B\\nMobile: 2\r\nBDAY:2000-01-01\r\n"), std::string::npos)
      << noPhone;
}

INSTANTIATE_TEST_SUITE_P(BothVersions, CardRoundTripTest,
                         ::testing::Values(TVCardVersion::k30, TVCardVersion::k40),
                         [](const auto& info) {
                           // A test name may hold only letters, digits and underscores, so the
                           // version's dot is written as '_'.
                           return info.param == TVCardVersion::k30 ? "v3_0" : "v4_0";
                         });

}  // namespace
}  // namespace lumbrel::testing
