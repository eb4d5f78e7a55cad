#pragma once

#include <QObject>
#include <QSystemTrayIcon>
#include <map>

#include "ui/TrayIcon.h"

namespace lumbrel::qt {

// The notification-area icons as QSystemTrayIcons (children of the application object, named
// after their component). A release of the left button over the icon is UserClick, of the
// right button UserRightClick at the pointer's screen position; the icon has no menu of its
// own. On an XEmbed tray Qt reports presses, so the releases are taken from the icon's window
// itself; on a StatusNotifier host the host's activation and context requests are used.
class TQtTrayIcons : public QObject {
 public:
  TQtTrayIcons();
  ~TQtTrayIcons() override;

  // Shows icon, or brings its picture and tooltip up to date.
  void Changed(TTrayIcon& icon);
  void Removed(TTrayIcon& icon);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Activated(TTrayIcon& icon, QSystemTrayIcon::ActivationReason reason);
  TTrayIcon* IconOfWindow(const QObject* window) const;

  std::map<TTrayIcon*, QSystemTrayIcon*> icons_;
  bool embedded_ = false;                   // events come from an XEmbed icon window
  Qt::MouseButton pressed_ = Qt::NoButton;  // the button last pressed on an icon's window
};

}  // namespace lumbrel::qt
