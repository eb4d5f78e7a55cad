#pragma once

#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QWidget>

#include "ui/Control.h"

namespace lumbrel::qt {

// The widget side of one control. Code changes to the control reach the widget through
// PropertyChanged; what a person does to the widget reaches the control as its User… calls.
// The view lives as long as its control and goes once the control is destroyed.
class TWidgetView : public QObject, public TControlView {
 public:
  // Takes widget as the control's widget and becomes the control's view.
  TWidgetView(TControl& control, QWidget* widget);
  ~TWidgetView() override;

  TControl* Control() const { return control_; }
  QWidget* Widget() const { return widget_; }
  // Where the widgets of the child controls go.
  virtual QWidget* Container() const { return widget_; }

  // Brings every property of the control to the widget.
  void ApplyAll();
  void PropertyChanged(TProperty property) override;
  void ControlDestroyed() override;

  // A mouse button or key event whose first receiver is receiver, one of this view's widgets:
  // turned into the control's User… calls. True when the widget must not see the event.
  bool Input(QWidget* receiver, QEvent* event);

  // The view that widget, or the nearest widget above it, belongs to; nullptr when none does.
  static TWidgetView* Owner(const QWidget* widget);
  // The widget of a realized control, or nullptr.
  static QWidget* WidgetOf(const TControl& control);

 protected:
  // What the kind of control adds; the common properties (bounds, visibility, enabling, font,
  // colour, hint, names) are already applied when it runs.
  virtual void Update(TProperty property) { (void)property; }
  // The palette role that the control's Color fills.
  virtual QPalette::ColorRole ColorRole() const { return QPalette::Window; }
  // Whether the widget's place and visibility follow the control's (a tab sheet's do not: the
  // tab widget decides them).
  virtual bool FollowsLayout() const { return true; }
  // Whether a press goes only to the model, never to the widget.
  virtual bool TakesPress() const { return false; }
  // Whether the widget takes the keyboard focus: by the Tab key when the control is a tab stop,
  // else by a click.
  virtual bool TakesFocus() const { return false; }
  // An inner widget that takes the focus in place of the main one (a line edit).
  void WatchInput(QWidget* inner);
  // A press and release of the left button over the widget make a click (for controls whose
  // widget has no click signal of its own).
  void SetClicksOnRelease(bool clicks) { clicksOnRelease_ = clicks; }

  bool eventFilter(QObject* watched, QEvent* event) override;

  // Set while the view itself changes the widget, so the widget's change signals are not
  // taken for a person's doing.
  class Updating {
   public:
    explicit Updating(TWidgetView& view) : view_(view), was_(view.updating_) {
      view.updating_ = true;
    }
    ~Updating() { view_.updating_ = was_; }

   private:
    TWidgetView& view_;
    bool was_;
  };
  bool UpdatingWidget() const { return updating_; }

 private:
  bool HandleMouse(QEvent* event);
  bool HandleKey(QEvent* event);
  void ApplyNames();

  TControl* control_;
  QPointer<QWidget> widget_;
  bool updating_ = false;
  bool clicksOnRelease_ = false;
  bool pressed_ = false;
};

}  // namespace lumbrel::qt
