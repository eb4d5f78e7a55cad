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

// The Qt font for a control's font: points, or pixels when PixelHeight is set, both times
// scale. The classic desktop faces fall back to metric-compatible free ones ("MS Sans Serif",
// "Arial").
QFont FontOf(const TFont& font, double scale = 1.0);
// An explicit colour; nothing for clDefault and the desktop's own colours (face, field, text),
// which the desktop's palette gives.
std::optional<QColor> ColorOf(TColor color);

// How much the forms grow with the desktop's font: the ratio of its height to the forms'
// design font (8-point "MS Sans Serif"), in quarter steps and never below 1, as classic form
// scaling grows a form designed for small fonts on a desktop with large ones.
double FormScale();
// A form's length (a place or a size) on the screen.
int Scaled(int length);

// The contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);
// The colour the widget draws text in: the desktop palette's, or the explicit colour wanted
// while it stands out at least 4.5:1 against the background (the control's explicit colour,
// else the palette's); a colour that does not is replaced by the palette's text colour (by
// black or white, whichever reads better, on an explicit background).
QColor TextColor(const QWidget& widget, TColor wanted, TColor background = clDefault);

// Sets the widget's font, scaled, and its text colour roles (TextColor on background).
void ApplyFont(QWidget& widget, const TFont& font, TColor background);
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
