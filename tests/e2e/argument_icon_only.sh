#!/usr/bin/env bash
# Started with an argument, only the icon appears; a click on the icon shows the address
# window, and a second click leaves it shown.
# shellcheck source=tests/e2e/harness.sh
source "$(dirname "$0")/harness.sh"
e2e_begin argument_icon_only

e2e_start minimised
sleep 2
e2e_shot icon-only
! e2e_find_window "Lumbrel for Windows 95" >/dev/null ||
  e2e_fail "the address window is shown after a start with an argument"

e2e_click_tray_icon
e2e_wait_window "Lumbrel for Windows 95"
sleep 0.5
e2e_shot after-icon-click
e2e_click_tray_icon
sleep 0.5
e2e_find_window "Lumbrel for Windows 95" >/dev/null || e2e_fail "a second click hid the window"
e2e_running || e2e_fail "the program ended"
e2e_pass
