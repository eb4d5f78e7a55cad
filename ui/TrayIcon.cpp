/*
 * Holds a tray icon's picture, tooltip and active flag, and passes changes on to the shell
 * service, when there is one, only while the icon is active.
 */
#include "ui/TrayIcon.h"

#include "ui/Forms.h"
#include "ui/Services.h"

namespace lumbrel {

TTrayIcon::~TTrayIcon() {
  // An icon that is already inactive returns at once from here, so its removal is not reported a
  // second time.
  SetActive(false);
}

void TTrayIcon::SetActive(bool active) {
  if (active == active_) {
    return;
  }
  // Stored before the service is called, so that Active() already gives the new state there.
  active_ = active;
  if (Services().ShellUi == nullptr) {
    return;
  }
  if (active_) {
    Services().ShellUi->TrayIconChanged(*this);
  } else {
    Services().ShellUi->TrayIconRemoved(*this);
  }
}

void TTrayIcon::SetIcon(const std::string& icon) {
  icon_ = icon;
  Changed();
}

void TTrayIcon::SetToolTip(const std::string& toolTip) {
  toolTip_ = toolTip;
  Changed();
}

void TTrayIcon::Changed() {
  if (active_ && Services().ShellUi != nullptr) {
    Services().ShellUi->TrayIconChanged(*this);
  }
}

void TTrayIcon::UserClick() {
  FireGuarded(OnClick, this);
}

void TTrayIcon::UserRightClick(int screenX, int screenY) {
  FireGuarded(OnRightClick, this, TMouseButton::mbRight, TShiftState{0}, screenX, screenY);
}

}  // namespace lumbrel
