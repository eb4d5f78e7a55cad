/*
 * Runs the program's work on Qt's event loop, with every callback wrapped in the application's
 * error guard. Queued calls, timers and notifier signals are all tied to context_, so destroying
 * it cancels what is still waiting.
 */
#include "ui/qt/QtMessageLoop.h"

#include <QMetaObject>
#include <QTimer>

#include "ui/Forms.h"

namespace lumbrel::qt {
namespace {

TMessageLoop::Work Guarded(TMessageLoop::Work work) {
  return [work = std::move(work)] { Application().Guard(work); };
}

}  // namespace

TQtMessageLoop::TQtMessageLoop() = default;

TQtMessageLoop::~TQtMessageLoop() {
  // The notifiers have no parent; the map owns them.
  for (auto& [id, notifier] : watches_) {
    delete notifier;
  }
}

void TQtMessageLoop::Post(Work work) {
  // The queued connection makes the work wait for the loop even when it is posted from the loop's
  // own thread.
  QMetaObject::invokeMethod(&context_, Guarded(std::move(work)), Qt::QueuedConnection);
}

void TQtMessageLoop::PostDelayed(int milliseconds, Work work) {
  // A negative delay is treated as 0.
  QTimer::singleShot(std::max(milliseconds, 0), &context_, Guarded(std::move(work)));
}

int TQtMessageLoop::WatchReadable(int fd, Work onReadable) {
  int id = nextWatchId_++;
  auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
  QObject::connect(notifier, &QSocketNotifier::activated, &context_,
                   Guarded(std::move(onReadable)));
  watches_.emplace(id, notifier);
  return id;
}

void TQtMessageLoop::Unwatch(int watchId) {
  auto found = watches_.find(watchId);
  if (found == watches_.end()) {
    return;
  }
  // Disabling takes effect at once, so no further signal arrives before the deferred deletion.
  found->second->setEnabled(false);
  found->second->deleteLater();  // the callback that unwatches may be running in its signal
  watches_.erase(found);
}

}  // namespace lumbrel::qt
