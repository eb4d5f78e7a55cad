#include "ui/qt/EditViews.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>

#include "ui/qt/AnsiText.h"

namespace lumbrel::qt {

TEditView::TEditView(TCustomEdit& edit, QWidget* parent)
    : TWidgetView(edit, new QLineEdit(parent)), edit_(edit) {
  line_ = static_cast<QLineEdit*>(Widget());
  line_->setValidator(new TAnsiValidator(line_));
  line_->setFrame(true);
  QObject::connect(line_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (std::optional<std::string> ansi = ToAnsi(text); ansi && Control() != nullptr) {
      edit_.UserSetText(*ansi);
    }
  });
  auto selectionMoved = [this] {
    if (!UpdatingWidget() && Control() != nullptr) {
      bool selected = line_->hasSelectedText();
      edit_.UserSetSelection(selected ? line_->selectionStart() : line_->cursorPosition(),
                             selected ? static_cast<int>(line_->selectedText().size()) : 0);
    }
  };
  QObject::connect(line_, &QLineEdit::selectionChanged, this, selectionMoved);
  QObject::connect(line_, &QLineEdit::cursorPositionChanged, this, selectionMoved);
}

void TEditView::Update(TProperty property) {
  switch (property) {
    case TProperty::kText:
      if (QString text = FromAnsi(edit_.Text()); text != line_->text()) {
        line_->setText(text);
      }
      break;
    case TProperty::kSelection:
      line_->setSelection(edit_.SelStart(), edit_.SelLength());
      break;
    case TProperty::kOther:
      line_->setMaxLength(edit_.MaxLength() > 0 ? edit_.MaxLength() : 32767);
      line_->setReadOnly(edit_.ReadOnly());
      break;
    default:
      break;
  }
}

void TAnsiTextEdit::keyPressEvent(QKeyEvent* event) {
  if (!event->text().isEmpty() && !IsAnsiText(event->text())) {
    QApplication::beep();
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void TAnsiTextEdit::inputMethodEvent(QInputMethodEvent* event) {
  if (!IsAnsiText(event->commitString())) {
    QApplication::beep();
    event->accept();
    return;
  }
  QPlainTextEdit::inputMethodEvent(event);
}

bool TAnsiTextEdit::canInsertFromMimeData(const QMimeData* source) const {
  return source->hasText() && IsAnsiText(source->text());
}

void TAnsiTextEdit::insertFromMimeData(const QMimeData* source) {
  if (canInsertFromMimeData(source)) {
    QPlainTextEdit::insertFromMimeData(source);
  } else {
    QApplication::beep();
  }
}

TMemoView::TMemoView(TMemo& memo, QWidget* parent)
    : TWidgetView(memo, new TAnsiTextEdit(parent)), memo_(memo) {
  text_ = static_cast<TAnsiTextEdit*>(Widget());
  text_->setTabChangesFocus(true);
  QObject::connect(text_, &QPlainTextEdit::textChanged, this, [this] {
    if (!UpdatingWidget() && Control() != nullptr) {
      TextEdited();
    }
  });
}

void TMemoView::TextEdited() {
  std::optional<std::string> ansi = ToAnsiLines(text_->toPlainText());
  if (ansi) {
    memo_.UserSetText(*ansi);
  }
  if (!ansi || memo_.Text() != *ansi) {
    PropertyChanged(TProperty::kText);  // refused or cut: the widget shows the model's text
  }
}

void TMemoView::Update(TProperty property) {
  switch (property) {
    case TProperty::kText:
      if (QString text = FromAnsiLines(memo_.Text()); text != text_->toPlainText()) {
        text_->setPlainText(text);
        text_->moveCursor(QTextCursor::End);
      }
      break;
    case TProperty::kOther: {
      text_->setReadOnly(memo_.ReadOnly());
      text_->setLineWrapMode(memo_.WordWrap() ? QPlainTextEdit::WidgetWidth
                                              : QPlainTextEdit::NoWrap);
      TScrollStyle bars = memo_.ScrollBars();
      bool vertical = bars == TScrollStyle::ssVertical || bars == TScrollStyle::ssBoth;
      bool horizontal = bars == TScrollStyle::ssHorizontal || bars == TScrollStyle::ssBoth;
      text_->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
      text_->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn
                                                     : Qt::ScrollBarAlwaysOff);
      break;
    }
    default:
      break;
  }
}

}  // namespace lumbrel::qt
