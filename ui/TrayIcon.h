#pragma once

#include <string>

#include "ui/Control.h"

namespace lumbrel {

// The notification-area icon. Active puts it there; destroying it removes it.
class TTrayIcon : public TComponent {
 public:
  explicit TTrayIcon(TComponent* owner) : TComponent(owner) {}
  ~TTrayIcon() override;

  bool Active() const { return active_; }
  void SetActive(bool active);
  // The icon picture's resource name.
  const std::string& Icon() const { return icon_; }
  void SetIcon(const std::string& icon);
  const std::string& ToolTip() const { return toolTip_; }
  void SetToolTip(const std::string& toolTip);

  // Left button released over the icon.
  TNotifyEvent OnClick;
  // Right button released over the icon, with the pointer's screen position.
  TMouseEvent OnRightClick;

  void UserClick();
  void UserRightClick(int screenX, int screenY);

 private:
  void Changed();
  bool active_ = false;
  std::string icon_;
  std::string toolTip_;
};

}  // namespace lumbrel
