/*
 * Menu entries hold their caption and flags and report changes to their view, while a popup menu
 * leaves its display to the ShellUi service.
 */
#include "ui/Menus.h"

#include "ui/Forms.h"
#include "ui/Services.h"

namespace lumbrel {

TMenuItem::~TMenuItem() {
  if (TControlView* view = view_) {
    // Cleared first, so nothing done during the call can notify the view again.
    view_ = nullptr;
    view->ControlDestroyed();
  }
}

void TMenuItem::SetCaption(const std::string& caption) {
  if (caption != caption_) {
    caption_ = caption;
    Changed(TProperty::kCaption);
  }
}

void TMenuItem::SetVisible(bool visible) {
  if (visible != visible_) {
    visible_ = visible;
    Changed(TProperty::kVisible);
  }
}

void TMenuItem::SetEnabled(bool enabled) {
  if (enabled != enabled_) {
    enabled_ = enabled;
    Changed(TProperty::kEnabled);
  }
}

void TMenuItem::UserClick() {
  // Click() skips this test, so code can run a disabled or hidden entry.
  if (enabled_ && visible_ && !IsSeparator()) {
    FireGuarded(OnClick, this);
  }
}

void TMenuItem::Changed(TProperty property) {
  if (view_ != nullptr) {
    view_->PropertyChanged(property);
  }
}

void TPopupMenu::Popup(int x, int y) {
  if (Services().ShellUi != nullptr) {
    Services().ShellUi->PopupMenu(*this, x, y);
  }
}

}  // namespace lumbrel
