#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace lumbrel {

// The program's one queue of work: posted callbacks, delayed callbacks and watched descriptors,
// all run on the thread that runs the loop, never from inside the call that posted them.
// The window program runs it inside the Qt event loop; tools and tests use TPollLoop.
class TMessageLoop {
 public:
  using Work = std::function<void()>;

  virtual ~TMessageLoop() = default;
  virtual void Post(Work work) = 0;
  virtual void PostDelayed(int milliseconds, Work work) = 0;
  // Calls onReadable from the loop whenever fd has data (or has hung up); returns a watch id.
  virtual int WatchReadable(int fd, Work onReadable) = 0;
  virtual void Unwatch(int watchId) = 0;
};

// The loop in use; a TPollLoop made on first use unless another was installed.
TMessageLoop& MessageLoop();
// Installs loop as the one in use until the guard goes.
class ScopedMessageLoop {
 public:
  explicit ScopedMessageLoop(TMessageLoop& loop);
  ~ScopedMessageLoop();
  ScopedMessageLoop(const ScopedMessageLoop&) = delete;
  ScopedMessageLoop& operator=(const ScopedMessageLoop&) = delete;

 private:
  TMessageLoop* previous_;
};

// A loop over poll(2).
class TPollLoop : public TMessageLoop {
 public:
  void Post(Work work) override;
  void PostDelayed(int milliseconds, Work work) override;
  int WatchReadable(int fd, Work onReadable) override;
  void Unwatch(int watchId) override;

  // Runs what is due, waiting at most timeoutMs for something to become due; returns whether
  // anything ran.
  bool RunOnce(int timeoutMs);
  // Runs until done() holds or timeoutMs pass; returns done().
  bool RunUntil(const std::function<bool()>& done, int timeoutMs);
  // Runs everything already posted, without waiting.
  void RunPending();
  // Runs until Quit().
  void Run();
  void Quit() { quit_ = true; }

 private:
  struct Watch {
    int fd;
    Work onReadable;
  };
  std::vector<Work> posted_;
  std::multimap<long long, Work> delayed_;  // due time in steady milliseconds
  std::map<int, Watch> watches_;
  int nextWatchId_ = 1;
  bool quit_ = false;
};

}  // namespace lumbrel
