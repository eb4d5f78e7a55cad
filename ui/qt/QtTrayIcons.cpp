/*
 * Shows the model's notification-area icons through QSystemTrayIcon and reports clicks back to the
 * model. Clicks come by one of two routes: Qt's activated signal, or an application-wide event
 * filter that watches the mouse on an embedded icon's window. The first mouse event caught on such
 * a window sets embedded_, which stays set and mutes the signal route, so a click is not reported
 * twice.
 */
#include "ui/qt/QtTrayIcons.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QWidget>

#include "ui/qt/ModelText.h"
#include "ui/qt/Pictures.h"

namespace lumbrel::qt {
namespace {

// Qt's own window for an icon on an XEmbed tray.
bool IsEmbeddedIconWindow(const QObject* object) {
  return object->isWidgetType() && object->inherits("QSystemTrayIconSys");
}

}  // namespace

TQtTrayIcons::TQtTrayIcons() {
  QCoreApplication::instance()->installEventFilter(this);
}

TQtTrayIcons::~TQtTrayIcons() {
  for (auto& [icon, tray] : icons_) {
    delete tray;
  }
}

void TQtTrayIcons::Changed(TTrayIcon& icon) {
  QSystemTrayIcon*& tray = icons_[&icon];
  if (tray == nullptr) {
    tray = new QSystemTrayIcon(QCoreApplication::instance());
    // The lambda keeps a reference to icon, so Removed has to run before the icon is destroyed.
    QObject::connect(
        tray, &QSystemTrayIcon::activated, this,
        [this, &icon](QSystemTrayIcon::ActivationReason reason) { Activated(icon, reason); });
  }
  tray->setObjectName(QString::fromStdString(icon.Name()));
  tray->setIcon(Picture(icon.Icon().empty() ? "lumbrel" : icon.Icon()));
  tray->setToolTip(FromModel(icon.ToolTip()));
  tray->show();
}

void TQtTrayIcons::Removed(TTrayIcon& icon) {
  auto found = icons_.find(&icon);
  if (found != icons_.end()) {
    // Cut off first, so that no activation reaches the model icon after this. deleteLater, not
    // delete: the removal may come from inside this object's own activated signal.
    found->second->disconnect(this);
    found->second->hide();
    found->second->deleteLater();
    icons_.erase(found);
  }
}

void TQtTrayIcons::Activated(TTrayIcon& icon, QSystemTrayIcon::ActivationReason reason) {
  if (embedded_) {
    return;  // the releases over the icon's window count instead
  }
  if (reason == QSystemTrayIcon::Trigger) {
    icon.UserClick();
  } else if (reason == QSystemTrayIcon::Context) {
    QPoint at = QCursor::pos();
    icon.UserRightClick(at.x(), at.y());
  }
}

TTrayIcon* TQtTrayIcons::IconOfWindow(const QObject* window) const {
  // With a single icon there is nothing to tell apart; otherwise the tooltip that Changed set
  // identifies it.
  if (icons_.size() == 1) {
    return icons_.begin()->first;
  }
  QString tip = static_cast<const QWidget*>(window)->toolTip();
  for (const auto& [icon, tray] : icons_) {
    if (tray->toolTip() == tip) {
      return icon;
    }
  }
  return nullptr;
}

bool TQtTrayIcons::eventFilter(QObject* watched, QEvent* event) {
  QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
      type != QEvent::MouseButtonDblClick) {
    return false;
  }
  if (!IsEmbeddedIconWindow(watched)) {
    return false;
  }
  // Set before Qt's window handles the press, so the activation this press causes is already
  // ignored.
  embedded_ = true;
  TTrayIcon* icon = IconOfWindow(watched);
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (type == QEvent::MouseButtonPress) {
    pressed_ = mouse->button();
  }
  if (icon == nullptr || type != QEvent::MouseButtonRelease) {
    return type == QEvent::MouseButtonDblClick;  // no double-click of its own
  }
  // The window that took the press gets the release wherever the pointer is: only a release
  // over the icon, of the button pressed on it, counts.
  const bool over = static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint());
  const bool sameButton = pressed_ == mouse->button();
  // Cleared at the first release, so one press gives at most one click: left down, right down,
  // right up, left up is one UserRightClick and nothing for the left button.
  pressed_ = Qt::NoButton;
  if (!over || !sameButton) {
    return false;
  }
  if (mouse->button() == Qt::LeftButton) {
    icon->UserClick();
  } else if (mouse->button() == Qt::RightButton) {
    QPoint at = mouse->globalPosition().toPoint();
    icon->UserRightClick(at.x(), at.y());
  }
  return false;
}

}  // namespace lumbrel::qt
