#pragma once

#include "ui/Services.h"
#include "ui/qt/QtTrayIcons.h"

namespace lumbrel::qt {

// Pop-up menus and the notification-area icons.
class TQtShellUi : public TShellUiService {
 public:
  void PopupMenu(TPopupMenu& menu, int screenX, int screenY) override;
  // The menu's top left corner at the control's lower left corner, on the screen.
  void PopupMenuBelow(TPopupMenu& menu, TControl& control) override;
  bool NotificationAreaAvailable() override;
  void TrayIconChanged(TTrayIcon& icon) override { trayIcons_.Changed(icon); }
  void TrayIconRemoved(TTrayIcon& icon) override { trayIcons_.Removed(icon); }

 private:
  TQtTrayIcons trayIcons_;
};

}  // namespace lumbrel::qt
