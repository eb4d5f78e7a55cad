/*
 * Carries SIGTERM and SIGINT from the signal handler to the event loop: the handler writes a byte
 * to a pipe, and the notifier drains it and calls onQuit_. The pipe and the saved handlers are
 * shared by the whole process, so instances must not overlap.
 */
#include "ui/qt/QuitSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace lumbrel::qt {
namespace {

int pipeEnds[2] = {-1, -1};
struct sigaction previousTerm, previousInt;

void OnSignal(int) {
  int saved = errno;
  char byte = 1;
  [[maybe_unused]] ssize_t written = ::write(pipeEnds[1], &byte, 1);  // full pipe: one is enough
  errno = saved;
}

}  // namespace

TQuitSignals::TQuitSignals(std::function<void()> onQuit) : onQuit_(std::move(onQuit)) {
  if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::runtime_error("cannot create the signal pipe");
  }
  notifier_ = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
    char buffer[64];
    // Reads until the nonblocking pipe is empty, so signals that piled up give one call.
    while (::read(pipeEnds[0], buffer, sizeof buffer) > 0) {
    }
    onQuit_();
  });
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, &previousTerm);
  ::sigaction(SIGINT, &action, &previousInt);
}

// The old handlers return before the pipe closes, so a late signal does not reach OnSignal with a
// closed descriptor.
TQuitSignals::~TQuitSignals() {
  ::sigaction(SIGTERM, &previousTerm, nullptr);
  ::sigaction(SIGINT, &previousInt, nullptr);
  notifier_.reset();
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
  pipeEnds[0] = pipeEnds[1] = -1;
}

}  // namespace lumbrel::qt
