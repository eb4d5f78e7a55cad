// Importing people into a book: duplicates, refusals and the summary.

#include <gtest/gtest.h>

#include <map>

#include "interchange/Import.h"
#include "tests/interchange/RecordFields.h"
#include "tests/support/CaseName.h"

namespace lumbrel::testing {
namespace {

// A book as a map from the name in lower case (names differing only in case are one person).
class FakeBook : public TImportTarget {
 public:
  bool Has(const std::string& name) override { return people.contains(Lower(name)); }
  // An empty result means stored. Any other text is the reason for the refusal, which the import
  // puts into the summary before ", skipped".
  std::string Store(const TAddressRecord& record, bool replace) override {
    if (record.Name.find('~') != std::string::npos) {
      return "the book cannot hold ~";
    }
    // The importer has to pass replace exactly when the book has the name already. The check must
    // come before the assignment below, after which Has would be true in every case.
    EXPECT_EQ(replace, Has(record.Name));
    people[Lower(record.Name)] = record;
    return "";
  }
  static std::string Lower(std::string text) {
    for (char& c : text) {
      // The cast matters for the bytes of UTF-8 text: std::tolower is undefined for negative
      // values, which a plain char above 127 can be.
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
  }
  // The key is lower case, but the record keeps the spelling it came with, so a test can see whose
  // spelling survived.
  std::map<std::string, TAddressRecord> people;
};

TReadPerson Person(const std::string& name, const std::string& phone) {
  return {RecordWith({{"Name", name}, {"HomePhone", phone}}), "card"};
}

struct DuplicateCase {
  const char* what;
  TOnDuplicate onDuplicate;
  // Keyed by the stored spelling, so "Ann" against "ANN" tells whether the old or the new record
  // is in the book.
  std::map<std::string, std::string> phones;  // name in the book → home phone
  const char* summary;
  friend void PrintTo(const DuplicateCase& c, std::ostream* out) { *out << c.what; }
};

class DuplicateTest : public ::testing::TestWithParam<DuplicateCase> {};

TEST_P(DuplicateTest, ANameTheBookHasIsSkippedReplacedOrNumbered) {
  FakeBook book;
  book.people["ann"] = RecordWith({{"Name", "Ann"}, {"HomePhone", "old"}});
  // Takes the first free-looking number, so numbering a further Ann has to go on to "ANN (3)".
  book.people["ann (2)"] = RecordWith({{"Name", "Ann (2)"}, {"HomePhone", "old 2"}});
  TImportSummary summary;
  // "bo" repeats a person added earlier in the same call. It counts as a duplicate only if each
  // name is looked up in the book as it stands by then, not as it was at the start.
  ImportPeople({Person("ANN", "new"), Person("Bo", "b1"), Person("bo", "b2")}, "f.vcf",
               GetParam().onDuplicate, book, summary);
  std::map<std::string, std::string> phones;
  for (const auto& [key, record] : book.people) {
    phones[record.Name] = record.HomePhone;
  }
  EXPECT_EQ(phones, GetParam().phones);
  EXPECT_EQ(SummaryText(summary), GetParam().summary);
}

// A numbered person counts as added as well: "ANN (3)", "Bo" and "bo (2)" give added 3, numbered
// 2. When replacing, "bo" overwrites the "Bo" just added, which gives added 1, replaced 2. Only
// skipping writes a line for each person concerned.
INSTANTIATE_TEST_SUITE_P(
    Choices, DuplicateTest,
    ::testing::Values(DuplicateCase{"skip",
                                    TOnDuplicate::kSkip,
                                    {{"Ann", "old"}, {"Ann (2)", "old 2"}, {"Bo", "b1"}},
                                    "Added 1, replaced 0, skipped 2, numbered 0\n"
                                    "f.vcf, card (ANN): already in the book, skipped\n"
                                    "f.vcf, card (bo): already in the book, skipped\n"},
                      DuplicateCase{"replace",
                                    TOnDuplicate::kReplace,
                                    {{"ANN", "new"}, {"Ann (2)", "old 2"}, {"bo", "b2"}},
                                    "Added 1, replaced 2, skipped 0, numbered 0\n"},
                      DuplicateCase{"number",
                                    TOnDuplicate::kNumber,
                                    {{"Ann", "old"},
                                     {"Ann (2)", "old 2"},
                                     {"ANN (3)", "new"},
                                     {"Bo", "b1"},
                                     {"bo (2)", "b2"}},
                                    "Added 3, replaced 0, skipped 0, numbered 2\n"}),
    TableCaseName());

TEST(ImportTest, RefusedAndUnnamedPeopleAreSkippedWithAReasonAndLongFieldsAreReportedStoredWhole) {
  FakeBook book;
  TImportSummary summary;
  TContactFile file;
  file.Unnamed = {"card 2 at line 9"};
  // One character more than the 1000 that the window shows for Notes; the phone number below is
  // likewise one over its 18.
  const std::string longNotes(1001, 'n');
  file.People = {
      {RecordWith({{"Name", "Til~de"}}), "card 1 at line 1"},
      {RecordWith({{"Name", "Long"}, {"HomePhone", "1234567890123456789"}, {"Notes", longNotes}}),
       "card 3 at line 20"},
      {RecordWith({{"Name", std::string(256, 'x')}}), "card 4 at line 30"},
      {RecordWith({{"Name", "Ünïcödé name that is forty chars long"}}), "card 5"}};
  // Unnamed people go into the same summary as the import, and since this call comes first, their
  // lines stand first.
  CountUnnamed(file, "a.vcf", summary);
  ImportPeople(file.People, "a.vcf", TOnDuplicate::kSkip, book, summary);
  // Too long for the window is only reported: the whole text has to reach the book, uncut.
  EXPECT_EQ(book.people.at("long").Notes, longNotes);
  // Skipped 3 is the unnamed card, the name with ~ and the name of 256 characters. The reason for
  // ~ comes from FakeBook::Store; that for the long name must come from the importer, as the fake
  // has no limit on length. "Long" and the accented name are the two added.
  EXPECT_EQ(SummaryText(summary),
            "Added 2, replaced 0, skipped 3, numbered 0\n"
            "a.vcf, card 2 at line 9: no name, skipped\n"
            "a.vcf, card 1 at line 1 (Til~de): the book cannot hold ~, skipped\n"
            "a.vcf, card 4 at line 30 (" +
                std::string(256, 'x') +
                "): the name is longer than a book's key can be, skipped\n"
                "Longer than the window shows (stored whole):\n"
                "  Long: HomePhone has 19 characters (the window shows 18)\n"
                "  Long: Notes has 1001 characters (the window shows 1000)\n");
}

}  // namespace
}  // namespace lumbrel::testing
