#pragma once

#include <QString>
#include <string>

namespace lumbrel::qt {

// The control model's text (UTF-8) as the widgets show it, and back.
QString FromModel(const std::string& text);
std::string ToModel(const QString& text);

// Multi-line text: kept with CR LF after each line but the last, shown with LF.
QString FromModelLines(const std::string& text);
std::string ToModelLines(const QString& text);

}  // namespace lumbrel::qt
