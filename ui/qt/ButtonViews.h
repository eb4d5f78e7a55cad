#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QToolButton>

#include "ui/StdCtrls.h"
#include "ui/qt/ControlView.h"

namespace lumbrel::qt {

// TButton and TBitBtn as a QPushButton (a TBitBtn's glyph as its icon); a click is UserClick.
class TButtonView : public TWidgetView {
 public:
  TButtonView(TButton& button, QWidget* parent);

 protected:
  void Update(TProperty property) override;
  QPalette::ColorRole ColorRole() const override { return QPalette::Button; }
  bool TakesFocus() const override { return true; }

 private:
  TButton& button_;
  QPushButton* push_;
};

// TSpeedButton as a small QToolButton showing its glyph and, as tooltip, its hint.
class TSpeedButtonView : public TWidgetView {
 public:
  TSpeedButtonView(TSpeedButton& button, QWidget* parent);

 protected:
  void Update(TProperty property) override;

 private:
  TSpeedButton& button_;
  QToolButton* tool_;
};

// The flat toolbar button: picture above the bold caption, in the caption's colour (teal)
// while the pointer is away and dark blue while it is over the button.
class TExplorerButtonWidget : public QToolButton {
 public:
  explicit TExplorerButtonWidget(QWidget* parent);
  // The caption's colour while the pointer is away from the button and while it is over it.
  void SetColors(const QColor& resting, const QColor& hovered);
  // Drops the hover look when the pointer is no longer over the button: a menu or dialog that
  // held the pointer meanwhile may leave no leave event behind; its closing calls this.
  void RefreshHover();

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  // WindowUnblocked: a dialog or message box that kept the window from the pointer has closed.
  bool event(QEvent* event) override;

 private:
  void ShowColor(const QColor& color);
  QColor resting_;
  QColor hovered_;
};

// TExplorerButton: with a drop-down menu, the press opens the menu (the model asks the shell
// service) and the button itself never goes down; without one, a click is UserClick.
class TExplorerButtonView : public TWidgetView {
 public:
  TExplorerButtonView(TExplorerButton& button, QWidget* parent);

 protected:
  void Update(TProperty property) override;
  bool TakesPress() const override { return button_.DropDownMenu() != nullptr; }

 private:
  TExplorerButton& button_;
  TExplorerButtonWidget* tool_;
};

// TCheckBox as a QCheckBox; a toggle by mouse or space bar is UserToggle.
class TCheckBoxView : public TWidgetView {
 public:
  TCheckBoxView(TCheckBox& check, QWidget* parent);

 protected:
  void Update(TProperty property) override;
  bool TakesFocus() const override { return true; }

 private:
  TCheckBox& check_;
  QCheckBox* box_;
};

// The part of box inside its frame, under its title, as the style draws it.
QRect GroupContents(QGroupBox& box);

// TRadioGroup as a QGroupBox of radio buttons laid out in Columns; a choice is UserSelect.
class TRadioGroupView : public TWidgetView {
 public:
  TRadioGroupView(TRadioGroup& group, QWidget* parent);

 protected:
  void Update(TProperty property) override;
  bool TakesFocus() const override { return true; }

 private:
  void Rebuild();
  void LayOut();
  TRadioGroup& group_;
  QGroupBox* box_;
  QButtonGroup* buttons_;
};

}  // namespace lumbrel::qt
