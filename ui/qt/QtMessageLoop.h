#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <map>
#include <memory>

#include "platform/MessageLoop.h"

namespace lumbrel::qt {

// The program's work queue inside the Qt event loop: posted work as queued calls (in the order
// posted), delays as single-shot timers, watched descriptors as socket notifiers. An error that
// escapes the work is reported as the application reports errors of handlers (Qt's loop must
// not see it). Work still pending when the loop object goes is dropped.
class TQtMessageLoop : public TMessageLoop {
 public:
  TQtMessageLoop();
  ~TQtMessageLoop() override;

  void Post(Work work) override;
  void PostDelayed(int milliseconds, Work work) override;
  int WatchReadable(int fd, Work onReadable) override;
  void Unwatch(int watchId) override;

 private:
  QObject context_;
  std::map<int, QSocketNotifier*> watches_;
  int nextWatchId_ = 1;
};

}  // namespace lumbrel::qt
