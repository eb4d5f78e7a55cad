/*
 * Turns the model's fonts, colours, captions and hints into what Qt widgets take. Fonts set by
 * ApplyFont and lengths given by Scaled grow by the same FormScale factor, so a form keeps its
 * proportions. ColorOf gives no value for a system colour, and the other functions read that as
 * leaving the choice to the desktop's palette. TextColor weighs an explicit colour against what
 * lies behind it before ApplyFont writes the result into the widget's palette.
 */
#include "ui/qt/Appearance.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "ui/qt/ModelText.h"

namespace lumbrel::qt {

namespace {

constexpr double kMinimumContrast = 4.5;

// Relative luminance of a colour as the contrast rule defines it.
double Luminance(const QColor& color) {
  // Channels are stored gamma-encoded and must be made linear before they are weighted. The
  // weights add up to 1, so black gives 0 and white 1.
  auto linear = [](double channel) {
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) +
         0.0722 * linear(color.blueF());
}

}  // namespace

QFont FontOf(const TFont& font, double scale) {
  QFont qfont;
  QString name = QString::fromStdString(font.Name);
  if (name == QLatin1String("MS Sans Serif")) {
    qfont.setFamilies({"Liberation Sans", "Arial", "DejaVu Sans"});
  } else {
    qfont.setFamilies({name, "Liberation Sans", "DejaVu Sans"});
  }
  qfont.setStyleHint(QFont::SansSerif);
  if (font.PixelHeight > 0) {
    // Qt takes pixel sizes as whole numbers, hence the rounding; point sizes may be fractional.
    qfont.setPixelSize(static_cast<int>(std::lround(font.PixelHeight * scale)));
  } else {
    qfont.setPointSizeF((font.Size > 0 ? font.Size : 8) * scale);
  }
  qfont.setBold(font.Bold);
  return qfont;
}

std::optional<QColor> ColorOf(TColor color) {
  if (color == clDefault || color == clBtnFace || color == clWindow || color == clWindowText) {
    return std::nullopt;
  }
  // Red is in the lowest byte: 0x0000FF is red and 0xFF0000 is blue.
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

double FormScale() {
  const double desktop = QFontMetricsF(QApplication::font()).height();
  const double design = QFontMetricsF(FontOf(TFont{})).height();
  if (design <= 0) {
    return 1.0;
  }
  // Rounds down to a quarter: heights of 20 and 14 give 1.43, times 4 is 5.7, floored to 5, so the
  // scale is 1.25.
  return std::max(1.0, std::floor(desktop / design * 4) / 4);
}

int Scaled(int length) {
  return static_cast<int>(std::lround(length * FormScale()));
}

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor TextColor(const QWidget& widget, TColor wanted, TColor background) {
  const QPalette desktop = QApplication::palette(&widget);
  const std::optional<QColor> ground = ColorOf(background);
  QColor fallback = desktop.color(widget.foregroundRole());
  if (ground) {  // an explicit background: whichever of black and white reads better
    fallback = ContrastRatio(Qt::black, *ground) >= ContrastRatio(Qt::white, *ground)
                   ? QColor(Qt::black)
                   : QColor(Qt::white);
  }
  // The desktop's text colour serves unless it is lost on an explicit background.
  const QColor text = ColorOf(wanted).value_or(desktop.color(widget.foregroundRole()));
  const QColor behind = ground.value_or(desktop.color(widget.backgroundRole()));
  // When neither colour is explicit, the desktop's own pair is kept without a contrast test.
  const bool desktopText = !ColorOf(wanted) && !ground;
  return desktopText || ContrastRatio(text, behind) >= kMinimumContrast ? text : fallback;
}

void ApplyFont(QWidget& widget, const TFont& font, TColor background) {
  widget.setFont(FontOf(font, FormScale()));
  QPalette palette = widget.palette();
  QColor text = TextColor(widget, font.Color, background);
  // The Disabled group is left out, so a disabled widget's text keeps its own palette colour.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
      palette.setColor(group, role, text);
    }
  }
  widget.setPalette(palette);
}

void ApplyColor(QWidget& widget, TColor color, QPalette::ColorRole role) {
  std::optional<QColor> fill = ColorOf(color);
  if (!fill) {
    return;
  }
  QPalette palette = widget.palette();
  palette.setColor(role, *fill);
  widget.setPalette(palette);
  widget.setAutoFillBackground(role == QPalette::Window);
}

QString PlainCaption(const std::string& caption) {
  QString text = FromModel(caption);
  QString plain;
  for (int i = 0; i < text.size(); ++i) {
    // The character after a mark is copied without being tested, which is how "&&" yields one "&".
    // An "&" at the very end marks nothing and stays.
    if (text[i] == QChar('&') && i + 1 < text.size()) {
      ++i;
    }
    plain += text[i];
  }
  return plain;
}

QString ShortHint(const std::string& hint) {
  // Without a bar, find gives npos and substr takes the whole hint.
  return FromModel(hint.substr(0, hint.find('|')));
}

QString ToolTipOf(const TControl& control) {
  QString tip = control.ShowHint() ? ShortHint(control.Hint()) : QString();
  if (control.ShortCutText().empty()) {
    return tip;
  }
  if (tip.isEmpty()) {
    tip = PlainCaption(control.Caption()).trimmed();
  }
  // The two-argument form of arg fills both places in one pass, so a "%2" inside the tip is left
  // as text.
  return QStringLiteral("%1 (%2)").arg(tip, FromModel(control.ShortCutText()));
}

}  // namespace lumbrel::qt
