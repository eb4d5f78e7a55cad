/*
 * Connects a single-line and a multi-line text widget to their edit controls. What a person types
 * is converted and passed to UserSetText, while text from the control comes back through Update,
 * which writes to the widget only when the two differ, so the cursor stays put during typing.
 * Signals that also fire for changes made by code are ignored while UpdatingWidget is true;
 * otherwise each update would return to the control as typing.
 */
#include "ui/qt/EditViews.h"

#include <QScrollBar>
#include <algorithm>

#include "ui/qt/ModelText.h"

namespace lumbrel::qt {

TEditView::TEditView(TCustomEdit& edit, QWidget* parent)
    : TWidgetView(edit, new QLineEdit(parent)), edit_(edit) {
  line_ = static_cast<QLineEdit*>(Widget());
  line_->setFrame(true);
  // textEdited fires only for a person's edits, not for setText, so no UpdatingWidget test is
  // needed.
  QObject::connect(line_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (Control() != nullptr) {
      edit_.UserSetText(ToModel(text));
      ApplyLimit();
    }
  });
  // Serves both signals, because moving the cursor without selecting may change no selection.
  // Characters 2 to 4 selected give start 2 and length 3; with nothing selected the cursor
  // position goes out with length 0.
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

// The widget stops typing and pasting at the limit, but a longer text the program set is shown
// whole (the widget would cut it) and only ever shortened. It counts UTF-16 units, never fewer
// than the model's characters, so the model has nothing left to cut.
void TEditView::ApplyLimit(int shownLength) {
  const int limit = edit_.MaxLength() > 0 ? edit_.MaxLength() : 32767;
  // With MaxLength 5 and a program text of 8 the limit is 8. Once a person deletes down to 6,
  // ApplyLimit lowers it to 6, and so on until 5 holds.
  line_->setMaxLength(std::max(limit, shownLength));
}

void TEditView::ApplyLimit() {
  ApplyLimit(static_cast<int>(line_->text().size()));
}

void TEditView::Update(TProperty property) {
  switch (property) {
    case TProperty::kText:
      if (QString text = FromModel(edit_.Text()); text != line_->text()) {
        // Raised before setText, which would otherwise cut the text at the old limit.
        ApplyLimit(static_cast<int>(text.size()));
        line_->setText(text);
      }
      break;
    case TProperty::kSelection:
      line_->setSelection(edit_.SelStart(), edit_.SelLength());
      break;
    case TProperty::kOther:
      // Measured against the text now shown, so a lowered MaxLength cuts nothing off it.
      ApplyLimit();
      line_->setReadOnly(edit_.ReadOnly());
      break;
    default:
      break;
  }
}

TMemoView::TMemoView(TMemo& memo, QWidget* parent)
    : TWidgetView(memo, new QPlainTextEdit(parent)), memo_(memo) {
  text_ = static_cast<QPlainTextEdit*>(Widget());
  text_->setTabChangesFocus(true);
  // textChanged also fires when Update replaces the text, hence the UpdatingWidget test.
  QObject::connect(text_, &QPlainTextEdit::textChanged, this, [this] {
    if (!UpdatingWidget() && Control() != nullptr) {
      TextEdited();
    }
  });
}

void TMemoView::TextEdited() {
  const std::string text = ToModelLines(text_->toPlainText());
  // The cursor and length must be read now, since PropertyChanged below may replace the whole
  // document.
  const int cursor = text_->textCursor().position();
  const int typedLength = text_->document()->characterCount();
  memo_.UserSetText(text);
  if (memo_.Text() != text) {
    // Refused or cut at the limit: the widget shows the model's text, with the cursor where
    // the part of the typing that was kept ends.
    PropertyChanged(TProperty::kText);
    const int shownLength = text_->document()->characterCount();
    QTextCursor kept = text_->textCursor();
    // characterCount includes the closing paragraph mark, so the last valid position is one less.
    // With the cursor at 5, a typed length of 9 and a shown length of 7, the cursor goes to 5 - 2
    // = 3, within 0 to 6.
    kept.setPosition(std::clamp(cursor - (typedLength - shownLength), 0, shownLength - 1));
    text_->setTextCursor(kept);
  }
}

void TMemoView::Update(TProperty property) {
  switch (property) {
    case TProperty::kText:
      if (QString text = FromModelLines(memo_.Text()); text != text_->toPlainText()) {
        text_->setPlainText(text);
        // setPlainText leaves the cursor at the start.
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
      // The bars are fixed on or off, not shown as needed; a style that is none of the three
      // tested turns both off.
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
