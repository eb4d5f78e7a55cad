/*
 * Converts text between the model's UTF-8 strings and QString, with separate versions for
 * multi-line text that also translate the line breaks.
 */
#include "ui/qt/ModelText.h"

namespace lumbrel::qt {

QString FromModel(const std::string& text) {
  return QString::fromStdString(text);
}

std::string ToModel(const QString& text) {
  return text.toStdString();
}

QString FromModelLines(const std::string& text) {
  QString lines = FromModel(text);
  // CR LF must go first; replacing lone CRs first would turn each pair into two line breaks.
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  lines.replace(QChar('\r'), QChar('\n'));
  return lines;
}

std::string ToModelLines(const QString& text) {
  QString crlf = text;
  crlf.replace(QChar('\n'), QStringLiteral("\r\n"));
  return ToModel(crlf);
}

}  // namespace lumbrel::qt
