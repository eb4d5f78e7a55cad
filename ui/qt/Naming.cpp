#include "ui/qt/Naming.h"

#include <climits>
#include <cstdlib>
#include <typeinfo>

#include "ui/Forms.h"
#include "ui/StdCtrls.h"
#include "ui/qt/AnsiText.h"
#include "ui/qt/Appearance.h"

namespace lumbrel::qt {
namespace {

constexpr int kLabelHeight = 13;  // an auto-sized label's height in the default font

const TLabel* LabelFocusing(const TWinControl& container, const TControl& control) {
  for (const TControl* child : container.Controls()) {
    if (auto* label = dynamic_cast<const TLabel*>(child)) {
      if (label->FocusControl() == &control) {
        return label;
      }
    } else if (auto* inner = dynamic_cast<const TWinControl*>(child)) {
      if (const TLabel* found = LabelFocusing(*inner, control)) {
        return found;
      }
    }
  }
  return nullptr;
}

// How far label stands from control when it sits just above it or just left of it on the
// same row; INT_MAX when it does neither.
int LabelDistance(const TLabel& label, const TControl& control) {
  int height = label.Height() > 0 ? label.Height() : kLabelHeight;
  int above = control.Top() - (label.Top() + height);
  if (above >= -4 && above <= 8 && label.Left() >= control.Left() - 8 &&
      label.Left() < control.Left() + control.Width()) {
    return above + 4;
  }
  int rowOffset = std::abs((label.Top() + height / 2) - (control.Top() + control.Height() / 2));
  int left = control.Left() - label.Left();
  if (rowOffset <= 8 && left > 0 && left <= 120) {
    return 100 + left;
  }
  return INT_MAX;
}

const TLabel* NearestLabel(const TControl& control) {
  if (control.Parent() == nullptr) {
    return nullptr;
  }
  const TLabel* nearest = nullptr;
  int best = INT_MAX;
  for (const TControl* sibling : control.Parent()->Controls()) {
    if (auto* label = dynamic_cast<const TLabel*>(sibling)) {
      int distance = LabelDistance(*label, control);
      if (distance < best && !label->Caption().empty()) {
        best = distance;
        nearest = label;
      }
    }
  }
  return nearest;
}

// A control of the same kind just above control, in the same column: the field that control
// continues (the lines of an address under one label).
const TControl* FieldAbove(const TControl& control) {
  if (control.Parent() == nullptr) {
    return nullptr;
  }
  for (const TControl* sibling : control.Parent()->Controls()) {
    int gap = control.Top() - (sibling->Top() + sibling->Height());
    if (sibling != &control && typeid(*sibling) == typeid(control) &&
        std::abs(sibling->Left() - control.Left()) <= 2 && gap >= -2 && gap <= 4) {
      return sibling;
    }
  }
  return nullptr;
}

}  // namespace

QString AccessibleNameOf(const TControl& control) {
  if (!control.Caption().empty()) {
    return dynamic_cast<const TForm*>(&control) != nullptr ? FromAnsi(control.Caption())
                                                           : PlainCaption(control.Caption());
  }
  if (dynamic_cast<const TLabel*>(&control) == nullptr) {
    const TForm* form = control.OwningForm();
    const TLabel* label = form != nullptr ? LabelFocusing(*form, control) : nullptr;
    if (label == nullptr) {
      label = NearestLabel(control);
    }
    if (label != nullptr) {
      return PlainCaption(label->Caption());
    }
    if (const TControl* above = FieldAbove(control)) {
      return AccessibleNameOf(*above);
    }
  }
  if (!control.Hint().empty()) {
    return ShortHint(control.Hint());
  }
  return QString::fromStdString(control.Name());
}

}  // namespace lumbrel::qt
