// A book and a vdir kept in step: each change on one side reaches the other, and a second
// sync right after finds nothing to do.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "interchange/ContactMapping.h"
#include "interchange/Uuid.h"
#include "interchange/VdirSync.h"
#include "tests/interchange/RecordFields.h"
#include "tests/support/CaseName.h"

namespace lumbrel::testing {
namespace {

using Phones = std::map<std::string, std::string>;  // name → home phone

// The sign of the result is what counts: negative, zero or positive, as with std::string::compare.
// Zero means that two spellings are the same person.
int CompareIgnoringCase(const std::string& a, const std::string& b) {
  // The text is taken by value, so the lowering works on a copy and the caller's names keep their
  // spelling.
  auto lower = [](std::string text) {
    for (char& c : text) {
      // The octets of a UTF-8 name can be negative as char, and std::tolower is undefined for such
      // values, hence the cast to unsigned char first.
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
  };
  return lower(a).compare(lower(b));
}

TAddressRecord Person(const std::string& name, const std::string& phone) {
  return RecordWith({{"Name", name}, {"HomePhone", phone}});
}

// Both sides in memory, changed the way the sync command changes the book and the folder.
struct Sides {
  // The key ignores case, so "ann" and "Ann" cannot both be in the book. The comparison has to be
  // passed in here: a default-made std::function is empty and would throw at the first lookup.
  std::map<std::string, TAddressRecord, std::function<bool(const std::string&, const std::string&)>>
      book{
          [](const std::string& a, const std::string& b) { return CompareIgnoringCase(a, b) < 0; }};
  std::map<std::string, TFolderCard> folder;  // by file
  // Files the sync cannot read are listed here and are not in folder. The tests move a card from
  // one to the other.
  std::vector<TUnreadFile> unread;
  // What the last Sync left for the next one. It is empty before the first.
  TSyncState state;

  // The decisions all come from PlanSync. This method hands it both sides, carries out the plan
  // and keeps the new state, and the checks on the way fail when the plan does not fit what the
  // two sides hold.
  TSyncPlan Sync() {
    std::vector<TAddressRecord> people;
    for (const auto& [name, record] : book) {
      people.push_back(record);
    }
    std::vector<TFolderCard> cards;
    for (const auto& [file, card] : folder) {
      cards.push_back(card);
    }
    // The planner gets the same comparison that orders the book, so both agree on which names are
    // taken.
    TSyncPlan plan = PlanSync(people, cards, unread, state, CompareIgnoringCase);
    for (const TFolderWrite& write : plan.FolderWrites) {
      // The record goes through a 4.0 card and back, so the folder holds what would be read from a
      // written file. Anything a card changed on the way would then show up as a difference in the
      // next sync.
      folder[write.File] = {write.File, write.Uid,
                            RecordFromCard(CardFromRecord(write.Record, TVCardVersion::k40))};
    }
    for (const std::string& file : plan.FolderDeletes) {
      // Exactly one entry must go: a plan that deletes a file which is not there is an error.
      EXPECT_EQ(folder.erase(file), 1u) << file;
    }
    for (const std::string& name : plan.BookDeletes) {
      EXPECT_EQ(book.erase(name), 1u) << name;
    }
    // Deletes come before these writes, and each write first removes the entry it replaces.
    // Otherwise a freed name would still be taken when emplace is called. For Bob renamed to
    // Robert the write replaces "Bob" and adds "Robert".
    for (const TBookWrite& write : plan.BookWrites) {
      if (!write.Replaces.empty()) {
        book.erase(write.Replaces);
      }
      // emplace refuses a name that is present in any case, so a plan that would overwrite another
      // person fails here instead of passing unnoticed.
      EXPECT_TRUE(book.emplace(write.Record.Name, write.Record).second) << write.Record.Name;
    }
    state = plan.State;
    return plan;
  }

  // The identifier is the file name without its last four characters, "a" for "a.vcf", so file has
  // to end in an extension of that length. The record is stored as given, without the way through
  // a card that Sync uses.
  void SetCard(const std::string& file, const TAddressRecord& record) {
    folder[file] = {file, file.substr(0, file.size() - 4), record};
  }
  // Makes the file of name's card one the sync cannot read; gives the card it held.
  TFolderCard Spoil(const std::string& name) {
    // The file has to be looked up and its card copied before the erase, since the search goes
    // through folder itself.
    const std::string file = FileOf(name);
    TFolderCard card = folder.at(file);
    folder.erase(file);
    unread.push_back({file, "holds no card with a name"});
    return card;
  }
  // The file of the card of name.
  std::string FileOf(const std::string& name) const {
    // The name must match in its exact case. If two cards share it, the first in order of file
    // names is taken.
    for (const auto& [file, card] : folder) {
      if (card.Record.Name == name) {
        return file;
      }
    }
    ADD_FAILURE() << "no card of " << name;
    return {};
  }
  // The result is keyed by the name in the record and, unlike the book, by exact case, so
  // comparisons with it also check how a name is spelled.
  Phones BookPhones() const {
    Phones phones;
    for (const auto& [name, record] : book) {
      phones[record.Name] = record.HomePhone;
    }
    return phones;
  }
  Phones FolderPhones() const {
    Phones phones;
    for (const auto& [file, card] : folder) {
      // Adding with emplace makes two cards of one name fail here. Plain assignment would let the
      // second hide the first.
      EXPECT_TRUE(phones.emplace(card.Record.Name, card.Record.HomePhone).second);
    }
    return phones;
  }
};

// The folder starts empty, so this first sync writes both cards and leaves the state against which
// later changes are told.
Sides AnnAndBobSynced() {
  Sides sides;
  sides.book.emplace("Ann", Person("Ann", "1"));
  sides.book.emplace("Bob", Person("Bob", "2"));
  sides.Sync();
  return sides;
}

struct SyncCase {
  const char* what;
  std::function<void(Sides&)> change;  // after a first sync of Ann 1 and Bob 2
  Phones after;                        // on both sides
  int conflicts;
  friend void PrintTo(const SyncCase& c, std::ostream* out) { *out << c.what; }
};

class VdirSyncTest : public ::testing::TestWithParam<SyncCase> {};

// Every case takes the same path: a known start, one change, one sync that must bring both sides
// to the same result, and a second sync whose plan must be empty. The last step catches changes
// that would otherwise go back and forth for good.
TEST_P(VdirSyncTest, BothSidesEndWithTheSamePeopleAndASecondSyncDoesNothing) {
  Sides sides = AnnAndBobSynced();
  ASSERT_EQ(sides.FolderPhones(), (Phones{{"Ann", "1"}, {"Bob", "2"}}));
  GetParam().change(sides);
  const TSyncPlan plan = sides.Sync();
  EXPECT_EQ(sides.BookPhones(), GetParam().after);
  EXPECT_EQ(sides.FolderPhones(), GetParam().after);
  EXPECT_EQ(static_cast<int>(plan.Conflicts.size()), GetParam().conflicts);
  const TSyncPlan again = sides.Sync();
  EXPECT_TRUE(again.BookWrites.empty() && again.BookDeletes.empty() && again.FolderWrites.empty() &&
              again.FolderDeletes.empty());
}

// A change on one side reaches the other, and a change wins over a deletion. Only differing
// changes to the same person count as a conflict. The new card "ann" clashes with "Ann" because
// names are compared without case. It joins as "ann (2)", and that is no conflict, since nobody's
// data was changed twice.
INSTANTIATE_TEST_SUITE_P(
    Changes, VdirSyncTest,
    ::testing::Values(
        SyncCase{"nothing changed", [](Sides&) {}, {{"Ann", "1"}, {"Bob", "2"}}, 0},
        SyncCase{"changed in the book",
                 [](Sides& s) { s.book["Ann"].HomePhone = "11"; },
                 {{"Ann", "11"}, {"Bob", "2"}},
                 0},
        SyncCase{"changed in the folder",
                 [](Sides& s) { s.folder[s.FileOf("Bob")].Record.HomePhone = "22"; },
                 {{"Ann", "1"}, {"Bob", "22"}},
                 0},
        SyncCase{"changed on each side, different people",
                 [](Sides& s) {
                   s.book["Ann"].HomePhone = "11";
                   s.folder[s.FileOf("Bob")].Record.HomePhone = "22";
                 },
                 {{"Ann", "11"}, {"Bob", "22"}},
                 0},
        SyncCase{"changed on both sides alike",
                 [](Sides& s) {
                   // Both sides arrive at the same number, so there is nothing to choose between
                   // and no conflict is counted.
                   s.book["Ann"].HomePhone = "11";
                   s.folder[s.FileOf("Ann")].Record.HomePhone = "11";
                 },
                 {{"Ann", "11"}, {"Bob", "2"}},
                 0},
        SyncCase{"changed on both sides differently keeps both",
                 [](Sides& s) {
                   // The book's version keeps the name and the folder's becomes a person of its
                   // own, "Ann (2)", so neither number is lost.
                   s.book["Ann"].HomePhone = "book";
                   s.folder[s.FileOf("Ann")].Record.HomePhone = "folder";
                 },
                 {{"Ann", "book"}, {"Ann (2)", "folder"}, {"Bob", "2"}},
                 1},
        SyncCase{"deleted in the book", [](Sides& s) { s.book.erase("Bob"); }, {{"Ann", "1"}}, 0},
        SyncCase{"deleted in the folder",
                 [](Sides& s) { s.folder.erase(s.FileOf("Ann")); },
                 {{"Bob", "2"}},
                 0},
        SyncCase{"deleted in the folder but changed in the book is kept",
                 [](Sides& s) {
                   // The deletion would remove Ann from the book, but her number there has changed
                   // since the last sync, so her card is expected back in the folder.
                   s.folder.erase(s.FileOf("Ann"));
                   s.book["Ann"].HomePhone = "11";
                 },
                 {{"Ann", "11"}, {"Bob", "2"}},
                 0},
        SyncCase{"deleted in the book but changed in the folder is kept",
                 [](Sides& s) {
                   s.book.erase("Ann");
                   s.folder[s.FileOf("Ann")].Record.HomePhone = "11";
                 },
                 {{"Ann", "11"}, {"Bob", "2"}},
                 0},
        SyncCase{"renamed in the folder",
                 [](Sides& s) { s.folder[s.FileOf("Bob")].Record.Name = "Robert"; },
                 {{"Ann", "1"}, {"Robert", "2"}},
                 0},
        SyncCase{"added on each side",
                 [](Sides& s) {
                   s.book.emplace("Cy", Person("Cy", "3"));
                   s.SetCard("from-phone.vcf", Person("Di", "4"));
                 },
                 {{"Ann", "1"}, {"Bob", "2"}, {"Cy", "3"}, {"Di", "4"}},
                 0},
        SyncCase{"a new card with the name of a person in the book is numbered",
                 [](Sides& s) { s.SetCard("other.vcf", Person("ann", "9")); },
                 {{"Ann", "1"}, {"ann (2)", "9"}, {"Bob", "2"}},
                 0}),
    TableCaseName());

TEST(VdirSyncFirstTest, TheSamePersonOnBothSidesPairsAndDifferentOnesKeepBoth) {
  // There is no state yet, so nothing says which card belongs to whom or which side changed. The
  // two Anns are equal and become one. The Bobs differ in their number, and with no earlier
  // version to decide by, both are kept.
  Sides sides;
  sides.book.emplace("Ann", Person("Ann", "1"));
  sides.book.emplace("Bob", Person("Bob", "2"));
  sides.SetCard("a.vcf", Person("Ann", "1"));
  sides.SetCard("b.vcf", Person("Bob", "other"));
  const TSyncPlan plan = sides.Sync();
  EXPECT_EQ(sides.BookPhones(), (Phones{{"Ann", "1"}, {"Bob", "2"}, {"Bob (2)", "other"}}));
  EXPECT_EQ(sides.FolderPhones(), sides.BookPhones());
  EXPECT_EQ(plan.Conflicts,
            std::vector<std::string>{"Bob: changed in the book and in the folder; the folder's "
                                     "version is kept as \"Bob (2)\""});
  EXPECT_EQ(sides.folder.at("a.vcf").Record.Name, "Ann");  // paired, not written again
  EXPECT_EQ(sides.folder.at("b.vcf").Uid, "b");            // the card keeps its identifier
}

struct UidCase {
  const char* what;
  std::function<void(Sides&)> change;  // after a first sync of Ann 1 and Bob 2
  friend void PrintTo(const UidCase& c, std::ostream* out) { *out << c.what; }
};

class VdirSyncUidTest : public ::testing::TestWithParam<UidCase> {};

// Inserting into a set fails on a repeat, so two cards with one identifier are caught whatever
// files they are in.
TEST_P(VdirSyncUidTest, ANewCardNeverTakesTheIdentifierOfAnotherCard) {
  Sides sides = AnnAndBobSynced();
  GetParam().change(sides);
  sides.Sync();
  std::set<std::string> uids;
  for (const auto& [file, card] : sides.folder) {
    EXPECT_TRUE(uids.insert(card.Uid).second) << card.Uid << " twice, in " << file;
  }
}

INSTANTIATE_TEST_SUITE_P(
    NewCards, VdirSyncUidTest,
    ::testing::Values(
        UidCase{"a person added under the name a card had before it was renamed in the folder",
                [](Sides& s) {
                  // PersonUid depends on the name only, so a new Ann would get the same identifier
                  // as the first one. The renamed card may still carry that identifier.
                  s.folder[s.FileOf("Ann")].Record.Name = "Annie";
                  // This sync takes the new name into the book. Without it "Ann" would still be
                  // there, and the emplace on the next line would add nobody.
                  s.Sync();
                  s.book.emplace("Ann", Person("Ann", "3"));
                }},
        UidCase{"the folder's version of a conflict beside a card of that name's identifier",
                [](Sides& s) {
                  // The file name gives Zed's card the very identifier that PersonUid makes for
                  // "Ann (2)". The conflict set up below then creates a person of exactly that
                  // name, whose card needs another identifier.
                  s.SetCard(PersonUid("Ann (2)") + ".vcf", Person("Zed", "9"));
                  s.Sync();
                  s.book["Ann"].HomePhone = "book";
                  s.folder[s.FileOf("Ann")].Record.HomePhone = "folder";
                }}),
    TableCaseName());

TEST(VdirSyncNameTest, ACardNumberedToJoinTheBookIsNamedInANotice) {
  struct Case {
    const char* what;
    std::function<void(Sides&)> change;  // after a first sync of Ann 1 and Bob 2
    std::string notice;
  };
  const Case cases[] = {
      {"a second new card of a name",
       [](Sides& s) {
         // Both cards are new and neither name is in the book yet. Only one can have the plain
         // name, so exactly one notice is expected and the other card is numbered.
         s.SetCard("srv-1.vcf", Person("John Smith", "7"));
         s.SetCard("srv-2.vcf", Person("John Smith", "8"));
       },
       "John Smith is in the book as \"John Smith (2)\": the book holds a \"John Smith\" "
       "already"},
      {"a card renamed in the folder to another person's name",
       [](Sides& s) { s.folder[s.FileOf("Bob")].Record.Name = "Ann"; },
       "Ann is in the book as \"Ann (2)\": the book holds a \"Ann\" already"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sides sides = AnnAndBobSynced();
    c.change(sides);
    // The whole list is compared, so a further notice about anyone else would fail as well.
    EXPECT_EQ(sides.Sync().Notices, std::vector<std::string>{c.notice});
    EXPECT_EQ(sides.FolderPhones(), sides.BookPhones());
  }
}

TEST(VdirSyncInterruptedTest, ASyncThatStoppedBeforeKeepingItsStateIsFinishedByTheNext) {
  Sides sides = AnnAndBobSynced();
  sides.folder[sides.FileOf("Bob")].Record.Name = "Robert";
  // The copy is taken before the sync, so it still describes Bob under his old name.
  const TSyncState kept = sides.state;
  sides.Sync();
  sides.state = kept;  // both sides changed, the state not written
  // The old state meets two sides that both say Robert already. The sync has to see that they
  // agree, and neither bring Bob back nor add a second Robert.
  sides.Sync();
  EXPECT_EQ(sides.BookPhones(), (Phones{{"Ann", "1"}, {"Robert", "2"}}));
  EXPECT_EQ(sides.FolderPhones(), sides.BookPhones());
}

// Looks at the writes and deletes only. A plan that passes may still carry notices or conflicts.
bool ChangesNothing(const TSyncPlan& plan) {
  return plan.BookWrites.empty() && plan.BookDeletes.empty() && plan.FolderWrites.empty() &&
         plan.FolderDeletes.empty();
}

TEST(VdirSyncUnreadTest, AFileThatCannotBeReadKeepsItsPersonUntilItCanBeReadAgain) {
  Sides sides = AnnAndBobSynced();
  const TFolderCard ann = sides.Spoil("Ann");
  TSyncPlan plan = sides.Sync();
  // The card is no longer among the readable ones, which must not be taken for a deletion, or Ann
  // would vanish from the book.
  EXPECT_TRUE(ChangesNothing(plan));
  EXPECT_EQ(plan.Notices,
            std::vector<std::string>{ann.File + " holds no card with a name; left alone, and "
                                                "Ann stays in the book as is"});
  EXPECT_EQ(sides.BookPhones(), (Phones{{"Ann", "1"}, {"Bob", "2"}}));

  // Ann changes in the book while her file is unreadable. The change has to wait, as writing it
  // would replace contents nobody has been able to read.
  sides.book["Ann"].HomePhone = "11";
  EXPECT_TRUE(ChangesNothing(sides.Sync()));  // nothing is written over the file

  sides.unread.clear();
  // The card returns as it was, with number 1. The sync in between must not have noted 11 as
  // settled, because only then does the book's number count as the newer one and reach the folder.
  sides.folder[ann.File] = ann;
  sides.Sync();
  EXPECT_EQ(sides.BookPhones(), (Phones{{"Ann", "11"}, {"Bob", "2"}}));
  EXPECT_EQ(sides.FolderPhones(), sides.BookPhones());
}

TEST(VdirSyncUnreadTest, ANewCardIsNeverWrittenIntoAFileThatCannotBeRead) {
  Sides sides;
  // This is the file name that follows from Cy's own identifier, so the new card would naturally
  // go there.
  const std::string taken = PersonUid("Cy") + ".vcf";
  sides.unread.push_back({taken, "holds no card with a name"});
  sides.book.emplace("Cy", Person("Cy", "3"));
  const TSyncPlan plan = sides.Sync();
  // No person is tied to this file, so the notice ends at "left alone" and says nothing about the
  // book.
  EXPECT_EQ(plan.Notices,
            std::vector<std::string>{taken + " holds no card with a name; left alone"});
  // Cy must still get a card, only under another file name. The size is asserted first because the
  // next line reads the first write.
  ASSERT_EQ(plan.FolderWrites.size(), 1u);
  EXPECT_NE(plan.FolderWrites[0].File, taken);
}

TEST(VdirSyncStateTest, TheStateReadsBackAndDamageIsNoState) {
  // The tab and the line break would clash with the separators of the state text and the percent
  // sign with its escapes, so all three must be escaped. The second entry checks that empty fields
  // are kept.
  const TSyncState state = {{"u1", "a\tb.vcf", "Ann 50%\nx", "h1", "h2"}, {"u2", "c", "", "", ""}};
  EXPECT_EQ(ParseSyncState(SyncStateText(state)), state);
  // The heading alone is a valid state with no entries, which is different from having no state at
  // all.
  EXPECT_EQ(ParseSyncState("lumbrel-sync 1\n"), TSyncState{});
  // In order: no text, a wrong heading, an entry with two fields where five are needed, and one
  // with five fields whose %Z is not a valid escape. A single bad entry is enough to reject the
  // whole text.
  for (const char* damaged :
       {"", "other\n", "lumbrel-sync 1\na\tb\n", "lumbrel-sync 1\n%Z\ta\tb\tc\td\n"}) {
    EXPECT_FALSE(ParseSyncState(damaged)) << damaged;
  }
}

}  // namespace
}  // namespace lumbrel::testing
