/*
 * Splits work on an array into contiguous ranges and runs them on several threads. PartsFor picks
 * the number of parts, PartRange turns a part's number into its units, and RunInParts starts the
 * threads and joins them before it returns.
 */
#include "platform/Parallel.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace lumbrel {
namespace {

// More threads than this gain little on the arrays of a book and cost each its start.
constexpr unsigned kMostParts = 8;

}  // namespace

unsigned PartsFor(std::size_t amount, std::size_t leastPerPart) {
  // hardware_concurrency may give 0 when the number is unknown; clamp needs an upper bound of at
  // least 1.
  const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  // Rounds down: 2500 units at 1000 a part are worth 2 parts, and 900 give 0, which the clamp
  // raises to 1.
  const std::size_t worth = amount / std::max<std::size_t>(leastPerPart, 1);
  return static_cast<unsigned>(std::clamp<std::size_t>(worth, 1, std::min(processors, kMostParts)));
}

std::pair<std::size_t, std::size_t> PartRange(std::size_t amount, unsigned part, unsigned parts) {
  // Ten units in 4 parts give size 2 and longer 2, so the ranges are [0,3), [3,6), [6,8) and
  // [8,10).
  const std::size_t size = amount / parts;
  const std::size_t longer = amount % parts;  // the first parts take a unit more
  const std::size_t first = part * size + std::min<std::size_t>(part, longer);
  return {first, first + size + (part < longer ? 1 : 0)};
}

void RunInParts(unsigned parts, const std::function<void(unsigned part)>& work) {
  if (parts == 0) {
    return;
  }
  // A slot for each part, so threads record failures without a lock; they are read only after the
  // joins.
  std::vector<std::exception_ptr> failures(parts);
  auto run = [&](unsigned part) {
    // An exception that left a thread's function would end the program.
    try {
      work(part);
    } catch (...) {
      failures[part] = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  std::vector<unsigned> unstarted;
  // Room is taken before any thread starts, so emplace_back never has to reallocate while threads
  // run.
  threads.reserve(parts);
  for (unsigned part = 1; part < parts; ++part) {
    try {
      threads.emplace_back(run, part);
    } catch (const std::system_error&) {
      unstarted.push_back(part);
    }
  }
  run(0);
  for (unsigned part : unstarted) {
    run(part);
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  for (const std::exception_ptr& failure : failures) {
    if (failure) {
      std::rethrow_exception(failure);
    }
  }
}

}  // namespace lumbrel
