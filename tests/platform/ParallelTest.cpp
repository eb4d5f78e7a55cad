// Work split into parts that run at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/Parallel.h"

namespace lumbrel {
namespace {

// The amounts and counts include fewer items than parts, and none at all, where some parts must
// come out empty.
TEST(Parallel, ThePartsOfAnAmountFollowEachOtherAndCoverItWhole) {
  for (std::size_t amount : {0u, 1u, 7u, 8u, 100u}) {
    for (unsigned parts : {1u, 3u, 8u, 13u}) {
      SCOPED_TRACE(std::to_string(amount) + " in " + std::to_string(parts));
      std::size_t next = 0;
      for (unsigned part = 0; part < parts; ++part) {
        const auto [first, last] = PartRange(amount, part, parts);
        EXPECT_EQ(first, next);
        // Parts differ little in size: 100 in 8 allows at most 13 each. The subtraction is
        // unsigned, so a range that ran backwards would wrap to a huge number and fail here too.
        EXPECT_LE(last - first, amount / parts + 1);
        next = last;
      }
      EXPECT_EQ(next, amount);
    }
  }
}

TEST(Parallel, ASmallAmountIsOnePartAndALargeOneNoMoreThanTheProcessors) {
  EXPECT_EQ(PartsFor(0, 100), 1u);
  // 199 is one short of two full shares of 100, so it is not split yet.
  EXPECT_EQ(PartsFor(199, 100), 1u);
  const unsigned most = PartsFor(1u << 30, 1);
  EXPECT_GE(most, 1u);
  // hardware_concurrency may return 0 when the number is not known; one part must still be allowed
  // then.
  EXPECT_LE(most, std::max(1u, std::thread::hardware_concurrency()));
}

TEST(Parallel, EveryPartRunsOnceAndTheLowestFailureIsThrownWhenAllHaveEnded) {
  std::vector<std::atomic<int>> runs(6);
  EXPECT_THROW(
      {
        try {
          RunInParts(6, [&](unsigned part) {
            ++runs[part];
            // Part 4 may well fail before part 2 does; the part's number decides which error is
            // thrown, not the time.
            if (part == 2 || part == 4) {
              throw std::runtime_error("part " + std::to_string(part));
            }
          });
        } catch (const std::runtime_error& error) {
          EXPECT_STREQ(error.what(), "part 2");
          // Thrown on, so that EXPECT_THROW around the block sees it and also fails when nothing
          // was thrown at all.
          throw;
        }
      },
      std::runtime_error);
  for (const std::atomic<int>& count : runs) {
    EXPECT_EQ(count.load(), 1);
  }
  RunInParts(0, [](unsigned) { ADD_FAILURE() << "no part to run"; });
}

TEST(Parallel, PartsRunAtOnceWhereThereAreSeveralProcessors) {
  if (std::thread::hardware_concurrency() < 2) {
    GTEST_SKIP() << "one processor";
  }
  // Each part waits for the other to begin: neither returns unless both run at once.
  std::atomic<int> begun{0};
  // Were the parts run one after the other, the first would wait for ever; after ten seconds this
  // flag lets both leave and fails the test.
  std::atomic<bool> timedOut{false};
  RunInParts(2, [&](unsigned) {
    ++begun;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (begun.load() < 2 && !timedOut.load()) {
      if (std::chrono::steady_clock::now() > until) {
        timedOut = true;
      }
      std::this_thread::yield();
    }
  });
  EXPECT_FALSE(timedOut.load());
}

TEST(Parallel, WorksInARowEachRunEveryPartOnceWhetherTheThreadsWatchSleepOrHaveEnded) {
  for (int round = 0; round < 400; ++round) {
    std::vector<std::atomic<int>> runs(8);
    RunInParts(8, [&](unsigned part) { ++runs[part]; });
    for (unsigned part = 0; part < runs.size(); ++part) {
      ASSERT_EQ(runs[part].load(), 1) << "round " << round << ", part " << part;
    }
    // Long enough for the threads to fall asleep, and then to end.
    if (round % 100 == 49) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } else if (round % 100 == 99) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
}

// The threads of this process.
std::size_t Threads() {
  // Linux keeps one entry here for each thread, the main one included, so 1 means that no other is
  // left.
  return static_cast<std::size_t>(std::distance(
      std::filesystem::directory_iterator("/proc/self/task"), std::filesystem::directory_iterator()));
}

TEST(Parallel, ThreadsWithNothingToDoEndAfterAWhile) {
  // Threads left sleeping would be woken only to end with the program, at its quit. The tests
  // start no other thread that outlives them.
  RunInParts(8, [](unsigned) { std::this_thread::sleep_for(std::chrono::milliseconds(2)); });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(Threads(), 1u);
  // Work in one part or none needs no thread.
  RunInParts(0, [](unsigned) {});
  RunInParts(1, [](unsigned) {});
  StartPartThreads(1);
  EXPECT_EQ(Threads(), 1u);
}

TEST(Parallel, WorkInPartsWithinAPartOrBesideAnotherThreadsRunsAllItsParts) {
  std::atomic<int> inner{0};
  // The outer parts are still running when they split their own work, so the inner calls must
  // finish even if no thread is free: 4 times 3 parts make 12.
  RunInParts(4, [&](unsigned) { RunInParts(3, [&](unsigned) { ++inner; }); });
  EXPECT_EQ(inner.load(), 12);

  std::atomic<int> total{0};
  auto works = [&] {
    for (int i = 0; i < 200; ++i) {
      RunInParts(5, [&](unsigned) { ++total; });
    }
  };
  // Two threads hand out work at the same time: 2 callers, 200 rounds and 5 parts make 2000.
  std::thread other(works);
  works();
  // The other thread uses total and works by reference, so it must end before the sum is read and
  // they go out of scope.
  other.join();
  EXPECT_EQ(total.load(), 2000);
}

}  // namespace
}  // namespace lumbrel
