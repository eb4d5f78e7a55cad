/*
 * Exercises the in-memory list of a store's keys: TMyStringList, which pairs keys with object
 * pointers and runs sorted or unsorted, and TIndexList, which ties a TIndex with an offset and a
 * size to a key. The tests go through ordering and lookup, duplicates, bulk adding, sorting,
 * capacity, deletion and refused calls. Key order comes from a comparison that takes letter cases
 * as equal, so the KeyList fixture fixes the collation locale before each test. Refusals are
 * compared as error numbers, which ListError takes from the exception. AdversaryList replaces the
 * comparison itself to drive the sort into its worst case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "platform/Collation.h"
#include "store/IndexList.h"
#include "store/StoreErrors.h"

namespace lumbrel {
namespace {

class KeyList : public ::testing::Test {
 protected:
  void SetUp() override { SetCollationLocale("en_US"); }
  void TearDown() override { SetCollationLocale(""); }

  // Sorting is switched on while the list is empty, so each Add has to find the key's place itself
  // and the order of the arguments does not matter.
  static TMyStringList Sorted(std::initializer_list<const char*> keys) {
    TMyStringList list;
    list.SetSorted(true);
    for (const char* key : keys) {
      list.Add(key);
    }
    return list;
  }
};

// Runs action and returns the number of the EStoreListError it raised, or 0.
template <class Action>
int ListError(Action action) {
  // Only EStoreListError is turned into a number; an exception of another type leaves here and
  // fails the test that called. The result 0 means that the action ran to its end.
  try {
    action();
  } catch (const EStoreListError& error) {
    return error.Number();
  }
  return 0;
}

TEST_F(KeyList, FindGivesTheKeysPositionOrWhereItWouldGo) {
  TMyStringList empty = Sorted({});
  int index = -1;
  EXPECT_FALSE(empty.Find("Ann", index));
  EXPECT_EQ(index, 0);

  TMyStringList list = Sorted({"Ann", "Bob", "Dan"});
  // For a missing key, index is the position an insertion would take. "Cy" falls between Bob at 1
  // and Dan at 2 and so gives 2, while "Zed" gives 3, which equals the count and is not a readable
  // position.
  struct Case {
    const char* key;
    bool found;
    int index;
  } cases[] = {{"ann", true, 0}, {"BOB", true, 1}, {"Dan", true, 2},
               {"Aa", false, 0}, {"Cy", false, 2}, {"Zed", false, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(list.Find(c.key, index), c.found) << c.key;
    EXPECT_EQ(index, c.index) << c.key;
  }
}

TEST_F(KeyList, ASortedListRejectsAKeyThatDiffersOnlyInLetterCase) {
  TIndexList index;
  // No SetSorted call is needed here: a TIndexList keeps its keys sorted and rejects duplicates
  // from the start. The refused second entry must leave both the spelling "Smith" and the offset 0
  // of the first one in place.
  index.AddEntry("Smith", TIndex(0, 10));
  EXPECT_EQ(ListError([&] { index.AddEntry("smith", TIndex(10, 5)); }), 12);
  ASSERT_EQ(index.Count(), 1);
  EXPECT_EQ(index.Get(0), "Smith");
  EXPECT_EQ(index.Entry(0).Offset, 0);
  try {
    index.Add("SMITH");
    ADD_FAILURE() << "a duplicate was added";
  } catch (const EStoreError& error) {
    EXPECT_EQ(error.Message(), "Duplicate keys are not allowed");
  }
}

TEST_F(KeyList, TheDuplicatesPolicyDecidesWhatAnEqualKeyDoes) {
  struct Case {
    TDuplicates policy;
    int error;
    int count;
  } cases[] = {{TDuplicates::dupIgnore, 0, 2},
               {TDuplicates::dupAccept, 0, 3},
               {TDuplicates::dupError, 12, 2}};
  for (const Case& c : cases) {
    TMyStringList list = Sorted({"Ann", "Bob"});
    list.SetDuplicates(c.policy);
    int position = -1;
    EXPECT_EQ(ListError([&] { position = list.Add("bob"); }), c.error);
    EXPECT_EQ(list.Count(), c.count);
    // Add assigns position only when it returns, so after an error it is still -1. With dupIgnore
    // the result is the place of the "Bob" already there; with dupAccept the count shows that a
    // third key went in.
    if (c.error == 0) {
      EXPECT_EQ(position, 1);
    }
  }
}

TEST_F(KeyList, AnIndexLoadedInDescendingOrderIsTurnedAroundAndMarkedSorted) {
  TMyStringList list;
  list.Add("Bob");
  list.Add("Ann");
  // Reverse has to come before MarkSorted, because a sorted list ignores it. Find then relies on
  // the ascending order established here.
  list.Reverse();
  list.MarkSorted();
  EXPECT_EQ(list.ToVector(), (std::vector<std::string>{"Ann", "Bob"}));
  int index = -1;
  EXPECT_TRUE(list.Find("bob", index));
  EXPECT_EQ(index, 1);
  list.Reverse();  // no effect once sorted
  EXPECT_EQ(list.Get(0), "Ann");
}

TEST_F(KeyList, GrowingOneKeyAtATimeGivesCapacities4_8_16_32_48_64) {
  TMyStringList list;
  std::vector<int> capacities;
  for (int i = 0; i < 64; ++i) {
    list.Add('k' + std::to_string(i));
    // A capacity is noted only when it changes. The 5th key moves it from 4 to 8, the 9th to 16
    // and the 17th to 32; from there it grows by 16, and the 64th key just fills the last step.
    if (capacities.empty() || capacities.back() != list.Capacity()) {
      capacities.push_back(list.Capacity());
    }
  }
  EXPECT_EQ(capacities, (std::vector<int>{4, 8, 16, 32, 48, 64}));
  list.Clear();
  EXPECT_EQ(list.Capacity(), 0);
  EXPECT_EQ(list.Count(), 0);
}

// Keys added in one pass land where one add each would put them, their objects with them.
TEST_F(KeyList, KeysAddedInOnePassStandWhereAddsOneByOneWouldPutThem) {
  struct Case {
    const char* what;
    std::vector<std::string_view> keys;
    std::vector<std::string> list;
  } cases[] = {
      {"none", {}, {"Ann", "Cy", "Eve"}},
      {"before all", {"Al", "Amy"}, {"Al", "Amy", "Ann", "Cy", "Eve"}},
      {"after all", {"Zed"}, {"Ann", "Cy", "Eve", "Zed"}},
      {"between each",
       {"Al", "Bob", "Dan", "Fay"},
       {"Al", "Ann", "Bob", "Cy", "Dan", "Eve", "Fay"}},
      {"two in one gap", {"Bob", "Bud"}, {"Ann", "Bob", "Bud", "Cy", "Eve"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TMyStringList list = Sorted({"Ann", "Cy", "Eve"});
    // The vector gets its full size at once, since the pointers taken below would dangle if it
    // grew later. Pointer i belongs to key i.
    std::vector<TObject> objects(c.keys.size());
    std::vector<TObject*> pointers;
    for (TObject& object : objects) {
      pointers.push_back(&object);
    }
    list.AddSorted(c.keys, pointers, list.PlacesOfNewKeys(c.keys));
    EXPECT_EQ(list.ToVector(), c.list);
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      int index = -1;
      ASSERT_TRUE(list.Find(c.keys[i], index));
      EXPECT_EQ(list.GetObject(index), pointers[i]) << c.keys[i];
    }
  }

  // Thousands of keys into thousands, interleaved at random.
  std::vector<std::string> all;
  // The numbers 10000 to 15999 all have five digits, so their order as text is their order as
  // numbers, and this vector doubles as the expected result.
  for (int i = 0; i < 6000; ++i) {
    all.push_back(std::to_string(10000 + i));
  }
  std::vector<std::string> shuffled = all;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(5));
  TMyStringList list;
  list.SetSorted(true);
  for (std::size_t i = 0; i < shuffled.size() / 2; ++i) {
    list.Add(shuffled[i]);
  }
  // Takes the half that the loop above did not add: 3000 is shuffled.size() / 2. The two halves
  // share no key, as PlacesOfNewKeys requires.
  std::vector<std::string> rest(shuffled.begin() + 3000, shuffled.end());
  std::sort(rest.begin(), rest.end());
  // These views point into the strings of rest, which must stay unchanged until AddSorted has
  // returned.
  const std::vector<std::string_view> keys(rest.begin(), rest.end());
  list.AddSorted(keys, std::vector<TObject*>(keys.size()), list.PlacesOfNewKeys(keys));
  EXPECT_EQ(list.ToVector(), all);
}

TEST_F(KeyList, KeysForOnePassThatAreNotAscendingOrDistinctChangeNothing) {
  // In turn: a key the list already holds in another letter case, keys in descending order, two
  // keys equal to each other, and a held key between two new ones. All of them raise the same
  // number, and they do so while the places are worked out, before AddSorted is reached.
  const std::vector<std::vector<std::string_view>> refused = {
      {"cy"}, {"Bob", "Al"}, {"Bob", "BOB"}, {"Al", "Eve", "Fay"}};
  for (const std::vector<std::string_view>& keys : refused) {
    TMyStringList list = Sorted({"Ann", "Cy", "Eve"});
    EXPECT_EQ(ListError([&] { (void)list.PlacesOfNewKeys(keys); }), kDuplicateKeys) << keys[0];
    EXPECT_EQ(list.ToVector(), (std::vector<std::string>{"Ann", "Cy", "Eve"})) << keys[0];
  }
}

TEST_F(KeyList, BadPositionsAndChangesToASortedListAreRefused) {
  TMyStringList sorted = Sorted({"Ann", "Bob"});
  TMyStringList plain;
  plain.Add("Bob");
  plain.Add("Ann");
  // The actions share the two lists by reference. As each one is refused, the next still finds two
  // keys in both lists; one that went through would shift the bounds for those after it.
  struct Case {
    const char* what;
    std::function<void()> action;
    int error;
  } cases[] = {
      {"key before the start", [&] { sorted.Get(-1); }, 14},
      {"key at count", [&] { sorted.Get(2); }, 14},
      {"entry at count", [&] { sorted.GetObject(2); }, 14},
      {"replace key, sorted", [&] { sorted.Put(0, "Al"); }, 13},
      {"replace key at count", [&] { plain.Put(2, "Al"); }, 14},
      {"replace entry at count", [&] { sorted.PutObject(2, nullptr); }, 14},
      {"insert, sorted", [&] { sorted.Insert(0, "Al"); }, 13},
      {"insert past count", [&] { plain.Insert(3, "Al"); }, 14},
      {"delete at count", [&] { sorted.Delete(2); }, 14},
      {"exchange with count", [&] { sorted.Exchange(0, 2); }, 14},
      {"exchange before the start", [&] { sorted.Exchange(-1, 0); }, 14},
      {"capacity below count", [&] { sorted.SetCapacity(1); }, 14},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ListError(c.action), c.error) << c.what;
  }
  // Insert accepts one position more than the other calls, the count itself. This runs after the
  // table because a third key in plain would make position 2 valid for Put.
  EXPECT_EQ(ListError([&] { plain.Insert(2, "Al"); }), 0) << "insert at count appends";
  EXPECT_EQ(plain.ToVector(), (std::vector<std::string>{"Bob", "Ann", "Al"}));

  EXPECT_EQ(StoreMessageText(13), "Cannot insert into a sorted list");
  EXPECT_EQ(StoreMessageText(14), "The list index is out of bounds");
}

TEST_F(KeyList, TurningSortingOnSortsKeysWithTheirEntries) {
  std::vector<std::string> keys;
  for (int i = 0; i < 300; ++i) {
    // 7919 and 1000 have no common factor, so the 300 numbers are distinct but out of order: 0,
    // 919, 838 and so on. The mixed first letters below make a plain byte order differ from the
    // order wanted.
    std::string key = "name" + std::to_string(i * 7919 % 1000);
    key[0] = (i % 3 == 0) ? 'N' : 'n';
    keys.push_back(key);
  }
  std::vector<TObject> objects(keys.size());
  TMyStringList list;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    list.AddObject(keys[i], &objects[i]);
  }
  list.SetSorted(true);
  ASSERT_EQ(list.Count(), 300);
  for (int i = 1; i < list.Count(); ++i) {
    EXPECT_LE(CompareKeys(list.Get(i - 1), list.Get(i)), 0) << i;
  }
  for (int i = 0; i < list.Count(); ++i) {
    // The distance of the object from the start of the array is the number of the key it was added
    // with, which shows whether the sort moved both together.
    std::size_t original = list.GetObject(i) - objects.data();
    EXPECT_EQ(keys[original], list.Get(i));
  }
}

// A list whose comparison is McIlroy's quicksort adversary: keys not yet told apart are "gas",
// and a key gets its place only when a comparison forces one, always in the way that gives a
// quicksort the worst pivot. The order it ends with is consistent with every answer it gave.
class AdversaryList : public TMyStringList {
 public:
  // The count serves as the value of gas. Places are handed out from 0 and at most one per key, so
  // they stay below it and an undecided key compares greater than any decided one.
  explicit AdversaryList(int count) : gas_(count) {}
  long Comparisons() const { return comparisons_; }
  int ValueOf(const std::string& key) const { return Value(key); }

 protected:
  int CompareKeyText(std::string_view aText, std::string_view bText) const override {
    const std::string a(aText);
    const std::string b(bText);
    ++comparisons_;
    // Two undecided keys force a decision, and the candidate, the key last seen undecided and so
    // probably the pivot, gets the lowest free place. If k0 is the candidate and meets k2 while
    // solid_ is 1, k0 becomes 1, k2 turns into the candidate, and the result is 1 - 4096, so k0
    // sorts first.
    if (Value(a) == gas_ && Value(b) == gas_) {
      values_[a == candidate_ ? a : b] = solid_++;
    }
    if (Value(a) == gas_) {
      candidate_ = a;
    } else if (Value(b) == gas_) {
      candidate_ = b;
    }
    return Value(a) - Value(b);
  }

 private:
  int Value(const std::string& key) const {
    // Looks the key up with find, since operator[] would store a 0 for an unknown key and thereby
    // decide its place.
    auto found = values_.find(key);
    return found == values_.end() ? gas_ : found->second;
  }

  int gas_;
  // The comparison is const in the base class but has to remember its answers, hence the mutable
  // members.
  mutable std::map<std::string, int> values_;
  mutable int solid_ = 0;
  mutable std::string candidate_;
  mutable long comparisons_ = 0;
};

// A crafted index in the worst order for a quicksort must not make opening a book take
// quadratic time.
TEST_F(KeyList, SortingNeedsAboutNLogNComparisonsWhateverTheOrder) {
  const int count = 4096;
  AdversaryList list(count);
  for (int i = 0; i < count; ++i) {
    list.Add('k' + std::to_string(i));
  }
  list.SetSorted(true);
  // The limit is 3 * 4096 * 12 = 147456 comparisons, whereas a quadratic sort would need several
  // million.
  EXPECT_LE(list.Comparisons(), 3L * count * 12) << "4096 keys, log2 = 12";
  for (int i = 1; i < count; ++i) {
    EXPECT_LE(list.ValueOf(list.Get(i - 1)), list.ValueOf(list.Get(i))) << i;
  }
}

// The keys share one buffer, which is packed again once most of it holds keys gone.
TEST_F(KeyList, KeysStayWholeWhileMostOfThemAreDeletedOrReplaced) {
  TMyStringList plain;
  TMyStringList sorted = Sorted({});
  std::vector<std::string> expected;
  for (int i = 0; i < 3000; ++i) {
    const std::string key = "Person number " + std::to_string(10000 + i);
    plain.Add(key);
    sorted.Add(key);
    expected.push_back(key);
  }
  // Runs from the last key to the first, so that a deletion does not shift the positions still to
  // be visited. Of each three keys two go, which leaves 1000. Only plain has its remaining keys
  // replaced, because a sorted list refuses Put.
  for (int i = plain.Count() - 1; i >= 0; --i) {
    if (i % 3 != 0) {
      plain.Delete(i);
      sorted.Delete(i);
      expected.erase(expected.begin() + i);
    } else {
      expected[i] = "Replaced " + std::to_string(i);
      plain.Put(i, expected[i]);
    }
  }
  EXPECT_EQ(plain.ToVector(), expected);
  ASSERT_EQ(sorted.Count(), 1000);
  int index = -1;
  // Keys whose i is a multiple of 3 remain, at position i / 3: 12997 has i = 2997 and stands at
  // 999, and position 500 holds i = 1500.
  EXPECT_TRUE(sorted.Find("person number 12997", index));
  EXPECT_EQ(index, 999);
  EXPECT_EQ(sorted.Key(500), "Person number 11500");

  TMyStringList copies;  // each key added is one of the list's own, while the buffer grows
  const std::string key(100, 'k');
  copies.Add(key);
  for (int i = 0; i < 20; ++i) {
    copies.AddKey(copies.Key(i));
  }
  EXPECT_EQ(copies.ToVector(), std::vector<std::string>(21, key));
}

TEST_F(KeyList, AnUnsortedListFindsTheFirstEqualKeyByScanning) {
  TMyStringList list;
  for (const char* key : {"Cy", "bob", "Bob", "Ann"}) {
    list.Add(key);
  }
  // Both "bob" at 1 and "Bob" at 2 match, and the lower position wins. The exchange then gives
  // Ann, bob, Bob, Cy, and the deletion takes out "bob".
  EXPECT_EQ(list.IndexOf("BOB"), 1);
  EXPECT_EQ(list.IndexOf("Dan"), -1);
  list.Exchange(0, 3);
  list.Delete(1);
  EXPECT_EQ(list.ToVector(), (std::vector<std::string>{"Ann", "Bob", "Cy"}));
}

// The cache knows an item's block by the address of its entry.
TEST_F(KeyList, AnEntryKeepsItsPlaceWhileOthersComeAndGo) {
  TIndexList index;
  index.AddEntry("Bob", TIndex(10, 5));
  const TIndex* bob = &index.Entry(0);
  for (int i = 0; i < 10000; ++i) {  // more entries than one block holds
    index.AddEntry("Ann " + std::to_string(i), TIndex(i, 1));
  }
  EXPECT_EQ(ListError([&] { index.AddEntry("BOB", TIndex(0, 0)); }), 12);
  // Position 0 holds one of the Ann keys, as these sort before Bob. Bob's position has meanwhile
  // moved from 0 to 10000 and now drops to 9999, but the address of its entry must not change.
  index.Remove(0);
  index.AddEntry("Cy", TIndex(7, 3, true));

  EXPECT_EQ(index.Count(), 10001);
  int position = -1;
  ASSERT_TRUE(index.Find("Bob", position));
  EXPECT_EQ(&index.Entry(position), bob);
  EXPECT_EQ(bob->Offset, 10);
  EXPECT_EQ(bob->Size, 5);
  ASSERT_TRUE(index.Find("Cy", position));
  EXPECT_EQ(index.Entry(position).Offset, 7);
  EXPECT_TRUE(index.Entry(position).Damaged);
  ASSERT_TRUE(index.Find("Ann 9999", position));
  EXPECT_EQ(index.Entry(position).Offset, 9999);
  index.DestroyAll();
  EXPECT_EQ(index.Count(), 0);
}

}  // namespace
}  // namespace lumbrel
