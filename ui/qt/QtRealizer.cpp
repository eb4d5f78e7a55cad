/*
 * Builds the widgets of a form from its model controls and runs or quits the Qt event loop.
 * Realizing goes in passes: first the whole tree of views is created, then properties are applied,
 * labels are linked and the tab order is set, so that each later pass finds every view in place.
 * Two flags let a quit that comes before the loop starts still take effect.
 */
#include "ui/qt/QtRealizer.h"

#include <QApplication>
#include <vector>

#include "ui/qt/ButtonViews.h"
#include "ui/qt/ContainerViews.h"
#include "ui/qt/EditViews.h"
#include "ui/qt/FormView.h"
#include "ui/qt/ListViews.h"
#include "ui/qt/TabOrder.h"

namespace lumbrel::qt {
namespace {

// The view for a child control, by its kind (the most derived kind the binding knows).
TWidgetView* MakeView(TControl& control, QWidget* parent) {
  // The first cast that succeeds decides, so a new kind must be tested before any kind it derives
  // from.
  if (auto* memo = dynamic_cast<TMemo*>(&control)) {
    return new TMemoView(*memo, parent);
  }
  if (auto* edit = dynamic_cast<TCustomEdit*>(&control)) {
    return new TEditView(*edit, parent);
  }
  if (auto* list = dynamic_cast<TListBox*>(&control)) {
    return new TListBoxView(*list, parent);
  }
  if (auto* combo = dynamic_cast<TComboBox*>(&control)) {
    return new TComboBoxView(*combo, parent);
  }
  if (auto* button = dynamic_cast<TButton*>(&control)) {
    return new TButtonView(*button, parent);
  }
  if (auto* speed = dynamic_cast<TSpeedButton*>(&control)) {
    return new TSpeedButtonView(*speed, parent);
  }
  if (auto* explorer = dynamic_cast<TExplorerButton*>(&control)) {
    return new TExplorerButtonView(*explorer, parent);
  }
  if (auto* check = dynamic_cast<TCheckBox*>(&control)) {
    return new TCheckBoxView(*check, parent);
  }
  if (auto* group = dynamic_cast<TRadioGroup*>(&control)) {
    return new TRadioGroupView(*group, parent);
  }
  if (auto* panel = dynamic_cast<TPanel*>(&control)) {
    return new TPanelView(*panel, parent);
  }
  if (auto* bevel = dynamic_cast<TBevel*>(&control)) {
    return new TBevelView(*bevel, parent);
  }
  if (auto* sheet = dynamic_cast<TTabSheet*>(&control)) {
    return new TTabSheetView(*sheet, parent);
  }
  if (auto* pages = dynamic_cast<TPageControl*>(&control)) {
    return new TPageControlView(*pages, parent);
  }
  if (auto* label = dynamic_cast<TLabel*>(&control)) {
    return new TLabelView(*label, parent);
  }
  // A kind with no view of its own still gets a plain one, so the caller never receives null.
  return new TPlainView(control, parent);
}

// Walks the tree depth first. Each child's widget is created inside its parent view's Container(),
// and a parent enters the list before its children, which is also the order in which properties
// are applied.
void Build(TWinControl& container, TWidgetView& containerView, std::vector<TWidgetView*>& views) {
  for (TControl* child : container.Controls()) {
    TWidgetView* view = MakeView(*child, containerView.Container());
    views.push_back(view);
    if (auto* inner = dynamic_cast<TWinControl*>(child)) {
      Build(*inner, *view, views);
    }
  }
}

}  // namespace

void TQtRealizer::Realize(TForm& form) {
  auto* formView = new TFormWindowView(form);
  std::vector<TWidgetView*> views{formView};
  Build(form, *formView, views);
  for (TWidgetView* view : views) {
    view->ApplyAll();
  }
  // Labels get a pass of their own because the control a label belongs to may come later in the
  // tree than the label.
  for (TWidgetView* view : views) {
    if (auto* label = dynamic_cast<TLabelView*>(view)) {
      label->LinkBuddy();
    }
  }
  ApplyTabOrder(form);
}

void TQtRealizer::Run() {
  // Uses up a quit that came before the loop: Qt forgets an exit() made before exec(), so without
  // the flag the loop would start and keep running. Clearing it lets a later Run() work normally.
  if (quitPending_) {
    quitPending_ = false;
    return;
  }
  running_ = true;
  QApplication::exec();
  running_ = false;
}

void TQtRealizer::Quit() {
  // Also ends the nested loops of modal forms and message boxes, even before the program's own
  // loop has started (a message box while the windows are made); none opens after this.
  QCoreApplication::exit(0);
  // During Run() the exit above is enough, and the flag stays false so that it cannot stop a later
  // run.
  if (!running_) {
    quitPending_ = true;
  }
}

}  // namespace lumbrel::qt
