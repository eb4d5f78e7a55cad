/*
 * Installs one style rule, for tooltips, on the whole application; setStyleSheet replaces the
 * entire sheet, so any application sheet set before this call is lost.
 */
#include "ui/qt/HintStyle.h"

#include <QApplication>

namespace lumbrel::qt {

void ApplyHintStyle(QApplication& application) {
  application.setStyleSheet(QStringLiteral(
      "QToolTip {"
      " color: #0000ff;"
      " font-family: Arial, 'Liberation Sans', sans-serif; font-size: 12px;"
      " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #ffffc8);"
      " border: 1px solid #7f7f7f; border-bottom: 2px solid #5f5f5f; border-right: 2px solid "
      "#5f5f5f;"
      " border-radius: 6px; padding: 3px 6px;"
      "}"));
}

}  // namespace lumbrel::qt
