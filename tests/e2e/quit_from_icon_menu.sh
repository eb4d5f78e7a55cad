#!/usr/bin/env bash
# The icon's menu offers its four entries; "Quit Address" ends the program without a
# question, and the book is still there afterwards.
# shellcheck source=tests/e2e/harness.sh
source "$(dirname "$0")/harness.sh"
e2e_begin quit_from_icon_menu

e2e_start
e2e_wait_window "Lumbrel for Windows 95"
e2e_click_tray_icon 3
sleep 0.5
e2e_shot icon-menu
# The last entry of the menu is "Quit Address".
xdotool key Up
sleep 0.2
xdotool key Return
e2e_wait_clean_exit
[ -f "$E2E_BOOK1" ] || e2e_fail "book 1 is gone"
e2e_shot after-quit
e2e_pass
