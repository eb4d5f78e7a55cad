#pragma once

#include <QFrame>
#include <QLabel>
#include <QTabWidget>

#include "ui/StdCtrls.h"
#include "ui/qt/ControlView.h"

namespace lumbrel::qt {

// TLabel as a QLabel. A label sizes itself to its text, as labels do on the desktop: it never
// clips its caption, though its text may come out wider in the fonts at hand (a word-wrapped
// label keeps its width). A label with a FocusControl is its buddy (its "&" key moves the
// focus there).
class TLabelView : public TWidgetView {
 public:
  TLabelView(TLabel& label, QWidget* parent);
  // Links the buddy once every widget of the form exists.
  void LinkBuddy();

 protected:
  void Update(TProperty property) override;

 private:
  TLabel& label_;
  QLabel* text_;
};

// A frame with its caption centred, as panels show it.
class TPanelWidget : public QFrame {
 public:
  using QFrame::QFrame;
  void SetCaption(const QString& caption);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString caption_;
};

class TPanelView : public TWidgetView {
 public:
  TPanelView(TPanel& panel, QWidget* parent);

 protected:
  void Update(TProperty property) override;

 private:
  TPanel& panel_;
  TPanelWidget* frame_;
};

// TBevel as a sunken or raised frame, a line when it is thin.
class TBevelView : public TWidgetView {
 public:
  TBevelView(TBevel& bevel, QWidget* parent);

 protected:
  void Update(TProperty property) override;

 private:
  TBevel& bevel_;
  QFrame* frame_;
};

// TPageControl as a QTabWidget whose pages are the tab sheets' widgets; choosing a tab is
// UserSelectPage.
class TPageControlView : public TWidgetView {
 public:
  TPageControlView(TPageControl& pages, QWidget* parent);
  // Adds a tab sheet's widget as the last page.
  void AddPage(QWidget* page, const QString& caption);

 protected:
  void Update(TProperty property) override;

 private:
  TPageControl& pages_;
  QTabWidget* tabs_;
};

// A tab sheet: a page of its page control's tab widget, which places and shows it.
class TTabSheetView : public TWidgetView {
 public:
  TTabSheetView(TTabSheet& sheet, QWidget* parent);

 protected:
  void Update(TProperty property) override;
  bool FollowsLayout() const override { return false; }

 private:
  TTabSheet& sheet_;
  QTabWidget* tabs_;
};

// Any other control: a plain widget that holds its children; it takes the focus only when
// the control is a tab stop.
class TPlainView : public TWidgetView {
 public:
  TPlainView(TControl& control, QWidget* parent);

 protected:
  bool TakesFocus() const override;
};

}  // namespace lumbrel::qt
