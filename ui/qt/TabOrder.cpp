/*
 * Flattens a form's control tree into the order the Tab key follows and links the matching widgets
 * pair by pair in Qt.
 */
#include "ui/qt/TabOrder.h"

#include <QWidget>
#include <algorithm>
#include <climits>

#include "ui/qt/ControlView.h"

namespace lumbrel::qt {
namespace {

void Collect(const TWinControl& container, std::vector<TWinControl*>& chain) {
  std::vector<TWinControl*> children;
  for (TControl* child : container.Controls()) {
    if (auto* control = dynamic_cast<TWinControl*>(child)) {
      children.push_back(control);
    }
  }
  // A negative order sorts last, and the stable sort keeps equal ones as they stood: 2, -1, 0
  // becomes 0, 2, -1.
  auto order = [](const TWinControl* c) { return c->TabOrder() < 0 ? INT_MAX : c->TabOrder(); };
  std::stable_sort(children.begin(), children.end(),
                   [&](const TWinControl* a, const TWinControl* b) { return order(a) < order(b); });
  for (TWinControl* child : children) {
    if (child->TabStop()) {
      chain.push_back(child);
    }
    // Outside the TabStop test, since a container that is no stop itself can still hold some.
    Collect(*child, chain);
  }
}

}  // namespace

std::vector<TWinControl*> TabChain(const TWinControl& container) {
  std::vector<TWinControl*> chain;
  Collect(container, chain);
  return chain;
}

void ApplyTabOrder(const TForm& form) {
  QWidget* previous = nullptr;
  for (TWinControl* control : TabChain(form)) {
    QWidget* widget = TWidgetView::WidgetOf(*control);
    if (widget == nullptr) {
      // previous stays put, so the widgets on either side of the gap are linked.
      continue;
    }
    if (previous != nullptr) {
      QWidget::setTabOrder(previous, widget);
    }
    previous = widget;
  }
}

}  // namespace lumbrel::qt
