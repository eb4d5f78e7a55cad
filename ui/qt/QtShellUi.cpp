/*
 * Answers the model's requests for the notification area and for popup menus. Both menu calls
 * return as soon as the menu is open, without waiting for a choice.
 */
#include "ui/qt/QtShellUi.h"

#include <QWidget>

#include "ui/qt/ButtonViews.h"
#include "ui/qt/ControlView.h"
#include "ui/qt/QtMenus.h"

namespace lumbrel::qt {

bool TQtShellUi::NotificationAreaAvailable() {
  return QSystemTrayIcon::isSystemTrayAvailable();
}

void TQtShellUi::PopupMenu(TPopupMenu& menu, int screenX, int screenY) {
  PopupMenuAt(menu, QPoint(screenX, screenY));
}

void TQtShellUi::PopupMenuBelow(TPopupMenu& menu, TControl& control) {
  QWidget* widget = TWidgetView::WidgetOf(control);
  // The point just under the widget's lower left corner: for a height of 24, local (0, 24)
  // converted to screen coordinates.
  QPoint corner = widget != nullptr ? widget->mapToGlobal(QPoint(0, widget->height()))
                                    : QPoint(control.Left(), control.Top() + control.Height());
  QMenu* popup = PopupMenuAt(menu, corner);
  if (auto* button = dynamic_cast<TExplorerButtonWidget*>(widget)) {
    // Queued, so the button updates its hover look after the menu has finished hiding; if the
    // button is destroyed first, the call is dropped.
    QObject::connect(popup, &QMenu::aboutToHide, button, &TExplorerButtonWidget::RefreshHover,
                     Qt::QueuedConnection);
  }
}

}  // namespace lumbrel::qt
