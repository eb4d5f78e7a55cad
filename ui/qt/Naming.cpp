#include "ui/qt/Naming.h"

#include <climits>
#include <cstdlib>
#include <typeinfo>

#include "ui/Forms.h"
#include "ui/StdCtrls.h"
#include "ui/qt/Appearance.h"
#include "ui/qt/ModelText.h"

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

bool IsButton(const TControl& control) {
  return dynamic_cast<const TButton*>(&control) != nullptr ||
         dynamic_cast<const TSpeedButton*>(&control) != nullptr ||
         dynamic_cast<const TExplorerButton*>(&control) != nullptr;
}

bool IsField(const TControl& control) {
  return dynamic_cast<const TCustomEdit*>(&control) != nullptr ||
         dynamic_cast<const TListBox*>(&control) != nullptr ||
         dynamic_cast<const TComboBox*>(&control) != nullptr;
}

// Whether another page of sheet's tab control has a label with this caption.
bool CaptionOnOtherPage(const TTabSheet& sheet, const std::string& caption) {
  const TPageControl& pages = sheet.PageControl();
  for (int i = 0; i < pages.PageCount(); ++i) {
    if (pages.Page(i) == &sheet) {
      continue;
    }
    for (const TControl* child : pages.Page(i)->Controls()) {
      if (dynamic_cast<const TLabel*>(child) != nullptr && child->Caption() == caption) {
        return true;
      }
    }
  }
  return false;
}

// "Address" on the "Home" page becomes "Home address" when the "Business" page has an
// "Address" too; a caption in capitals ("FAX") keeps them.
QString NameOnPage(const TControl& control, const TLabel& label) {
  QString name = PlainCaption(label.Caption());
  auto* sheet = dynamic_cast<const TTabSheet*>(control.Parent());
  if (sheet == nullptr || sheet->Caption().empty() ||
      !CaptionOnOtherPage(*sheet, label.Caption())) {
    return name;
  }
  if (name != name.toUpper()) {
    name = name.toLower();
  }
  return PlainCaption(sheet->Caption()) + ' ' + name;
}

}  // namespace

QString AccessibleNameOf(const TControl& control) {
  if (!control.Caption().empty()) {
    return dynamic_cast<const TForm*>(&control) != nullptr ? FromModel(control.Caption())
                                                           : PlainCaption(control.Caption());
  }
  // A button says what it does; a field is named by its label.
  if (IsButton(control) && !control.Hint().empty()) {
    return ShortHint(control.Hint());
  }
  if (IsField(control)) {
    const TForm* form = control.OwningForm();
    const TLabel* label = form != nullptr ? LabelFocusing(*form, control) : nullptr;
    if (label == nullptr) {
      label = NearestLabel(control);
    }
    if (label != nullptr) {
      return NameOnPage(control, *label);
    }
    int line = 1;
    const TControl* first = &control;
    while (const TControl* above = FieldAbove(*first)) {
      first = above;
      ++line;
    }
    if (first != &control) {
      return QStringLiteral("%1, line %2").arg(AccessibleNameOf(*first)).arg(line);
    }
  }
  if (!control.Hint().empty()) {
    return ShortHint(control.Hint());
  }
  // A field alone on its page is named after the page ("Notes").
  if (auto* sheet = dynamic_cast<const TTabSheet*>(control.Parent());
      sheet != nullptr && IsField(control) && sheet->Controls().size() == 1) {
    return PlainCaption(sheet->Caption());
  }
  // Better no name than an internal one: a reader then announces the kind of control.
  return {};
}

}  // namespace lumbrel::qt
