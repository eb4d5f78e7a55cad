#pragma once

class QApplication;

namespace lumbrel::qt {

// Draws the program's tooltips as shaded, rounded balloons with blue 12-pixel Arial text.
void ApplyHintStyle(QApplication& application);

}  // namespace lumbrel::qt
