/*
 * Checks finding people against expectations written out by hand, one rule at a time. Most cases
 * search a finder holding one fixed person, Emile, for a typed text and ask only whether he comes
 * up. The other tests show how the collation locale decides which letters are alike, and how a
 * result can be passed to the next search to narrow it. The locale is state shared by the whole
 * process, so each test sets it before making finders or queries and sets it again at its end.
 */
#include "address/PeopleFinder.h"
#include "platform/Collation.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace lumbrel {
namespace {

// Whether a finder holding person alone finds them by typed.
bool Finds(const TAddressRecord& person, const char* typed) {
  // Finder and query are both made anew in each call, so they follow the collation locale in force
  // at that moment. A caller may change the locale between two calls.
  TPeopleFinder finder;
  finder.Add(person);
  return !finder.Find(TFindQuery(typed)).empty();
}

// Émile Zola, with a number written with blanks and dashes, a company and notes.
TAddressRecord Emile() {
  TAddressRecord record;
  record.Name = "\u00c9mile Zola";
  record.Title = "Prof";
  record.HomeAddress1 = "Rue de Bruxelles 21";
  record.HomePhone = "01 45-26 33";
  record.BusinessFax = "+33 1-99-88";
  record.HomeEMail = "emile.zola@example.fr";
  record.BusinessAddress1 = "Charpentier \u00c9diteur";
  record.BusinessAddress2 = "Montmartre";
  record.Notes = "Met at the salon\r\nlikes Cézanne";
  return record;
}

struct FindCase {
  const char* what;
  const char* typed;
  bool matches;
};

std::ostream& operator<<(std::ostream& out, const FindCase& c) {
  return out << c.what;
}

class PersonFinding : public testing::TestWithParam<FindCase> {
 protected:
  void SetUp() override { SetCollationLocale("fr_FR"); }
  void TearDown() override { SetCollationLocale(""); }
};

TEST_P(PersonFinding, MatchesByTheRulesOfFinding) {
  const FindCase& c = GetParam();
  EXPECT_EQ(Finds(Emile(), c.typed), c.matches) << c.typed;
}

// The case with "3333" guards the gap between numbers: the phone is 01452633 and the fax 3319988,
// so only the two run together would hold four threes. "21" stands in the home address alone,
// which shows that digits are sought in numbers and not in address lines.
const FindCase kFindCases[] = {
    {"nothing typed matches everybody", "", true},
    {"blanks alone match everybody", "   ", true},
    {"start of the first name", "Em", true},
    {"accent and case ignored", "EMI", true},
    {"accent typed matches too", "\u00e9mile", true},
    {"start of the second name", "zo", true},
    {"inside a word does not match", "mile", false},
    {"several words in any order", "zola emile", true},
    {"every word must match", "emile hugo", false},
    {"start of an e-mail part", "example", true},
    {"whole e-mail address", "emile.zola@example.fr", true},
    {"company is the first business line", "charp", true},
    {"accented company word", "edit", true},
    {"second business line is not searched", "montm", false},
    {"home address is not searched", "bruxelles", false},
    {"title is not searched", "prof", false},
    {"notes on their second line", "cezanne", true},
    {"digits inside a number", "4526", true},
    {"digits typed with dashes", "45-26-33", true},
    {"digits across the whole number", "0145", true},
    {"digits of the fax", "19988", true},
    {"digits not spanning two numbers", "3333", false},
    {"digits not in any number", "777", false},
    {"digits not in an address line", "21", false},
    {"number and name together", "zola 2633", true},
    {"a letter in a number word is a word", "45a", false},
};

INSTANTIATE_TEST_SUITE_P(Table, PersonFinding, testing::ValuesIn(kFindCases), TableCaseName{});

// In Swedish å is a letter of its own, so "asa" must not find Åsa, though "ås" does. In American
// English it is an a with an accent, and the same record is found.
TEST(PeopleFinding, SwedishLettersKeepTheirOwnPlace) {
  TAddressRecord record;
  record.Name = "\u00c5sa Larsson";  // Åsa
  SetCollationLocale("sv_SE");
  EXPECT_FALSE(Finds(record, "asa"));
  EXPECT_TRUE(Finds(record, "\u00e5s"));
  SetCollationLocale("en_US");
  EXPECT_TRUE(Finds(record, "asa"));
  SetCollationLocale("");
}

TEST(PeopleFinding, ABookIsNarrowedKeystrokeByKeystroke) {
  SetCollationLocale("en_US");
  TPeopleFinder finder;
  for (const char* name : {"Ann Baker", "Anna Bell", "Bob Anders", "Zofia \u0141ukasiewicz",
                           "\u0414\u043c\u0438\u0442\u0440\u0438\u0439"}) {
    TAddressRecord record;
    record.Name = name;
    finder.Add(record);
  }
  // Bob Anders is found by his second name, and the positions follow the order of adding.
  EXPECT_EQ(finder.Find(TFindQuery("an")), (std::vector<int>{0, 1, 2}));
  const std::vector<int> ann = finder.Find(TFindQuery("ann"));
  EXPECT_EQ(ann, (std::vector<int>{0, 1}));
  // Only the people found for "ann" are searched again. "be" begins Bell but not Baker, so
  // position 0 drops out.
  EXPECT_EQ(finder.Find(TFindQuery("ann be"), ann), (std::vector<int>{1}));
  EXPECT_EQ(finder.Find(TFindQuery("lukas")), (std::vector<int>{3}));
  EXPECT_EQ(finder.Find(TFindQuery("\u0434\u043c\u0438")), (std::vector<int>{4}));  // дми
  EXPECT_EQ(finder.Find(TFindQuery("")).size(), 5u);
  SetCollationLocale("");
}

}  // namespace
}  // namespace lumbrel
