#pragma once

#include <QEventLoop>
#include <QPointer>
#include <QWidget>

#include "ui/Forms.h"
#include "ui/qt/ControlView.h"

namespace lumbrel::qt {

class TFormWindowView;

// A form's top-level window: reports the close box, activation and painting to its view and
// gives the Return and Escape keys to the form's default and cancel buttons.
class TFormWindow : public QWidget {
 public:
  explicit TFormWindow(TFormWindowView& view);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  TFormWindowView& view_;
};

// A TForm as a window of the form's own client size, fixed for single and dialog borders,
// with the border icons asked for, centred when its position says so, and no taskbar button
// (a tool window). A modal form blocks the others while a nested loop runs.
class TFormWindowView final : public TWidgetView, public TFormView {
 public:
  explicit TFormWindowView(TForm& form);

  TForm* Form() const;

  void PropertyChanged(TProperty property) override { TWidgetView::PropertyChanged(property); }
  void ControlDestroyed() override;
  void Show() override;
  void Hide() override;
  void BringToFront() override;
  void Invalidate() override;
  void RunModal() override;
  void EndModal() override;

  // What the window reports.
  void Closing();
  void Activated();
  void Painted();
  // Return and Escape that no control took.
  bool DialogKey(int key);
  void Moved();

 protected:
  void Update(TProperty property) override;
  bool FollowsLayout() const override { return false; }

 private:
  void ApplyGeometry();
  TFormWindow* window_;
  QPointer<QEventLoop> modalLoop_;
  bool shownBefore_ = false;
};

}  // namespace lumbrel::qt
