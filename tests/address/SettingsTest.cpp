/*
 * Checks how the program's settings are read from a hive file, filled with defaults and written
 * back. The fixture points one registry object at the settings key; a test then usually writes
 * hive text, calls the settings code, and compares the returned structure, the stored values or
 * the whole file. Two tables of cases cover the start options and the list of address books. Hive
 * text has to be written before the call under test, because a key that is already there makes the
 * call a later start instead of a first one.
 */
#include "address/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "HiveFixture.h"
#include "tests/support/CaseName.h"

namespace lumbrel {
namespace {

// Ends right after the key's header line, so tests append value lines to it directly. Each
// appended line needs its own "\n".
const char kKey[] = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Lumbrel]\n";

class Settings : public HiveFixture {
 protected:
  // The base set-up runs first. Tests write their hive only after the key is chosen here, so they
  // rely on reg_ picking up file contents written after SetKey.
  void SetUp() override {
    HiveFixture::SetUp();
    reg_.SetKey(kSettingsKey);
  }
  // The default text keeps an absent value apart from one stored as an empty string: the first
  // gives "<missing>", the second "".
  std::string Value(const std::string& name) { return reg_.ReadValue(name, "<missing>").Text(); }

  TRegFile reg_;
};

// No hive is written beforehand, which is what makes this a first start.
TEST_F(Settings, FirstStartCreatesTheKeyWithTheThreeOptions) {
  TOptions options;
  ReadSettings(reg_, options);
  EXPECT_FALSE(options.StartMinimised);
  EXPECT_FALSE(options.HideCombo);
  EXPECT_TRUE(options.TerminateOnClose) << "Close ends the program from the very first run";
  EXPECT_EQ(options.UseEMail, 0);
  EXPECT_EQ(options.UseWeb, 0);
  // The whole file is compared, so an extra value, a missing one or another order fails. UseEMail
  // and UseWeb read as 0 but are not written.
  EXPECT_EQ(ReadHive(), std::string(kNewHiveStart) +
                            "\"StartMinimised\"=dword:00000000\n"
                            "\"HideCombo\"=dword:00000000\n"
                            "\"TerminateOnClose\"=dword:00000001\n");
}

TEST_F(Settings, LaterStartPutsBackBookOnesEmptyTitleAndFile) {
  // The key exists, so this is a later start. The title is stored empty and the file is absent, so
  // one call covers both ways a value can need its default.
  WriteHive(std::string(kKey) + "\"AddressBook1Title\"=\"\"\n");
  TOptions options;
  ReadSettings(reg_, options);
  EXPECT_EQ(Value("AddressBook1Title"), "Dividir Azizaza Vire");
  EXPECT_EQ(Value("AddressBook1File"), "Address.rir");
  EXPECT_EQ(Value("StartMinimised"), "<missing>") << "only a first start writes the options";
  EXPECT_TRUE(options.TerminateOnClose) << "missing means on";
}

TEST_F(Settings, LaterStartKeepsTitleAndFileThatAreSet) {
  WriteHive(std::string(kKey) +
            "\"AddressBook1Title\"=\"Friends\"\n\"AddressBook1File\"=\"/other/Book.rir\"\n");
  TOptions options;
  ReadSettings(reg_, options);
  EXPECT_EQ(Value("AddressBook1Title"), "Friends");
  EXPECT_EQ(Value("AddressBook1File"), "/other/Book.rir");
}

// The file stored for book 1 does not survive WriteBook1File: it is replaced by the path in the
// data folder. XDG_DATA_HOME points into the test's folder to make that path predictable.
TEST_F(Settings, EveryStartResetsBookOnesFile) {
  ::setenv("XDG_DATA_HOME", (folder_ + "data").c_str(), 1);
  WriteHive(std::string(kKey) + "\"AddressBook1File\"=\"/elsewhere/Other.rir\"\n");
  WriteBook1File(reg_);
  EXPECT_EQ(ReadSlotFile(reg_, 1), folder_ + "data/lumbrel/Address.rir");
  ::unsetenv("XDG_DATA_HOME");
}

// One row of the options table: `stored` holds hive value lines added after the key, and
// `expected` lists StartMinimised, HideCombo, TerminateOnClose, UseEMail and UseWeb in that order.
struct OptionCase {
  const char* what;
  const char* stored;
  TOptions expected;
};

// Googletest finds this through the namespace of OptionCase, so it must stay in the same namespace
// as the type.
void PrintTo(const OptionCase& c, std::ostream* out) {
  *out << c.what;
}

// Settings already brings in the googletest base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class StoredOptions : public Settings, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(StoredOptions, FollowTheirOnRule) {
  // Title and file of book 1 are set, so their defaults do not come into play. The key is present
  // even when `stored` is empty, which makes every row a later start.
  WriteHive(std::string(kKey) + "\"AddressBook1Title\"=\"A\"\n\"AddressBook1File\"=\"a\"\n" +
            GetParam().stored);
  TOptions options;
  ReadSettings(reg_, options);
  const TOptions& expected = GetParam().expected;
  EXPECT_EQ(options.StartMinimised, expected.StartMinimised);
  EXPECT_EQ(options.HideCombo, expected.HideCombo);
  EXPECT_EQ(options.TerminateOnClose, expected.TerminateOnClose);
  EXPECT_EQ(options.UseEMail, expected.UseEMail);
  EXPECT_EQ(options.UseWeb, expected.UseWeb);
}

// StartMinimised, HideCombo and TerminateOnClose are on for any non-zero number, so 2 and ffffffff
// both count. UseEMail and UseWeb are on only for 1: ffffffff and 2 give 0. A missing
// TerminateOnClose is on, but a stored "yes" holds no number, counts as 0 and turns it off.
INSTANTIATE_TEST_SUITE_P(
    Settings, StoredOptions,
    ::testing::Values(
        OptionCase{"all missing", "", {false, false, true, 0, 0}},
        OptionCase{"integers as a first start writes them",
                   "\"StartMinimised\"=dword:00000000\n\"HideCombo\"=dword:00000000\n"
                   "\"TerminateOnClose\"=dword:00000001\n",
                   {false, false, true, 0, 0}},
        OptionCase{"booleans as the setup dialog writes them",
                   "\"StartMinimised\"=dword:ffffffff\n\"HideCombo\"=dword:ffffffff\n"
                   "\"TerminateOnClose\"=dword:00000000\n\"UseEMail\"=dword:00000001\n"
                   "\"UseWeb\"=dword:00000001\n",
                   {true, true, false, 1, 1}},
        OptionCase{"any non-zero number is on",
                   "\"StartMinimised\"=dword:00000002\n",
                   {true, false, true, 0, 0}},
        OptionCase{"UseEMail -1 is off at start",
                   "\"UseEMail\"=dword:ffffffff\n\"UseWeb\"=dword:00000002\n",
                   {false, false, true, 0, 0}},
        OptionCase{"a value that holds no number is 0",
                   "\"TerminateOnClose\"=\"yes\"\n\"HideCombo\"=hex:01\n",
                   {false, false, false, 0, 0}},
        OptionCase{
            "a number written as text counts", "\"UseWeb\"=\"1\"\n", {false, false, true, 0, 1}}),
    TableCaseName());

TEST_F(Settings, FailureLeavesTheOptionsNotReachedOff) {
  // The last line is not valid hive text, so reading throws.
  const std::string damaged = std::string(kKey) + "garbage\n";
  WriteHive(damaged);
  TOptions options;
  EXPECT_THROW(ReadSettings(reg_, options), ERegFileError);
  // A missing TerminateOnClose would normally read as true. False here shows that the exception
  // came before that default was applied.
  EXPECT_FALSE(options.TerminateOnClose);
  EXPECT_EQ(ReadHive(), damaged);
}

// One row of the catalogue table. `selected` is an index into `books`, counted from 0, while the
// number in each entry is its slot, counted from 1.
struct CatalogueCase {
  const char* what;
  const char* stored;
  std::vector<TBookEntry> books;
  int selected;
};

void PrintTo(const CatalogueCase& c, std::ostream* out) {
  *out << c.what;
}

class Catalogue : public Settings, public ::testing::WithParamInterface<CatalogueCase> {};

TEST_P(Catalogue, ListsTheUsedSlotsAndChoosesTheDefaultBook) {
  WriteHive(std::string(kKey) + GetParam().stored);
  TCatalogue catalogue = LoadCatalogue(reg_);
  // The loop below indexes the expected list by the actual size, so a difference in size has to
  // stop the test here.
  ASSERT_EQ(catalogue.Books.size(), GetParam().books.size());
  for (std::size_t i = 0; i < catalogue.Books.size(); ++i) {
    EXPECT_EQ(catalogue.Books[i].Slot, GetParam().books[i].Slot) << i;
    EXPECT_EQ(catalogue.Books[i].Title, GetParam().books[i].Title) << i;
  }
  EXPECT_EQ(catalogue.Selected, GetParam().selected);
}

// Slot 1 is listed even without a title, while a later slot with an empty title is skipped. The
// choice goes by exact title, and the last match wins: with "Club" in slots 2 and 4 the index is
// 3, whatever DefaultFile names. Without a match it is 0.
INSTANTIATE_TEST_SUITE_P(
    Settings, Catalogue,
    ::testing::Values(
        CatalogueCase{"first start", "", {{1, "Dividir Azizaza Vire"}}, 0},
        CatalogueCase{
            "title stored empty stays empty", "\"AddressBook1Title\"=\"\"\n", {{1, ""}}, 0},
        CatalogueCase{"default naming no title opens book 1",
                      "\"AddressBook1Title\"=\"Home\"\n\"AddressBook2Title\"=\"Work\"\n"
                      "\"DefaultName\"=\"Club\"\n",
                      {{1, "Home"}, {2, "Work"}},
                      0},
        CatalogueCase{"default naming one title",
                      "\"AddressBook1Title\"=\"Home\"\n\"AddressBook2Title\"=\"Work\"\n"
                      "\"DefaultName\"=\"Work\"\n",
                      {{1, "Home"}, {2, "Work"}},
                      1},
        CatalogueCase{"letter case counts in the default",
                      "\"AddressBook1Title\"=\"Home\"\n\"AddressBook2Title\"=\"Work\"\n"
                      "\"DefaultName\"=\"work\"\n",
                      {{1, "Home"}, {2, "Work"}},
                      0},
        CatalogueCase{"two equal titles open the later slot",
                      "\"AddressBook2Title\"=\"Club\"\n\"AddressBook3Title\"=\"Work\"\n"
                      "\"AddressBook4Title\"=\"Club\"\n\"DefaultName\"=\"Club\"\n"
                      "\"DefaultFile\"=\"/x/Work.RIR\"\n",
                      {{1, "Dividir Azizaza Vire"}, {2, "Club"}, {3, "Work"}, {4, "Club"}},
                      3},
        CatalogueCase{"a gap keeps each entry on its slot",
                      "\"AddressBook2Title\"=\"Work\"\n\"AddressBook3Title\"=\"\"\n"
                      "\"AddressBook4Title\"=\"Club\"\n\"DefaultName\"=\"Club\"\n",
                      {{1, "Dividir Azizaza Vire"}, {2, "Work"}, {4, "Club"}},
                      2}),
    TableCaseName());

TEST_F(Settings, GapsMapEntriesToTheirOwnSlotsFiles) {
  // Slot 3 has a file but no title, so it is not listed. The entries are slots 1, 2 and 4, and
  // index 2 stands for slot 4.
  WriteHive(std::string(kKey) +
            "\"AddressBook2Title\"=\"Work\"\n\"AddressBook2File\"=\"work.rir\"\n"
            "\"AddressBook3File\"=\"stale.rir\"\n"
            "\"AddressBook4Title\"=\"Club\"\n\"AddressBook4File\"=\"club.rir\"\n");
  TCatalogue catalogue = LoadCatalogue(reg_);
  ASSERT_EQ(catalogue.Books.size(), 3u);
  EXPECT_EQ(catalogue.Books[1].Slot, 2);
  EXPECT_EQ(catalogue.Books[2].Slot, 4);
  // The lookup takes the entry's slot, not its index; index 2 would give "work.rir".
  EXPECT_EQ(ReadSlotFile(reg_, catalogue.Books[2].Slot), "club.rir");
  EXPECT_EQ(ReadSlotFile(reg_, 5), "");
}

TEST_F(Settings, BookOneLivesInTheDataFolderUnlessAPortableCopyStandsBesideTheProgram) {
  ::setenv("XDG_DATA_HOME", (folder_ + "data").c_str(), 1);
  // The folder must exist before the portable copy can be written, as ofstream creates no folders.
  std::filesystem::create_directory(folder_ + "program");
  EXPECT_EQ(Book1File(folder_ + "program/"), folder_ + "data/lumbrel/Address.rir");
  // Asking for the path has also created the folder that is to hold the book.
  EXPECT_TRUE(std::filesystem::is_directory(folder_ + "data/lumbrel"));
  // The temporary stream closes at the end of this statement, so the file is on disk before the
  // next call looks for it.
  std::ofstream(folder_ + "program/Address.rir") << "RIR";
  EXPECT_EQ(Book1File(folder_ + "program/"), folder_ + "program/Address.rir");
  ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace lumbrel
