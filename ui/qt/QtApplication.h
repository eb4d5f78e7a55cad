#pragma once

#include <QApplication>
#include <functional>
#include <utility>

namespace lumbrel::qt {

// The Qt application object. It sees each mouse button and key event once, at its first
// receiver, before Qt hands it on to parents that leave it alone: there it becomes the
// control's User… call, for the control the receiving widget belongs to.
//
// A request to quit, which the desktop's session manager sends when the session ends, calls
// onQuit instead of Qt's own ending, which closes every window first.
class TQtApplication : public QApplication {
 public:
  TQtApplication(int& argc, char** argv, std::function<void()> onQuit)
      : QApplication(argc, argv), onQuit_(std::move(onQuit)) {}
  bool notify(QObject* receiver, QEvent* event) override;

 protected:
  bool event(QEvent* event) override;

 private:
  std::function<void()> onQuit_;
};

}  // namespace lumbrel::qt
