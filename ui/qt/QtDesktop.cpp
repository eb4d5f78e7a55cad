/*
 * Connects the model's clipboard and shell services to Qt's, converting clipboard text between the
 * model's encoding and QString in both directions.
 */
#include "ui/qt/QtDesktop.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

#include "ui/qt/ModelText.h"

namespace lumbrel::qt {

void TQtClipboard::SetText(const std::string& text) {
  QGuiApplication::clipboard()->setText(FromModel(text));
}

std::string TQtClipboard::Text() {
  return ToModel(QGuiApplication::clipboard()->text());
}

void TQtShell::OpenUrl(const std::string& url) {
  // Tolerant parsing repairs small slips, such as a bare space, which becomes %20.
  QDesktopServices::openUrl(QUrl(QString::fromStdString(url), QUrl::TolerantMode));
}

}  // namespace lumbrel::qt
