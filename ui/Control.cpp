/*
 * Keeps the state of controls and carries changes in two directions. Property setters store a
 * value and report it to the attached view through Changed, while mouse input passes AcceptsInput
 * before its handlers run under Application().Guard. SetParent keeps the parent pointer and the
 * parent's child list in step, and the owning form and real visibility are found by walking up
 * those parents. Keys pass through RouteKey, which lets the form preview them before the control.
 */
#include "ui/Control.h"

#include <algorithm>

#include "ui/Forms.h"

namespace lumbrel {

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
  // Leaves the parent's child list first, so the parent keeps no pointer to a dead control.
  SetParent(nullptr);
  if (TControlView* view = view_) {
    // Cleared before the call, so a change made during it finds no view to notify.
    view_ = nullptr;
    view->ControlDestroyed();
  }
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) {
    return;
  }
  if (parent_ != nullptr) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (parent_ != nullptr) {
    parent_->children_.push_back(this);
  }
}

// The walk starts at the control itself, so a form answers with itself; a control whose parents
// include no form gets nullptr.
TForm* TControl::OwningForm() const {
  const TControl* control = this;
  while (control != nullptr) {
    if (auto* form = dynamic_cast<const TForm*>(control)) {
      return const_cast<TForm*>(form);
    }
    control = control->parent_;
  }
  return nullptr;
}

void TControl::SetBounds(int left, int top, int width, int height) {
  if (left == left_ && top == top_ && width == width_ && height == height_) {
    return;
  }
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Changed(TProperty::kBounds);
}

void TControl::SetVisible(bool visible) {
  if (visible != visible_) {
    visible_ = visible;
    Changed(TProperty::kVisible);
  }
}

// One hidden ancestor is enough for false. Forms start hidden, so AcceptsInput refuses input to
// their controls until the form is shown.
bool TControl::Showing() const {
  for (const TControl* control = this; control != nullptr; control = control->parent_) {
    if (!control->visible_) {
      return false;
    }
  }
  return true;
}

void TControl::SetEnabled(bool enabled) {
  if (enabled != enabled_) {
    enabled_ = enabled;
    Changed(TProperty::kEnabled);
  }
}

void TControl::SetCaption(const std::string& caption) {
  if (caption != caption_) {
    caption_ = caption;
    Changed(TProperty::kCaption);
  }
}

void TControl::SetHint(const std::string& hint) {
  if (hint != hint_) {
    hint_ = hint;
    Changed(TProperty::kHint);
  }
}

void TControl::SetShortCutText(const std::string& text) {
  if (text != shortCut_) {
    shortCut_ = text;
    // The shortcut is displayed after the hint, so the view refreshes both under the one property.
    Changed(TProperty::kHint);
  }
}

void TControl::SetShowHint(bool show) {
  if (show != showHint_) {
    showHint_ = show;
    Changed(TProperty::kHint);
  }
}

void TControl::SetFont(const TFont& font) {
  font_ = font;
  // TFont has no comparison, so the view is told even when the font is the same.
  Changed(TProperty::kFont);
}

void TControl::SetColor(TColor color) {
  if (color != color_) {
    color_ = color;
    Changed(TProperty::kColor);
  }
}

void TControl::UserClick() {
  if (AcceptsInput()) {
    // Click is virtual, so the guard wraps the whole call and also covers what an override does.
    Application().Guard([this] { Click(); });
  }
}

void TControl::UserDblClick() {
  if (AcceptsInput()) {
    FireGuarded(OnDblClick, this);
  }
}

void TControl::UserMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (AcceptsInput()) {
    FireGuarded(OnMouseDown, this, button, shift, x, y);
  }
}

void TControl::UserMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (AcceptsInput()) {
    FireGuarded(OnMouseUp, this, button, shift, x, y);
  }
}

void TControl::Click() {
  Fire(OnClick, this);
}

void TControl::Changed(TProperty property) {
  if (view_ != nullptr) {
    view_->PropertyChanged(property);
  }
}

TWinControl::~TWinControl() {
  // Loops over a copy because SetParent erases from children_. The children are only detached
  // here, not deleted.
  for (TControl* child : std::vector<TControl*>(children_)) {
    child->SetParent(nullptr);
  }
  // The parent link still stands, since ~TControl cuts it later, so the form can be found and its
  // pointer to this control cleared.
  if (TForm* form = OwningForm(); form != nullptr && form->ActiveControl() == this) {
    form->activeControl_ = nullptr;
  }
}

void TWinControl::SetFocus() {
  if (TForm* form = OwningForm(); form != nullptr && form != this) {
    form->SetActiveControl(this);
  }
}

bool TWinControl::Focused() const {
  TForm* form = OwningForm();
  return form != nullptr && form->ActiveControl() == this;
}

void TWinControl::UserFocus() {
  if (TForm* form = OwningForm(); form != nullptr && form != this) {
    // Set directly, without SetActiveControl, because the focus has already moved on the widget
    // side and the view needs no notice.
    form->activeControl_ = this;
  }
}

namespace {

// Runs the form's handler first when it previews keys, then the control's, until one takes the
// key by clearing it (a key code set to 0, a text emptied).
template <typename Event, typename Key, typename... Rest>
bool RouteKey(TWinControl& control, Event TWinControl::*event, Key& key, Rest&... rest) {
  // Key{} is 0 for a key code and an empty string for text, so one test serves both kinds of
  // event.
  auto taken = [&key] { return key == Key{}; };
  TForm* form = control.OwningForm();
  // When the form itself has the focus it is skipped here, or its handler would run twice for one
  // key.
  if (form != nullptr && form != &control && form->KeyPreview()) {
    FireGuarded(form->*event, form, key, rest...);
    if (taken()) {
      return false;  // the form took the key
    }
  }
  FireGuarded(control.*event, &control, key, rest...);
  return !taken();
}

// UTF-8 text without control characters (C0, DEL or C1).
bool Printable(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // UTF-8 writes U+0080 to U+009F as C2 followed by 80 to 9F: C2 85 is refused, while C2 A0
    // passes.
    const bool c1 =
        byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0;
    if (byte < 0x20 || byte == 0x7F || c1) {
      return false;
    }
  }
  return !text.empty();
}

}  // namespace

bool TWinControl::UserKeyDown(std::uint16_t key, TShiftState shift) {
  return RouteKey(*this, &TWinControl::OnKeyDown, key, shift);
}

bool TWinControl::UserKeyUp(std::uint16_t key, TShiftState shift) {
  return RouteKey(*this, &TWinControl::OnKeyUp, key, shift);
}

bool TWinControl::UserKeyPress(const std::string& text) {
  if (!Printable(text)) {
    // True means no handler took it, so the widget may still act on the key.
    return true;
  }
  // Handlers take the text by emptying it, so they get a copy.
  std::string typed = text;
  return RouteKey(*this, &TWinControl::OnKeyPress, typed);
}

}  // namespace lumbrel
