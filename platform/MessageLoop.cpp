/*
 * Runs callbacks from three sources: a queue of posted work, delayed work ordered by due time, and
 * descriptors watched through poll. RunOnce makes one pass over them, and RunUntil and Run repeat
 * that pass until their condition holds. The containers have no lock, so posting, watching and
 * running belong on one thread. MessageLoop and the scoped guard share one pointer that selects
 * the loop in use.
 */
#include "platform/MessageLoop.h"

#include <poll.h>

#include <algorithm>
#include <chrono>

namespace lumbrel {
namespace {

long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

TMessageLoop*& Installed() {
  static TMessageLoop* installed = nullptr;
  return installed;
}

}  // namespace

TMessageLoop& MessageLoop() {
  if (Installed() == nullptr) {
    static TPollLoop fallback;
    Installed() = &fallback;
  }
  return *Installed();
}

ScopedMessageLoop::ScopedMessageLoop(TMessageLoop& loop) : previous_(Installed()) {
  Installed() = &loop;
}

// Guards must end in the reverse order of their making, since each puts back the pointer it found.
ScopedMessageLoop::~ScopedMessageLoop() {
  Installed() = previous_;
}

void TPollLoop::Post(Work work) {
  posted_.push_back(std::move(work));
}

// A negative delay counts as 0. Work with equal due times runs in the order it was added, which
// the multimap keeps.
void TPollLoop::PostDelayed(int milliseconds, Work work) {
  delayed_.emplace(NowMs() + std::max(milliseconds, 0), std::move(work));
}

int TPollLoop::WatchReadable(int fd, Work onReadable) {
  int id = nextWatchId_++;
  watches_.emplace(id, Watch{fd, std::move(onReadable)});
  return id;
}

void TPollLoop::Unwatch(int watchId) {
  watches_.erase(watchId);
}

void TPollLoop::RunPending() {
  while (!posted_.empty()) {
    std::vector<Work> batch;
    // Callbacks may post while the batch runs: their work lands in posted_ and is taken by the
    // next round, so the vector being walked never changes.
    batch.swap(posted_);
    for (Work& work : batch) {
      work();
    }
  }
}

bool TPollLoop::RunOnce(int timeoutMs) {
  if (!posted_.empty()) {
    RunPending();
    return true;
  }
  long long now = NowMs();
  int wait = timeoutMs;
  if (!delayed_.empty()) {
    // Sleeps no longer than the first due time: with timeoutMs 50 and work due in 20 ms, poll
    // waits 20; overdue work makes it 0.
    wait = static_cast<int>(std::clamp<long long>(delayed_.begin()->first - now, 0, timeoutMs));
  }
  std::vector<pollfd> fds;
  std::vector<int> ids;
  for (const auto& [id, watch] : watches_) {
    fds.push_back(pollfd{watch.fd, POLLIN, 0});
    ids.push_back(id);
  }
  int ready = ::poll(fds.data(), fds.size(), wait);
  bool ran = false;
  if (ready > 0) {
    for (std::size_t i = 0; i < fds.size(); ++i) {
      // Looked up again by id, because an earlier callback in this pass may have removed the
      // watch.
      auto found = watches_.find(ids[i]);
      if (fds[i].revents != 0 && found != watches_.end()) {
        Work callback = found->second.onReadable;  // the callback may unwatch itself
        callback();
        ran = true;
      }
    }
  }
  now = NowMs();
  while (!delayed_.empty() && delayed_.begin()->first <= now) {
    Work work = std::move(delayed_.begin()->second);
    // Erased before the call, so that the callback can add delayed work while no iterator is held.
    delayed_.erase(delayed_.begin());
    work();
    ran = true;
  }
  RunPending();
  return ran;
}

bool TPollLoop::RunUntil(const std::function<bool()>& done, int timeoutMs) {
  long long deadline = NowMs() + timeoutMs;
  while (!done()) {
    long long left = deadline - NowMs();
    if (left <= 0) {
      break;
    }
    // Passes of at most 50 ms let done() be asked again even when nothing arrives: 120 idle ms go
    // as about 50, 50 and 20.
    RunOnce(static_cast<int>(std::min<long long>(left, 50)));
  }
  return done();
}

void TPollLoop::Run() {
  // Clears an earlier Quit so that the loop can run again; a Quit from a callback takes effect
  // when the current pass ends.
  quit_ = false;
  while (!quit_) {
    RunOnce(100);
  }
}

}  // namespace lumbrel
