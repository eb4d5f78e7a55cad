#pragma once

#include <QLocalServer>
#include <functional>
#include <memory>
#include <string>

namespace lumbrel::qt {

// One program per desktop and settings file. The first start holds a lock file and listens on
// a local socket beside it; a later start finds the lock held and hands its request to the
// first one over the socket instead of starting a second copy. A socket left by a program that
// was killed is no obstacle: its lock went with it.
class TSingleInstance {
 public:
  // What a later start asks the running program to do.
  enum class TRequest { kShowWindow, kNothing };

  // The lock and the socket live in $XDG_RUNTIME_DIR, else in the settings file's folder; their
  // names come from the desktop (the display) and the settings file's path.
  explicit TSingleInstance(const std::string& settingsFile);
  ~TSingleInstance();
  TSingleInstance(const TSingleInstance&) = delete;
  TSingleInstance& operator=(const TSingleInstance&) = delete;

  // True when this start holds the desktop and listens for later starts, which call
  // onRequest from the event loop. False when another program holds it: the request has been
  // handed to that one (HandedOver) or it did not answer.
  bool Claim(TRequest request, std::function<void(TRequest)> onRequest);
  bool HandedOver() const { return handedOver_; }

 private:
  void Accept();

  std::string lockPath_;
  QString socketPath_;
  int lockFd_ = -1;
  int folderFd_ = -1;  // the socket's folder, when its path is reached through it
  bool handedOver_ = false;
  std::unique_ptr<QLocalServer> server_;
  std::function<void(TRequest)> onRequest_;
};

}  // namespace lumbrel::qt
