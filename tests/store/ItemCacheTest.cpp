#include <gtest/gtest.h>

#include "platform/Collation.h"
#include "platform/TickClock.h"
#include "store/ItemCache.h"

namespace lumbrel {
namespace {

class Cache : public ::testing::Test {
 protected:
  void SetUp() override { SetCollationLocale("en_US"); }
  void TearDown() override { SetCollationLocale(""); }

  // Puts a block of length copies of the key's first letter.
  bool Put(const std::string& key, int length) {
    std::string block(length, key[0]);
    return cache_.Put(key, block.data(), length);
  }
  bool Cached(const std::string& key) {
    std::vector<char> buffer(20000);
    return cache_.Fetch(key, buffer.data());
  }

  std::int32_t now_ = 0;
  ScopedTickSource clock_{[this] { return now_; }};
  TItemCache cache_;
};

TEST_F(Cache, ABlockIsServedBackAsItWasStored) {
  ASSERT_TRUE(cache_.Put("Ann", "ab\0", 3));
  char buffer[3] = {'x', 'x', 'x'};
  EXPECT_TRUE(cache_.Fetch("ANN", buffer));  // keys ignore letter case
  EXPECT_EQ(std::string(buffer, 3), std::string("ab\0", 3));
  EXPECT_FALSE(cache_.Fetch("Bob", buffer));
}

TEST_F(Cache, WithABudgetOfZeroOnlyEmptyBlocksAreKept) {
  cache_.SetSize(0);
  EXPECT_TRUE(Put("Ann", 0));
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
    Put(keys.substr(i, 1), 1700);
  }
  EXPECT_FALSE(Cached("a"));
  for (char key : keys.substr(1)) {
    EXPECT_TRUE(Cached(std::string(1, key))) << key;
  }
}

TEST_F(Cache, TheLeastRecentlyUsedBlockGoesAndTiesGoToTheSmallerKey) {
  struct Case {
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
    cache.Put("B", "bbbbbbbbbb", 10);
    now_ = c.stampA;
    cache.Put("A", "aaaaaaaaaa", 10);
    char buffer[10];
    if (c.readAAt != 0) {
      now_ = c.readAAt;
      cache.Fetch("A", buffer);
    }
    now_ = 20;
    cache.Put("C", "cccccccccc", 10);
    std::string kept = c.evicted == std::string("A") ? "B" : "A";
    EXPECT_FALSE(cache.Fetch(c.evicted, buffer)) << c.what;
    EXPECT_TRUE(cache.Fetch(kept, buffer)) << c.what;
    EXPECT_TRUE(cache.Fetch("C", buffer)) << c.what;
  }
}

TEST_F(Cache, FrequencyIsTheHitPercentageRoundedHalvesToEven) {
  struct Case {
    int reads;
    int hits;
    int frequency;
  } cases[] = {{0, 0, 0},  {8, 1, 12}, {3, 1, 33},  {2, 1, 50},
               {8, 5, 62}, {8, 3, 38}, {1, 1, 100}, {3, 2, 67}};
  Put("Ann", 4);
  char buffer[4];
  for (const Case& c : cases) {
    cache_.ResetCounters();
    for (int i = 0; i < c.reads; ++i) {
      if (i < c.hits) {
        cache_.Fetch("Ann", buffer);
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
  cache_.Remove("b");
  Put("C", 10);
  EXPECT_TRUE(Cached("A"));
  EXPECT_TRUE(Cached("C"));
}

TEST_F(Cache, AKeyAlreadyCachedCannotBeCachedAgain) {
  Put("Ann", 4);
  EXPECT_FALSE(Put("ann", 4));
  EXPECT_TRUE(Cached("Ann"));
}

}  // namespace
}  // namespace lumbrel
