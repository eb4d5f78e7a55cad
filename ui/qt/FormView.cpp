/*
 * Shows a form as a top-level window and runs its modal state. TFormWindow forwards Qt's events to
 * the view, which passes them to the form as User… calls or, for a move, as new bounds. In the
 * other direction Update sends size, border and position through ApplyGeometry. Show places the
 * window on its first showing and sets shownBefore_, which changes how ApplyGeometry treats the
 * position from then on. RunModal waits in a nested event loop that EndModal or the form's
 * destruction ends.
 */
#include "ui/qt/FormView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "ui/qt/Appearance.h"
#include "ui/qt/ModelText.h"

namespace lumbrel::qt {
namespace {

// Builds the complete set of flags, so that ApplyGeometry can compare it with the window's. A
// bsDialog form with biSystemMenu and biMinimize gets a title, system menu and close button, but
// no minimize button.
Qt::WindowFlags FlagsFor(const TForm& form) {
  // A tool window: the program never has a taskbar button.
  Qt::WindowFlags flags = Qt::Tool;
  if (form.BorderStyle() == TFormBorderStyle::bsNone) {
    return flags | Qt::FramelessWindowHint;
  }
  // CustomizeWindowHint switches off Qt's default title bar buttons, leaving just those added
  // below.
  flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  TBorderIcons icons = form.BorderIcons();
  if (icons & biSystemMenu) {
    flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  }
  if (form.BorderStyle() != TFormBorderStyle::bsDialog) {
    if (icons & biMinimize) {
      flags |= Qt::WindowMinimizeButtonHint;
    }
    if ((icons & biMaximize) && form.BorderStyle() == TFormBorderStyle::bsSizeable) {
      flags |= Qt::WindowMaximizeButtonHint;
    }
  }
  return flags;
}

// The enabled, showing button of the form's tree that answers Return (Default) or Escape.
TButton* DialogButton(const TWinControl& container, bool isDefault) {
  // Searches depth first in the order of Controls, and the first match wins. A hidden or disabled
  // button is passed over and the search goes on.
  for (TControl* child : container.Controls()) {
    if (auto* button = dynamic_cast<TButton*>(child)) {
      if ((isDefault ? button->Default() : button->Cancel()) && button->Showing() &&
          button->Enabled()) {
        return button;
      }
    } else if (auto* inner = dynamic_cast<TWinControl*>(child)) {
      if (TButton* found = DialogButton(*inner, isDefault)) {
        return found;
      }
    }
  }
  return nullptr;
}

}  // namespace

// The view passes itself here before its own bases are built, so the reference may only be stored,
// not used.
TFormWindow::TFormWindow(TFormWindowView& view) : QWidget(nullptr), view_(view) {}

void TFormWindow::closeEvent(QCloseEvent* event) {
  event->ignore();  // the form decides whether it hides
  view_.Closing();
}

void TFormWindow::changeEvent(QEvent* event) {
  // ActivationChange comes on losing activation as well; isActiveWindow picks out the gain.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    view_.Activated();
  }
  QWidget::changeEvent(event);
}

void TFormWindow::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  view_.Painted();
}

void TFormWindow::keyPressEvent(QKeyEvent* event) {
  // A key gets here when the focused widget has not accepted it; one that DialogKey does not use
  // goes on to Qt's normal handling.
  if (!view_.DialogKey(event->key())) {
    QWidget::keyPressEvent(event);
  }
}

void TFormWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  view_.Moved();
}

TFormWindowView::TFormWindowView(TForm& form)
    : TWidgetView(form, new TFormWindow(*this)), TFormView() {
  window_ = static_cast<TFormWindow*>(Widget());
  // The base constructor has already registered the object as a control view; the cast now hands
  // the form its TFormView side.
  form.SetView(static_cast<TFormView*>(this));
}

TForm* TFormWindowView::Form() const {
  // The cast holds because the constructor accepts nothing but a TForm; after destruction it gives
  // null.
  return static_cast<TForm*>(Control());
}

void TFormWindowView::ControlDestroyed() {
  // Without this RunModal would go on waiting for a form that no longer exists.
  if (modalLoop_ != nullptr) {
    modalLoop_->exit();
  }
  TWidgetView::ControlDestroyed();
}

void TFormWindowView::ApplyGeometry() {
  TForm* form = Form();
  if (Qt::WindowFlags flags = FlagsFor(*form); window_->windowFlags() != flags) {
    window_->setWindowFlags(flags);  // hides a shown window: only when the flags change
  }
  if (form->BorderStyle() == TFormBorderStyle::bsSizeable) {
    // Lifts the limits that an earlier setFixedSize leaves behind when the border style changes to
    // sizeable.
    window_->setMinimumSize(0, 0);
    window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window_->resize(Scaled(form->ClientWidth()), Scaled(form->ClientHeight()));
  } else {
    window_->setFixedSize(Scaled(form->ClientWidth()), Scaled(form->ClientHeight()));
  }
  // A centred window is placed once, when first shown; after that it goes where it is put.
  if (form->Position() == TPosition::poDesigned || shownBefore_) {
    // Left and Top are not scaled, because Moved and Show store them straight from the window's
    // position; only sizes go through Scaled.
    window_->move(form->Left(), form->Top());
  }
}

// FollowsLayout is false for a form, so the base class sets neither geometry nor visibility and
// kVisible does nothing here. PropertyChanged has already checked that the form exists.
void TFormWindowView::Update(TProperty property) {
  switch (property) {
    case TProperty::kBounds:
    case TProperty::kOther:
      ApplyGeometry();
      break;
    case TProperty::kCaption:
      window_->setWindowTitle(FromModel(Form()->Caption()));
      break;
    default:
      break;
  }
}

void TFormWindowView::Moved() {
  TForm* form = Form();
  // Only a move of the visible window from outside the view counts. The guard below keeps moves
  // that result from SetBounds from coming back in here.
  if (form != nullptr && !UpdatingWidget() && window_->isVisible()) {
    Updating updating(*this);
    form->SetBounds(window_->x(), window_->y(), form->Width(), form->Height());
  }
}

void TFormWindowView::Show() {
  TForm* form = Form();
  if (form == nullptr) {
    return;
  }
  // Keeps the moves below from being reported through Moved.
  Updating updating(*this);
  window_->setWindowModality(form->Modal() ? Qt::ApplicationModal : Qt::NonModal);
  if (!shownBefore_ && form->Position() == TPosition::poScreenCenter) {
    QScreen* screen = QGuiApplication::primaryScreen();
    QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    QRect frame(QPoint(), window_->size());
    // In an area of 1920 by 1040 at the origin the centre is 959, 519, so a 400 by 300 window goes
    // to 760, 370. The size used leaves out the window frame.
    frame.moveCenter(area.center());
    window_->move(frame.topLeft());
  }
  // Over the other window as it is drawn, whatever the forms' scale.
  if (const TForm* other = form->CentredOver(); !shownBefore_ && other != nullptr) {
    // Runs after the screen centring and overrides it; when the other form has no visible window,
    // the earlier place stands.
    if (QWidget* over = WidgetOf(*other); over != nullptr && over->isVisible()) {
      QRect frame(QPoint(), window_->size());
      frame.moveCenter(over->geometry().center());
      window_->move(frame.topLeft());
    }
  }
  shownBefore_ = true;
  // The form knows where its window stands, so others can be placed against it.
  form->SetBounds(window_->x(), window_->y(), form->Width(), form->Height());
  window_->show();
  window_->raise();
  window_->activateWindow();
}

void TFormWindowView::Hide() {
  window_->hide();
}

void TFormWindowView::BringToFront() {
  if (window_->isMinimized()) {
    // raise alone would not restore a minimized window.
    window_->showNormal();
  }
  window_->raise();
  window_->activateWindow();
}

void TFormWindowView::Invalidate() {
  window_->update();
}

void TFormWindowView::RunModal() {
  TForm* form = Form();
  if (form == nullptr || !form->Modal()) {
    return;
  }
  if (window_->windowModality() != Qt::ApplicationModal) {
    window_->hide();  // Qt applies a new modality when the window is shown again
    Show();
  }
  QEventLoop loop;
  // The loop lives on this stack frame, so the pointer is set only while exec runs; EndModal and
  // ControlDestroyed reach the loop through it.
  modalLoop_ = &loop;
  loop.exec(QEventLoop::DialogExec);
  modalLoop_ = nullptr;
  // The modality is reset only once the window is hidden, so that a later plain Show does not
  // block the other windows.
  if (window_ != nullptr && !window_->isVisible()) {
    window_->setWindowModality(Qt::NonModal);
  }
}

void TFormWindowView::EndModal() {
  if (modalLoop_ != nullptr) {
    // This only asks the loop to stop: RunModal continues after the handler now running has
    // returned.
    modalLoop_->exit();
  }
}

void TFormWindowView::Closing() {
  if (TForm* form = Form()) {
    form->UserClose();
  }
}

void TFormWindowView::Activated() {
  if (TForm* form = Form()) {
    form->UserActivated();
  }
}

void TFormWindowView::Painted() {
  if (TForm* form = Form()) {
    form->UserPainted();
  }
}

bool TFormWindowView::DialogKey(int key) {
  TForm* form = Form();
  if (form == nullptr) {
    return false;
  }
  bool isReturn = key == Qt::Key_Return || key == Qt::Key_Enter;
  if (!isReturn && key != Qt::Key_Escape) {
    return false;
  }
  // Return on a focused button clicks it; else the default button answers Return and the
  // cancel button Escape.
  auto* focused = dynamic_cast<TButton*>(form->ActiveControl());
  // A focused button wins over the default one for Return, but Escape ignores focus and looks for
  // a cancel button.
  TButton* button = isReturn && focused != nullptr ? focused : DialogButton(*form, isReturn);
  if (button == nullptr) {
    return false;
  }
  button->UserClick();
  return true;
}

}  // namespace lumbrel::qt
