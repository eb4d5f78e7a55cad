#pragma once

#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace lumbrel::qt {

// Turns SIGTERM and SIGINT into a call of onQuit from the event loop (a self-pipe watched by a
// socket notifier), until destroyed; the previous handlers come back then.
class TQuitSignals {
 public:
  explicit TQuitSignals(std::function<void()> onQuit);
  ~TQuitSignals();
  TQuitSignals(const TQuitSignals&) = delete;
  TQuitSignals& operator=(const TQuitSignals&) = delete;

 private:
  std::function<void()> onQuit_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace lumbrel::qt
