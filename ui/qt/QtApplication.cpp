/*
 * Offers mouse button and key events to the owning view before Qt delivers them, and passes quit
 * requests to a callback.
 */
#include "ui/qt/QtApplication.h"

#include <QPointer>

#include "ui/qt/ControlView.h"

namespace lumbrel::qt {

bool TQtApplication::notify(QObject* receiver, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      if (receiver->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(receiver);
        if (TWidgetView* view = TWidgetView::Owner(widget)) {
          // Input can run handlers that delete the widget; the pointer then reads null and
          // delivery stops, since receiver would dangle.
          QPointer<QWidget> alive(widget);
          if (view->Input(widget, event) || alive == nullptr) {
            return true;
          }
        }
      }
      break;
    default:
      break;
  }
  return QApplication::notify(receiver, event);
}

bool TQtApplication::event(QEvent* event) {
  if (event->type() == QEvent::Quit) {
    // The base class never sees Quit, so ending the event loop is left to the callback.
    onQuit_();
    return true;
  }
  return QApplication::event(event);
}

}  // namespace lumbrel::qt
