// Content lines: how they are split, decoded, folded and escaped.

#include <gtest/gtest.h>

#include "interchange/VCard.h"
#include "tests/support/CaseName.h"

namespace lumbrel::testing {
namespace {

// The one property of a card made of line.
TVCardProperty OnlyProperty(const std::string& line) {
  // The line is wrapped in the smallest possible card, with no VERSION, so what comes back depends
  // on that line alone.
  const std::vector<TVCard> cards = ReadVCards("BEGIN:VCARD\r\n" + line + "\r\nEND:VCARD\r\n");
  // The function returns a value, which rules out ASSERT here. If a check fails, at() throws and
  // ends the test instead of reading past the end.
  EXPECT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards.at(0).Properties.size(), 1u) << line;
  return cards.at(0).Properties.at(0);
}

// The expected types are a set, so neither their order in the line nor a repeated type makes a
// difference.
struct TypesCase {
  const char* what;
  std::string line;
  std::set<std::string> types;
  friend void PrintTo(const TypesCase& c, std::ostream* out) { *out << c.what; }
};

class TypeSpellingTest : public ::testing::TestWithParam<TypesCase> {};

// Types come out in lower case however the line spells them, so that callers need to compare
// against one form only.
TEST_P(TypeSpellingTest, EverySpellingGivesTheSameTypes) {
  EXPECT_EQ(TypesOf(OnlyProperty(GetParam().line)), GetParam().types);
}

// The first three lines differ in syntax but give the same home and voice. PREF=1 is a parameter
// of its own in 4.0 and is expected as the type "pref". In the last case the bare QUOTED-PRINTABLE
// looks just like the bare HOME, but only HOME may be taken as a type.
INSTANTIATE_TEST_SUITE_P(
    Versions, TypeSpellingTest,
    ::testing::Values(
        TypesCase{"bare 2.1 parameters", "TEL;HOME;VOICE:1", {"home", "voice"}},
        TypesCase{"one 3.0 list", "TEL;TYPE=HOME,VOICE:1", {"home", "voice"}},
        TypesCase{"repeated 3.0 parameters", "TEL;type=home;type=voice:1", {"home", "voice"}},
        TypesCase{"a quoted 4.0 list with PREF",
                  "TEL;TYPE=\"home,voice\";PREF=1:1",
                  {"home", "voice", "pref"}},
        TypesCase{"encoding and charset are no types",
                  "TEL;HOME;QUOTED-PRINTABLE;CHARSET=UTF-8:1",
                  {"home"}}),
    TableCaseName());

TEST(VCardSyntaxTest, AGroupAndParametersAreSplitOffAndAQuotedColonStaysInItsParameter) {
  // The value starts at the first colon outside quotes. The one in "a:b;c" is therefore passed
  // over, as is the semicolon there, and the second colon of "tel:+1-555" belongs to the value.
  // The name comes out in upper case, and the quotes around the parameter are dropped.
  const TVCardProperty property = OnlyProperty("item7.tel;X-LABEL=\"a:b;c\":tel:+1-555");
  EXPECT_EQ(property.Group, "item7");
  EXPECT_EQ(property.Name, "TEL");
  EXPECT_EQ(property.Parameters, (std::vector<TVCardParameter>{{"X-LABEL", "a:b;c"}}));
  EXPECT_EQ(property.Value, "tel:+1-555");
}

TEST(VCardSyntaxTest, StructuredValuesSplitOnlyAtUnescapedSemicolons) {
  // Six unescaped semicolons give seven components, with the empty ones kept so that each part of
  // the address holds its position. The escaped semicolon after "St" is text and splits nothing.
  EXPECT_EQ(ComponentsOf(OnlyProperty("ADR:;;1 Main St\\; Rear;Town\\, Shire;;;")),
            (std::vector<std::string>{"", "", "1 Main St; Rear", "Town, Shire", "", "", ""}));
  // Both \n and \N stand for a line break. An escape that is not known, \x here, keeps its
  // backslash, so no text is lost.
  EXPECT_EQ(TextOf(OnlyProperty("NOTE:a\\nb\\Nc\\\\d\\,e\\;f\\x")), "a\nb\nc\\d,e;f\\x");
}

// A card written back keeps its photo: the value as it stands, in 3.0's spelling.
TEST(VCardSyntaxTest, ABinaryValueIsKeptAsItStandsAndTheCardGoesOn) {
  // Each pair is a card and the photo line expected when it is written as 3.0. Both hold the same
  // value: the first folded with one space, the second indented by four and closed by a blank
  // line, as 2.1 does it. In the second, the bare JPEG becomes TYPE=JPEG and BASE64 becomes b.
  const std::pair<const char*, const char*> cases[] = {
      {"BEGIN:VCARD\r\nVERSION:3.0\r\nPHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQ\r\n"
       " AAAQABAAD\r\nFN:Pic\r\nEND:VCARD\r\n",
       "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD\r\n"},
      {"BEGIN:VCARD\r\nVERSION:2.1\r\nPHOTO;JPEG;ENCODING=BASE64:\r\n    /9j/4AAQSkZJRgAB\r\n"
       "    AQAAAQABAAD\r\n\r\nFN:Pic\r\nEND:VCARD\r\n",
       "PHOTO;TYPE=JPEG;ENCODING=b:/9j/4AAQSkZJRgABAQAAAQABAAD\r\n"},
  };
  for (const auto& [card, written] : cases) {
    SCOPED_TRACE(card);
    const std::vector<TVCard> cards = ReadVCards(card);
    ASSERT_EQ(cards.size(), 1u);
    // Photo and FN make two. VERSION is not kept among the properties, and the blank line after
    // the 2.1 value neither adds a property nor ends the card.
    ASSERT_EQ(cards[0].Properties.size(), 2u);
    EXPECT_EQ(cards[0].Properties[1].Name, "FN");
    // Only the photo is handed over, so the VERSION line in the result comes from WriteVCard
    // itself.
    EXPECT_EQ(WriteVCard({cards[0].Properties[0]}, TVCardVersion::k30),
              std::string("BEGIN:VCARD\r\nVERSION:3.0\r\n") + written + "END:VCARD\r\n");
  }
}

// Where each card begins, its version and its properties, as "line 1 v3.0: FN=A TEL=1".
std::vector<std::string> CardsIn(std::string_view bytes) {
  std::vector<std::string> cards;
  // This form of ReadVCards hands over cards one by one. The callback turns each into text at once
  // and keeps no reference to it. A card without a VERSION line shows as "v:" with nothing after
  // the v.
  ReadVCards(bytes, [&](const TVCard& card) {
    std::string text = "line " + std::to_string(card.Line) + " v" + card.Version + ":";
    for (const TVCardProperty& property : card.Properties) {
      text += " " + property.Name + "=" + property.Value;
    }
    cards.push_back(text);
  });
  return cards;
}

// A case is raw bytes and the cards expected from them in the form CardsIn gives, so the starting
// line, version and properties are all checked by comparing strings.
struct CardsCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> cards;
  friend void PrintTo(const CardsCase& c, std::ostream* out) { *out << c.what; }
};

class CardBoundsTest : public ::testing::TestWithParam<CardsCase> {};

TEST_P(CardBoundsTest, EachCardHasItsOwnLinesAndBeginsWhereItsBeginLineStands) {
  EXPECT_EQ(CardsIn(GetParam().bytes), GetParam().cards);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CardBoundsTest,
    ::testing::Values(
        CardsCase{"a card takes nothing from the one before",
                  "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:A\r\nEND:VCARD\r\n"
                  "BEGIN:VCARD\r\nTEL:1\r\nEND:VCARD\r\n",
                  {"line 1 v3.0: FN=A", "line 5 v: TEL=1"}},
        CardsCase{
            "no line break after the last END", "BEGIN:VCARD\nFN:A\nEND:VCARD", {"line 1 v: FN=A"}},
        CardsCase{"a folded line at the very end of the bytes",
                  "BEGIN:VCARD\r\nFN:An\r\n na",
                  {"line 1 v: FN=Anna"}},
        CardsCase{"blank lines, lone CR and LF CR breaks and a byte order mark",
                  "\xEF\xBB\xBF\r\n\rBEGIN:VCARD\n\rFN:A\r\n\r\n b\rEND:VCARD\n\r",
                  {"line 3 v: FN=Ab"}},
        CardsCase{"soft line breaks after a folded head and one after another",
                  "BEGIN:VCARD\r\nNOTE;ENCODING=QUOTED-\r\n PRINTABLE:a=3D=\r\nb=\r\nc\r\n"
                  "X:d=\r\nEND:VCARD\r\n",
                  {"line 1 v: NOTE=a=bc X=d="}},
        CardsCase{"a value that ends in a soft line break stops at END and BEGIN lines",
                  "BEGIN:VCARD\r\nNOTE;QUOTED-PRINTABLE:a=\r\nend:vcard\r\n"
                  "BEGIN:VCARD\r\nFN:B\r\nNOTE;ENCODING=QUOTED-PRINTABLE:c=\r\n"
                  "BEGIN:VCARD\r\nFN:C\r\nEND:VCARD\r\n",
                  {"line 1 v: NOTE=a", "line 4 v: FN=B NOTE=c", "line 7 v: FN=C"}},
        CardsCase{"a nested card is left out and its outer card goes on",
                  "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Boss\r\nAGENT:\r\n"
                  "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Agent\r\nEND:VCARD\r\n"
                  "TEL:1\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:Next\r\nEND:VCARD\r\n",
                  {"line 1 v2.1: FN=Boss AGENT= TEL=1", "line 11 v: FN=Next"}},
        CardsCase{"bytes that end inside a nested card end both",
                  "BEGIN:VCARD\r\nFN:A\r\nAGENT:\r\nBEGIN:VCARD\r\nFN:B\r\n",
                  {"line 1 v: FN=A AGENT="}},
        CardsCase{"a card without its END ends where the next card begins",
                  "BEGIN:VCARD\r\nFN:A\r\nBEGIN:VCARD\r\nFN:B\r\nEND:VCARD\r\n"
                  "BEGIN:VCARD\r\nFN:C\r\nEND:VCARD\r\n",
                  {"line 1 v: FN=A", "line 3 v: FN=B", "line 6 v: FN=C"}}),
    TableCaseName());

TEST(VCardSyntaxTest, LongLinesAreFoldedAt75OctetsWithoutSplittingACharacter) {
  // Sixty rounds of six octets make 360, enough for several folds. Characters of different lengths
  // mean that a cut at a fixed octet could fall inside one.
  std::string note;
  for (int i = 0; i < 60; ++i) {
    note += "añ€";  // one, two and three octets
  }
  const std::string card = WriteVCard({TextProperty("NOTE", {}, note)}, TVCardVersion::k40);
  std::size_t start = 0;
  // Each pass looks at one physical line, with end at its CR LF. The step moves start first and
  // then searches from there, so the order of the two assignments matters.
  for (std::size_t end = card.find("\r\n"); end != std::string::npos;
       start = end + 2, end = card.find("\r\n", start)) {
    EXPECT_LE(end - start, 75u);
    // A continuation line begins with a space, so the octet after it is the first of the text
    // carried on. Top bits 10 mark the middle of a UTF-8 character, which would mean the fold had
    // cut one in two.
    EXPECT_NE(static_cast<unsigned char>(card[start + 1]) & 0xC0, 0x80u) << "split at " << start;
  }
  const std::vector<TVCard> read = ReadVCards(card);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(TextOf(read[0].Properties.at(0)), note);
}

TEST(VCardSyntaxTest, WrittenTextAndTypesReadBackAsTheyWere) {
  // The text has every character that needs an escape, plus both CR LF and a bare LF. A card knows
  // only one kind of line break, so both come back as LF and the expected text differs from this
  // one there.
  const std::string text = "back\\slash, comma; semicolon\r\nnew line\nand: colon";
  for (TVCardVersion version : {TVCardVersion::k30, TVCardVersion::k40}) {
    const std::string card = WriteVCard({TextProperty("NOTE", {"home", "voice"}, text)}, version);
    // 3.0 writes the types in upper case and 4.0 in lower case. Reading evens this out, so the
    // check on the types further down is the same for both versions.
    EXPECT_NE(card.find(version == TVCardVersion::k30 ? "TYPE=HOME,VOICE" : "TYPE=home,voice"),
              std::string::npos);
    const std::vector<TVCard> read = ReadVCards(card);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(TextOf(read[0].Properties.at(0)),
              "back\\slash, comma; semicolon\nnew line\nand: colon");
    EXPECT_EQ(TypesOf(read[0].Properties.at(0)), (std::set<std::string>{"home", "voice"}));
  }
}

}  // namespace
}  // namespace lumbrel::testing
