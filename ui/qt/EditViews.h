#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>

#include "ui/StdCtrls.h"
#include "ui/qt/ControlView.h"

namespace lumbrel::qt {

// TEdit as a QLineEdit: typing and pasting refuse characters outside the code page; MaxLength
// counts the code page's characters.
class TEditView : public TWidgetView {
 public:
  TEditView(TCustomEdit& edit, QWidget* parent);

 protected:
  void Update(TProperty property) override;
  QPalette::ColorRole ColorRole() const override { return QPalette::Base; }
  bool TakesFocus() const override { return true; }

 private:
  TCustomEdit& edit_;
  QLineEdit* line_;
};

// A plain-text editor that lets no character outside the code page in, typed, composed or
// pasted.
class TAnsiTextEdit : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
};

// TMemo as a TAnsiTextEdit; its text keeps CR LF line breaks in the model.
class TMemoView : public TWidgetView {
 public:
  TMemoView(TMemo& memo, QWidget* parent);

 protected:
  void Update(TProperty property) override;
  QPalette::ColorRole ColorRole() const override { return QPalette::Base; }
  bool TakesFocus() const override { return true; }

 private:
  void TextEdited();
  TMemo& memo_;
  TAnsiTextEdit* text_;
};

}  // namespace lumbrel::qt
