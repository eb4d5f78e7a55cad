#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>

#include "ui/StdCtrls.h"
#include "ui/qt/ControlView.h"

namespace lumbrel::qt {

// TEdit as a QLineEdit; MaxLength counts characters and never cuts the program's text.
class TEditView : public TWidgetView {
 public:
  TEditView(TCustomEdit& edit, QWidget* parent);

 protected:
  void Update(TProperty property) override;
  QPalette::ColorRole ColorRole() const override { return QPalette::Base; }
  bool TakesFocus() const override { return true; }

 private:
  void ApplyLimit(int shownLength);
  void ApplyLimit();
  TCustomEdit& edit_;
  QLineEdit* line_;
};

// TMemo as a QPlainTextEdit; its text keeps CR LF line breaks in the model.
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
  QPlainTextEdit* text_;
};

}  // namespace lumbrel::qt
