/*
 * Keeps one control and its Qt widget in step, in both directions. Changes in the control arrive
 * at PropertyChanged, which applies the common properties and then calls the derived view's
 * Update, all under the Updating guard. Input takes mouse and key events the other way and turns
 * them into the control's User… calls. The Registry is shared by all views: WatchInput fills it,
 * Owner searches it and the destructor clears it. After ControlDestroyed control_ is null, so code
 * that runs after a User… call tests it again.
 */
#include "ui/qt/ControlView.h"

#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>

#include "ui/Forms.h"
#include "ui/qt/Appearance.h"
#include "ui/qt/Naming.h"
#include "ui/qt/VirtualKeys.h"

namespace lumbrel::qt {
namespace {

// Every watched widget and the view it belongs to.
QHash<const QWidget*, TWidgetView*>& Registry() {
  static QHash<const QWidget*, TWidgetView*> registry;
  return registry;
}

}  // namespace

// Nothing is copied to the widget here: ApplyAll relies on virtual hooks, and those would not
// reach the derived class while this base is under construction.
TWidgetView::TWidgetView(TControl& control, QWidget* widget) : control_(&control), widget_(widget) {
  control.SetView(this);
  WatchInput(widget);
}

TWidgetView::~TWidgetView() {
  // A view can have several entries, one for each WatchInput call, so the whole table is scanned;
  // erase already returns the next position.
  for (auto it = Registry().begin(); it != Registry().end();) {
    it = it.value() == this ? Registry().erase(it) : std::next(it);
  }
}

void TWidgetView::WatchInput(QWidget* inner) {
  Registry().insert(inner, this);
  inner->installEventFilter(this);
}

TWidgetView* TWidgetView::Owner(const QWidget* widget) {
  // Events often land on an unregistered child, such as the viewport of a list; climbing the
  // parents leads from there to the registered widget.
  for (; widget != nullptr; widget = widget->parentWidget()) {
    if (TWidgetView* view = Registry().value(widget)) {
      return view;
    }
  }
  return nullptr;
}

QWidget* TWidgetView::WidgetOf(const TControl& control) {
  auto* view = dynamic_cast<TWidgetView*>(control.View());
  return view != nullptr ? view->Widget() : nullptr;
}

void TWidgetView::ApplyAll() {
  if (widget_ != nullptr && !widget_->isWindow()) {
    auto* control = dynamic_cast<TWinControl*>(control_);
    // StrongFocus accepts both Tab and click. A control that is no TWinControl, or whose view does
    // not take focus, gets NoFocus whatever its TabStop says.
    widget_->setFocusPolicy(control == nullptr || !TakesFocus() ? Qt::NoFocus
                            : control->TabStop()                ? Qt::StrongFocus
                                                                : Qt::ClickFocus);
  }
  // The order matters: kOther comes before kText so that a combo box has its edit field before its
  // text, kItems before kItemIndex so that the row exists, and kVisible last so that the widget
  // appears filled. kFocus and kSelection are left out, so this moves neither.
  for (TProperty property :
       {TProperty::kFont, TProperty::kColor, TProperty::kBounds, TProperty::kCaption,
        TProperty::kHint, TProperty::kOther, TProperty::kPicture, TProperty::kItems,
        TProperty::kText, TProperty::kItemIndex, TProperty::kChecked, TProperty::kEnabled,
        TProperty::kVisible}) {
    PropertyChanged(property);
  }
}

void TWidgetView::PropertyChanged(TProperty property) {
  if (control_ == nullptr || widget_ == nullptr) {
    return;
  }
  // The guard lasts through Update below. It puts back the earlier value, so a nested call does
  // not end the outer guard.
  Updating updating(*this);
  switch (property) {
    case TProperty::kBounds:
      if (FollowsLayout()) {
        widget_->setGeometry(Scaled(control_->Left()), Scaled(control_->Top()),
                             Scaled(control_->Width()), Scaled(control_->Height()));
      }
      break;
    case TProperty::kVisible:
      if (FollowsLayout()) {
        widget_->setVisible(control_->Visible());
      }
      break;
    case TProperty::kEnabled:
      widget_->setEnabled(control_->Enabled());
      break;
    case TProperty::kFont:
      ApplyFont(*widget_, control_->Font(), control_->Color());
      break;
    case TProperty::kColor:
      ApplyColor(*widget_, control_->Color(), ColorRole());
      ApplyFont(*widget_, control_->Font(), control_->Color());  // the text must still read
      break;
    case TProperty::kHint:
    case TProperty::kCaption:
      widget_->setToolTip(ToolTipOf(*control_));
      ApplyNames();
      break;
    case TProperty::kFocus:
      widget_->setFocus(Qt::OtherFocusReason);
      break;
    default:
      break;
  }
  // This must follow the common steps: the combo box view, for one, copies the font and palette
  // just set on the box to its edit field.
  Update(property);
}

void TWidgetView::ApplyNames() {
  widget_->setObjectName(QString::fromStdString(control_->Name()));
  widget_->setAccessibleName(AccessibleNameOf(*control_));
}

void TWidgetView::ControlDestroyed() {
  // Cleared first, so that events still reaching the widget before its deferred deletion find no
  // control.
  control_ = nullptr;
  if (widget_ != nullptr) {
    if (widget_->isWindow()) {
      widget_->hide();
    }
    widget_->deleteLater();  // it may be in the middle of one of its own events
  }
  // A User… call made by this view may have destroyed the control, and that method still reads
  // members when the call returns.
  deleteLater();
}

bool TWidgetView::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (auto* control = dynamic_cast<TWinControl*>(control_)) {
      control->UserFocus();
    }
  }
  return false;
}

bool TWidgetView::Input(QWidget*, QEvent* event) {
  if (control_ == nullptr || widget_ == nullptr) {
    return false;
  }
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      return HandleMouse(event);
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      return HandleKey(event);
    default:
      return false;
  }
}

bool TWidgetView::HandleMouse(QEvent* event) {
  auto* mouse = static_cast<QMouseEvent*>(event);
  std::optional<TMouseButton> button = MouseButtonOf(mouse->button());
  if (!button) {
    return false;
  }
  // The receiver may be an inner widget, so its own coordinates would not do; the position is
  // taken relative to the main widget.
  QPoint at = widget_->mapFromGlobal(mouse->globalPosition().toPoint());
  TShiftState shift = ShiftStateOf(mouse->modifiers(), mouse->buttons());
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      // A press of another button clears the flag, so left down, right down, left up is no click.
      pressed_ = *button == TMouseButton::mbLeft;
      control_->UserMouseDown(*button, shift, at.x(), at.y());
      return TakesPress();
    case QEvent::MouseButtonDblClick:
      // pressed_ is left alone here. A double click arrives as press, release, double click,
      // release: the first release clicks and clears the flag, the second finds it false and makes
      // no second click.
      control_->UserDblClick();
      if (control_ != nullptr) {
        control_->UserMouseDown(*button, shift, at.x(), at.y());
      }
      return false;
    default: {
      // Decided before UserMouseUp, whose handler may move the widget or destroy the control. In a
      // widget 80 pixels wide, x from 0 to 79 counts as inside.
      bool click = clicksOnRelease_ && pressed_ && *button == TMouseButton::mbLeft &&
                   widget_ != nullptr && widget_->rect().contains(at);
      pressed_ = false;
      control_->UserMouseUp(*button, shift, at.x(), at.y());
      if (click && control_ != nullptr) {
        control_->UserClick();
      }
      return false;
    }
  }
}

bool TWidgetView::HandleKey(QEvent* event) {
  auto* control = dynamic_cast<TWinControl*>(control_);
  if (control == nullptr) {
    return false;
  }
  auto* key = static_cast<QKeyEvent*>(event);
  std::uint16_t code = VirtualKeyOf(key->key(), key->modifiers());
  TShiftState shift = ShiftStateOf(key->modifiers());
  if (event->type() == QEvent::KeyPress) {
    if (code != 0 && !control->UserKeyDown(code, shift)) {
      return true;  // a handler took it: the widget must not act
    }
    // Keys held with Ctrl or Alt are shortcuts, not typing (and the control may be gone).
    if ((shift & (ssCtrl | ssAlt)) != 0 || key->text().isEmpty() || control_ == nullptr) {
      // Ctrl+C, for example, has sent its key down by now and goes on to the widget, which does
      // the copying.
      return false;
    }
    return !control->UserKeyPress(key->text().toStdString());
  }
  // A held key repeats its key down, but the releases that Qt generates between repeats are
  // dropped, so the control gets one key up at the end.
  if (code != 0 && !key->isAutoRepeat()) {
    control->UserKeyUp(code, shift);
  }
  return false;
}

}  // namespace lumbrel::qt
