#include "platform/Parallel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace lumbrel {
namespace {

// More threads than this gain little on the arrays of a book and cost each its start.
constexpr unsigned kMostParts = 8;

// How long a thread with nothing to do watches for work before it sleeps. The works in parts of
// one command follow each other within a few milliseconds, and a sleeping processor of a virtual
// machine can take a millisecond and more to wake.
constexpr auto kWatch = std::chrono::milliseconds(2);
// How long it sleeps before it ends: threads left sleeping would have to be woken to end with
// the program, which the address window would pay at its quit.
constexpr auto kLinger = std::chrono::milliseconds(50);

unsigned Processors() {
  static const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  return processors;
}

// Runs work(part), keeping what it throws in failures[part].
void RunPart(const std::function<void(unsigned part)>& work, unsigned part,
             std::vector<std::exception_ptr>& failures) {
  try {
    work(part);
  } catch (...) {
    failures[part] = std::current_exception();
  }
}

// Waits until counter no longer holds value, watching it for kWatch; false when it still holds
// value then.
bool WatchForChange(const std::atomic<unsigned>& counter, unsigned value) {
  const auto until = std::chrono::steady_clock::now() + kWatch;
  while (counter.load(std::memory_order_acquire) == value) {
    if (std::chrono::steady_clock::now() >= until) {
      return false;
    }
    std::this_thread::yield();
  }
  return true;
}

// The threads that take parts beside the caller: started with the first work in parts that
// needs them, watching for the next work a while after each and ending when none comes. Every
// thread takes the next part left until none is, so a thread that starts late takes fewer
// parts rather than holding the others up. One work in parts runs at a time; a caller that
// finds the workers busy (another thread's work, or a part that works in parts itself) runs its
// parts alone.
class TWorkers {
 public:
  // Never destroyed: the workers use it until the process ends.
  static TWorkers& Get() {
    static TWorkers& workers = *new TWorkers;
    return workers;
  }

  // Runs work's parts on the calling thread and the workers; false, having run none, when the
  // workers are busy.
  bool Run(unsigned parts, const std::function<void(unsigned part)>& work,
           std::vector<std::exception_ptr>& failures) {
    bool idle = false;
    if (!running_.compare_exchange_strong(idle, true, std::memory_order_acquire)) {
      return false;
    }
    Start(parts);
    work_ = &work;
    failures_ = &failures;
    parts_ = parts;
    next_.store(0, std::memory_order_relaxed);
    done_.store(0, std::memory_order_relaxed);
    open_.store(true);
    generation_.fetch_add(1, std::memory_order_release);
    {
      std::lock_guard lock(sleeping_);  // a worker about to sleep has seen the work or sleeps
    }
    wake_.notify_all();
    TakeParts();
    // No worker joins once the parts are all taken; those that did have left when all are done.
    open_.store(false);
    for (unsigned done; (done = done_.load(std::memory_order_acquire)) < parts;) {
      if (!WatchForChange(done_, done)) {
        done_.wait(done, std::memory_order_acquire);
      }
    }
    while (entered_.load() != 0) {
      std::this_thread::yield();
    }
    running_.store(false, std::memory_order_release);
    return true;
  }

  // Has the workers that work in parts parts needs start, fewer where no more threads can be
  // started. The caller starts one, and each new worker two more, so that the caller goes on at
  // once and all run soon.
  void Start(unsigned parts) {
    if (parts <= 1) {
      return;
    }
    std::lock_guard lock(starting_);
    wanted_ = std::max(wanted_, std::min({parts, Processors(), kMostParts}) - 1);
    StartOne();
  }

 private:
  TWorkers() = default;

  // Starts a worker if fewer than wanted_ run; starting_ is held.
  void StartOne() {
    if (started_ >= wanted_) {
      return;
    }
    try {
      std::thread([this, seen = generation_.load()] { Serve(seen); }).detach();
      ++started_;
    } catch (const std::exception&) {  // no thread to be had
      wanted_ = started_;
    }
  }

  void Serve(unsigned seen) {
    {
      std::lock_guard lock(starting_);
      StartOne();
      StartOne();
    }
    for (;;) {
      if (!WatchForChange(generation_, seen) && !Sleep(seen)) {
        return;
      }
      seen = generation_.load(std::memory_order_acquire);
      entered_.fetch_add(1);
      if (open_.load()) {
        TakeParts();
      }
      entered_.fetch_sub(1);
    }
  }

  // Sleeps until a work after the one seen comes, or for kLinger; false when none came, and the
  // worker then ends.
  bool Sleep(unsigned seen) {
    std::unique_lock lock(sleeping_);
    if (wake_.wait_for(lock, kLinger, [&] { return generation_.load() != seen; })) {
      return true;
    }
    std::lock_guard counting(starting_);
    --started_;
    return false;
  }

  void TakeParts() {
    for (unsigned part; (part = next_.fetch_add(1, std::memory_order_relaxed)) < parts_;) {
      RunPart(*work_, part, *failures_);
      done_.fetch_add(1, std::memory_order_release);
      done_.notify_one();
    }
  }

  std::atomic<bool> running_{false};  // a work in parts runs
  std::mutex starting_;               // guards started_ and wanted_
  std::mutex sleeping_;               // for wake_
  std::condition_variable wake_;      // a work has come
  unsigned started_ = 0;
  unsigned wanted_ = 0;
  // The work running: set before open_ becomes true, read by workers that find it so.
  const std::function<void(unsigned part)>* work_ = nullptr;
  std::vector<std::exception_ptr>* failures_ = nullptr;
  unsigned parts_ = 0;
  std::atomic<bool> open_{false};        // workers may take parts of the work
  std::atomic<unsigned> generation_{0};  // counts works, for workers watching for the next
  std::atomic<unsigned> next_{0};        // the next part to take; past parts_ when all are
  std::atomic<unsigned> done_{0};        // parts that have returned
  std::atomic<unsigned> entered_{0};     // workers between finding a work and leaving it
};

}  // namespace

unsigned PartsFor(std::size_t amount, std::size_t leastPerPart) {
  const std::size_t worth = amount / std::max<std::size_t>(leastPerPart, 1);
  return static_cast<unsigned>(
      std::clamp<std::size_t>(worth, 1, std::min(Processors(), kMostParts)));
}

std::pair<std::size_t, std::size_t> PartRange(std::size_t amount, unsigned part, unsigned parts) {
  // Ten units in 4 parts give size 2 and longer 2, so the ranges are [0,3), [3,6), [6,8) and
  // [8,10).
  const std::size_t size = amount / parts;
  const std::size_t longer = amount % parts;  // the first parts take a unit more
  const std::size_t first = part * size + std::min<std::size_t>(part, longer);
  return {first, first + size + (part < longer ? 1 : 0)};
}

void StartPartThreads(unsigned parts) {
  TWorkers::Get().Start(parts);
}

void RunInParts(unsigned parts, const std::function<void(unsigned part)>& work) {
  std::vector<std::exception_ptr> failures(parts);
  if (parts <= 1 || !TWorkers::Get().Run(parts, work, failures)) {
    for (unsigned part = 0; part < parts; ++part) {
      RunPart(work, part, failures);
    }
  }
  for (const std::exception_ptr& failure : failures) {
    if (failure) {
      std::rethrow_exception(failure);
    }
  }
}

}  // namespace lumbrel
