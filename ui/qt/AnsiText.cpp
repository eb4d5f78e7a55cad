#include "ui/qt/AnsiText.h"

#include "platform/CodePage.h"

namespace lumbrel::qt {

QString FromAnsi(const std::string& ansi) {
  return QString::fromStdString(AnsiToUtf8(ansi));
}

std::optional<std::string> ToAnsi(const QString& text) {
  return Utf8ToAnsi(text.toStdString());
}

std::string ToAnsiLossy(const QString& text) {
  std::string ansi;
  for (QChar c : text) {
    // Encoding one QChar at a time confines a failure to that character instead of losing the
    // whole text.
    std::optional<std::string> encoded = ToAnsi(QString(c));
    ansi += encoded ? *encoded : "?";
  }
  return ansi;
}

bool IsAnsiText(const QString& text) {
  return ToAnsi(text).has_value();
}

QString FromAnsiLines(const std::string& ansi) {
  QString text = FromAnsi(ansi);
  // The pairs go first: were each CR replaced before this, one CR LF would become two line breaks.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QChar('\r'), QChar('\n'));
  return text;
}

std::optional<std::string> ToAnsiLines(const QString& text) {
  QString crlf = text;
  crlf.replace(QChar('\n'), QStringLiteral("\r\n"));
  return ToAnsi(crlf);
}

QValidator::State TAnsiValidator::validate(QString& input, int&) const {
  return IsAnsiText(input) ? Acceptable : Invalid;
}

}  // namespace lumbrel::qt
