#pragma once

#include <string>
#include <vector>

#include "ui/Control.h"

namespace lumbrel {

// One entry of a menu. Caption "-" makes a separator; ShortCutText is only shown (the form
// handles the keys); an entry with sub-entries opens a submenu.
class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* owner) : TComponent(owner) {}
  ~TMenuItem() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  const std::string& ShortCutText() const { return shortCut_; }
  void SetShortCutText(const std::string& text) { shortCut_ = text; }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsSeparator() const { return caption_ == "-"; }

  const std::vector<TMenuItem*>& Items() const { return items_; }
  // Appends item as a sub-entry (item stays owned by its owner).
  void Add(TMenuItem* item) { items_.push_back(item); }

  TNotifyEvent OnClick;
  // A person chose the entry: OnClick, when enabled and visible.
  void UserClick();
  // Runs OnClick from code.
  void Click() { Fire(OnClick, this); }

  TControlView* View() const { return view_; }
  void SetView(TControlView* view) { view_ = view; }

 private:
  void Changed(TProperty property);
  std::string caption_;
  std::string shortCut_;
  bool visible_ = true;
  bool enabled_ = true;
  std::vector<TMenuItem*> items_;
  TControlView* view_ = nullptr;
};

class TPopupMenu : public TComponent {
 public:
  explicit TPopupMenu(TComponent* owner) : TComponent(owner) {}
  const std::vector<TMenuItem*>& Items() const { return items_; }
  void Add(TMenuItem* item) { items_.push_back(item); }
  // Shows the menu with its top left corner at the screen point x, y (the menu service).
  void Popup(int x, int y);

 private:
  std::vector<TMenuItem*> items_;
};

}  // namespace lumbrel
