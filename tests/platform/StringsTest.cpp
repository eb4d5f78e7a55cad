/*
 * Checks the string list in its sorted and unsorted states, and the splitting of text into lines.
 * Sorting, searching and the test for duplicates all disregard letter case and follow the
 * collation locale, which the fixture sets before each test. Duplicate policy and the ban on
 * inserting at a position are checked on sorted lists.
 */
#include <gtest/gtest.h>

#include "platform/Collation.h"
#include "platform/Strings.h"

namespace lumbrel {
namespace {

class StringList : public ::testing::Test {
 protected:
  void SetUp() override { SetCollationLocale("en_US"); }
  void TearDown() override { SetCollationLocale(""); }
};

TEST_F(StringList, ASortedListPlacesNewStringsInKeyOrder) {
  TStringList list;
  list.SetSorted(true);
  for (const char* name : {"carol", "Bob", "alice", "Dave"}) {
    list.Add(name);
  }
  // Byte order would put "Bob" and "Dave" before "alice".
  EXPECT_EQ(list.ToVector(), (std::vector<std::string>{"alice", "Bob", "carol", "Dave"}));
  int index = -1;
  EXPECT_TRUE(list.Find("BOB", index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(list.Find("Cy", index));
  // On a miss, index is where the string would go: "Cy" falls after "carol" at 2 and before
  // "Dave".
  EXPECT_EQ(index, 3);
  EXPECT_EQ(list.IndexOf("dave"), 3);
  EXPECT_THROW(list.Insert(0, "Zed"), EStringListError);
}

TEST_F(StringList, TurningSortingOnSortsTheStringsAndKeepsTheirObjects) {
  TStringList list;
  TObject first;
  TObject second;
  list.AddObject("zed", &first);
  list.AddObject("amy", &second);
  list.SetSorted(true);
  EXPECT_EQ(list.ToVector(), (std::vector<std::string>{"amy", "zed"}));
  EXPECT_EQ(list.GetObject(0), &second);
  EXPECT_EQ(list.GetObject(1), &first);
}

TEST_F(StringList, DuplicatesAreIgnoredAcceptedOrRefusedByPolicy) {
  struct Case {
    TDuplicates policy;
    bool throws;
    int count;
  } cases[] = {{TDuplicates::dupIgnore, false, 2},
               {TDuplicates::dupAccept, false, 3},
               {TDuplicates::dupError, true, 2}};
  for (const Case& c : cases) {
    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(c.policy);
    list.Add("Ann");
    list.Add("Bob");
    if (c.throws) {
      EXPECT_THROW(list.Add("ANN"), EStringListError);
    } else {
      // 0 is the place of "Ann" when the new string is ignored; when accepted, "ANN" goes in ahead
      // of its equal.
      EXPECT_EQ(list.Add("ANN"), 0);
    }
    EXPECT_EQ(list.Count(), c.count) << static_cast<int>(c.policy);
  }
}

TEST_F(StringList, AnUnsortedListKeepsOrderAndDuplicates) {
  TStringList list;
  list.SetDuplicates(TDuplicates::dupError);  // applies only while sorted
  list.Add("b");
  list.Add("a");
  list.Add("B");
  EXPECT_EQ(list.ToVector(), (std::vector<std::string>{"b", "a", "B"}));
  // The search disregards case here too, so "B" finds "b" at 0 before the exact match at 2.
  EXPECT_EQ(list.IndexOf("B"), 0);
  list.Delete(0);
  EXPECT_EQ(list.Get(0), "a");
  // Two strings are left after the deletion, so 2 is just past the end.
  EXPECT_THROW(list.Get(2), EStringListError);
  EXPECT_THROW(list.Delete(-1), EStringListError);
}

TEST_F(StringList, TextJoinsWithLineBreaksAndSplitsOnAnyOfThem) {
  TStringList list;
  list.SetText("one\r\ntwo\nthree\rfour");
  EXPECT_EQ(list.ToVector(), (std::vector<std::string>{"one", "two", "three", "four"}));
  // Each line gets a CR LF, the last one included, whatever break it was read with.
  EXPECT_EQ(list.Text(), "one\r\ntwo\r\nthree\r\nfour\r\n");
}

TEST(SplitLines, EveryBreakStartsALineAndATrailingBreakLeavesAnEmptyOne) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(SplitLines(""), Lines{""});
  EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (Lines{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitLines("a\r\n\r\n"), (Lines{"a", "", ""}));
  // LF followed by CR is two breaks, unlike CR LF, so three empty lines result.
  EXPECT_EQ(SplitLines("\n\r"), (Lines{"", "", ""}));
}

}  // namespace
}  // namespace lumbrel
