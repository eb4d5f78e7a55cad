#pragma once

#include <QString>
#include <QValidator>
#include <optional>
#include <string>

namespace lumbrel::qt {

// Stored 8-bit text of the ANSI code page, as the widgets show it.
QString FromAnsi(const std::string& ansi);
// The widgets' text for storage; nothing when a character has no place in the code page.
std::optional<std::string> ToAnsi(const QString& text);
// As ToAnsi, with "?" for each character outside the code page (text from other programs).
std::string ToAnsiLossy(const QString& text);
bool IsAnsiText(const QString& text);

// Multi-line text: stored with CR LF after each line but the last, shown with LF.
QString FromAnsiLines(const std::string& ansi);
std::optional<std::string> ToAnsiLines(const QString& text);

// Refuses any input holding a character outside the code page, so it cannot be typed or
// pasted; the previous text stays.
class TAnsiValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& position) const override;
};

}  // namespace lumbrel::qt
