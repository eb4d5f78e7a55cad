#include "ui/qt/Appearance.h"

#include <QWidget>

#include "ui/qt/AnsiText.h"

namespace lumbrel::qt {

QFont FontOf(const TFont& font) {
  QFont qfont;
  QString name = QString::fromStdString(font.Name);
  if (name == QLatin1String("MS Sans Serif")) {
    qfont.setFamilies({"Liberation Sans", "Arial", "DejaVu Sans"});
  } else {
    qfont.setFamilies({name, "Liberation Sans", "DejaVu Sans"});
  }
  qfont.setStyleHint(QFont::SansSerif);
  if (font.PixelHeight > 0) {
    qfont.setPixelSize(font.PixelHeight);
  } else {
    qfont.setPointSize(font.Size > 0 ? font.Size : 8);
  }
  qfont.setBold(font.Bold);
  return qfont;
}

std::optional<QColor> ColorOf(TColor color) {
  if (color == clDefault || color == clBtnFace || color == clWindow) {
    return std::nullopt;
  }
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

void ApplyFont(QWidget& widget, const TFont& font) {
  widget.setFont(FontOf(font));
  QPalette palette = widget.palette();
  QColor text = ColorOf(font.Color).value_or(QColor(Qt::black));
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
  QString text = FromAnsi(caption);
  QString plain;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == QChar('&') && i + 1 < text.size()) {
      ++i;
    }
    plain += text[i];
  }
  return plain;
}

QString ShortHint(const std::string& hint) {
  return FromAnsi(hint.substr(0, hint.find('|')));
}

QString ToolTipOf(const TControl& control) {
  QString tip = control.ShowHint() ? ShortHint(control.Hint()) : QString();
  if (control.ShortCutText().empty()) {
    return tip;
  }
  if (tip.isEmpty()) {
    tip = PlainCaption(control.Caption()).trimmed();
  }
  return QStringLiteral("%1 (%2)").arg(tip, FromAnsi(control.ShortCutText()));
}

}  // namespace lumbrel::qt
