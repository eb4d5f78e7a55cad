#pragma once

#include <QApplication>

namespace lumbrel::qt {

// The Qt application object. It sees each mouse button and key event once, at its first
// receiver, before Qt hands it on to parents that leave it alone: there it becomes the
// control's User… call, for the control the receiving widget belongs to.
class TQtApplication : public QApplication {
 public:
  TQtApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace lumbrel::qt
