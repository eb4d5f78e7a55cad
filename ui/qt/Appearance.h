#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <optional>
#include <string>

#include "ui/Control.h"

class QWidget;

namespace lumbrel::qt {

// The Qt font for a control's font: points, or pixels when PixelHeight is set. The classic
// desktop faces fall back to metric-compatible free ones ("MS Sans Serif", "Arial").
QFont FontOf(const TFont& font);
// An explicit colour; nothing for clDefault and the desktop's own face and field colours,
// which the widgets' style gives.
std::optional<QColor> ColorOf(TColor color);

// Sets the widget's font and its text colour roles.
void ApplyFont(QWidget& widget, const TFont& font);
// Fills the background role with color, or leaves the style's colour for system colours.
void ApplyColor(QWidget& widget, TColor color, QPalette::ColorRole role);

// A caption with its "&" accelerator marks removed ("&Close" → "Close", "&&" → "&").
QString PlainCaption(const std::string& caption);
// The short part of a hint ("short|long" → "short").
QString ShortHint(const std::string& hint);
// The control's tooltip: its hint when it shows hints, followed by its shortcut keys
// ("Add (Ctrl+N)", the caption standing in for a missing hint).
QString ToolTipOf(const TControl& control);

}  // namespace lumbrel::qt
