/*
 * Checks which blocks the item cache keeps, which it evicts, and how it counts hits. Time comes
 * from a variable the tests set, so the age of a block is exact and no test waits. Blocks are
 * stored and fetched by a key together with the address of an index entry, and the fixture
 * supplies one entry per spelling. Looking a block up is itself a use, so the order of the checks
 * can matter.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/Collation.h"
#include "platform/TickClock.h"
#include "store/ItemCache.h"

namespace lumbrel {
namespace {

// The declaration order counts: now_ exists before the clock that reads it, and both the clock and
// the entries are set up before cache_ and outlive it.
class Cache : public ::testing::Test {
 protected:
  void SetUp() override { SetCollationLocale("en_US"); }
  void TearDown() override { SetCollationLocale(""); }

  // The index entry that stands for key; each spelling has its own.
  const TObject* EntryOf(const std::string& key) { return &entries_[key]; }
  bool Put(TItemCache& cache, const std::string& key, const std::string& block) {
    return cache.Put(key, EntryOf(key), block.data(), static_cast<std::int32_t>(block.size()));
  }
  // Puts a block of length copies of the key's first letter.
  bool Put(const std::string& key, int length) {
    return Put(cache_, key, std::string(length, key[0]));
  }
  // This is a real fetch: a hit raises the hit count and renews the block's time stamp.
  bool Cached(TItemCache& cache, const std::string& key) {
    return cache.Fetch(key, EntryOf(key)) != nullptr;
  }
  bool Cached(const std::string& key) { return Cached(cache_, key); }

  std::int32_t now_ = 0;
  ScopedTickSource clock_{[this] { return now_; }};
  // A map leaves its elements where they are when others are added, so an entry's address can
  // serve as its identity. Its keys are told apart by exact spelling, unlike the collation's.
  std::map<std::string, TObject> entries_;
  TItemCache cache_;
};

TEST_F(Cache, ABlockIsServedBackAsItWasStored) {
  // The length is given because the zero byte belongs to the block; a plain literal would end
  // before it.
  ASSERT_TRUE(Put(cache_, "Ann", std::string("ab\0", 3)));
  const std::vector<char>* block = cache_.Fetch("Ann", EntryOf("Ann"));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::string(block->begin(), block->end()), std::string("ab\0", 3));
  EXPECT_FALSE(Cached("Bob"));
}

// A damaged book can hold "Ann" and "ANN" as two entries; each has its own block, and one's is
// never served for the other.
TEST_F(Cache, EqualKeysOfTwoEntriesKeepTwoBlocks) {
  ASSERT_TRUE(Put(cache_, "Ann", "ab"));
  EXPECT_FALSE(Cached("ANN"));
  ASSERT_TRUE(Put(cache_, "ANN", "WXYZ"));
  for (const char* key : {"Ann", "ANN"}) {
    const std::vector<char>* block = cache_.Fetch(key, EntryOf(key));
    ASSERT_NE(block, nullptr) << key;
    EXPECT_EQ(std::string(block->begin(), block->end()), key == std::string("Ann") ? "ab" : "WXYZ");
  }
  cache_.Remove("Ann", EntryOf("Ann"));
  EXPECT_FALSE(Cached("Ann"));
  EXPECT_TRUE(Cached("ANN"));
}

TEST_F(Cache, WithABudgetOfZeroOnlyEmptyBlocksAreKept) {
  cache_.SetSize(0);
  EXPECT_TRUE(Put("Ann", 0));
  // Put returns true although the block is over the budget and is dropped, so true does not mean
  // that it was kept.
  EXPECT_TRUE(Put("Bob", 1));
  EXPECT_TRUE(Cached("Ann"));
  EXPECT_FALSE(Cached("Bob"));
}

TEST_F(Cache, ABlockLargerThanTheBudgetIsNotKeptAndEvictsNothing) {
  cache_.SetSize(100);
  Put("Ann", 60);
  Put("Bob", 101);
  EXPECT_TRUE(Cached("Ann"));
  EXPECT_FALSE(Cached("Bob"));
}

TEST_F(Cache, NineBlocksOf1700BytesFitTheDefaultBudgetAndATenthEvictsTheOldest) {
  ASSERT_EQ(cache_.Size(), 16384);
  const std::string keys = "abcdefghij";
  for (int i = 0; i < 10; ++i) {
    now_ = i + 1;
    // Nine blocks take 15300 of the 16384 bytes; a tenth would make 17000, so "a", stamped 1, has
    // to go.
    Put(keys.substr(i, 1), 1700);
  }
  EXPECT_FALSE(Cached("a"));
  for (char key : keys.substr(1)) {
    EXPECT_TRUE(Cached(std::string(1, key))) << key;
  }
}

TEST_F(Cache, TheLeastRecentlyUsedBlockGoesAndTiesGoToTheSmallerKey) {
  struct Case {
    // The budget of 20 holds two blocks of 10, so C forces one out. B is always put first, even
    // with the later stamp, which shows that the stamp decides and not the order of insertion. In
    // the last row both blocks have age 0 and one must still go.
    const char* what;
    int stampA;
    int stampB;
    int readAAt;  // 0: A is not read again
    const char* evicted;
  } cases[] = {
      {"A older than B", 5, 9, 0, "A"},
      {"A read again at 12", 5, 9, 12, "B"},
      {"equal stamps", 7, 7, 0, "A"},
      {"both stamped now", 20, 20, 0, "A"},
  };
  for (const Case& c : cases) {
    TItemCache cache;
    cache.SetSize(20);
    now_ = c.stampB;
    Put(cache, "B", "bbbbbbbbbb");
    now_ = c.stampA;
    Put(cache, "A", "aaaaaaaaaa");
    if (c.readAAt != 0) {
      now_ = c.readAAt;
      Cached(cache, "A");
    }
    now_ = 20;
    Put(cache, "C", "cccccccccc");
    std::string kept = c.evicted == std::string("A") ? "B" : "A";
    EXPECT_FALSE(Cached(cache, c.evicted)) << c.what;
    EXPECT_TRUE(Cached(cache, kept)) << c.what;
    EXPECT_TRUE(Cached(cache, "C")) << c.what;
  }
}

TEST_F(Cache, FrequencyIsTheHitPercentageRoundedHalvesToEven) {
  // Halves go to the even number: 1 of 8 is 12.5 and gives 12, 3 of 8 is 37.5 and gives 38. No
  // reads at all give 0.
  struct Case {
    int reads;
    int hits;
    int frequency;
  } cases[] = {{0, 0, 0},  {8, 1, 12}, {3, 1, 33},  {2, 1, 50},
               {8, 5, 62}, {8, 3, 38}, {1, 1, 100}, {3, 2, 67}};
  Put("Ann", 4);
  for (const Case& c : cases) {
    cache_.ResetCounters();
    for (int i = 0; i < c.reads; ++i) {
      // Hits are counted by the fetch and reads by CountRead, so a read without a fetch stands for
      // a miss. Ann is put only once, so ResetCounters must keep the blocks.
      if (i < c.hits) {
        Cached("Ann");
      }
      cache_.CountRead();
    }
    EXPECT_EQ(cache_.Frequency(), c.frequency) << c.hits << " of " << c.reads;
  }
}

TEST_F(Cache, ANewBudgetEmptiesTheCacheAndItsCountersButTheSameOneKeepsThem) {
  Put("Ann", 4);
  Cached("Ann");
  cache_.CountRead();
  cache_.SetSize(16384);
  EXPECT_EQ(cache_.Frequency(), 100);
  EXPECT_TRUE(Cached("Ann"));
  cache_.SetSize(8000);
  EXPECT_EQ(cache_.Frequency(), 0);
  EXPECT_FALSE(Cached("Ann"));
}

TEST_F(Cache, ReleasingDropsTheBlocksAndKeepsTheCounters) {
  Put("Ann", 4);
  Cached("Ann");
  cache_.CountRead();
  cache_.Release();
  EXPECT_FALSE(Cached("Ann"));
  EXPECT_EQ(cache_.Frequency(), 100);
}

TEST_F(Cache, ARemovedBlockFreesItsBudget) {
  cache_.SetSize(20);
  Put("A", 10);
  Put("B", 10);
  // The key is given in the other letter case, with B's own entry. Were B's 10 bytes not given
  // back, C would push out A, which has the same stamp and the smaller key.
  cache_.Remove("b", EntryOf("B"));
  Put("C", 10);
  EXPECT_TRUE(Cached("A"));
  EXPECT_TRUE(Cached("C"));
}

TEST_F(Cache, AnEntryAlreadyCachedCannotBeCachedAgain) {
  Put("Ann", 4);
  // A refused Put leaves the first block in place, so its size stays 4.
  EXPECT_FALSE(Put("Ann", 5));
  const std::vector<char>* block = cache_.Fetch("Ann", EntryOf("Ann"));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->size(), 4u);
}

}  // namespace
}  // namespace lumbrel
