#!/usr/bin/env bash
# The icon acts only on a release over it: a button pressed on the icon and released away
# from it shows neither the address window nor the menu; a click then still shows the window.
# shellcheck source=tests/e2e/harness.sh
source "$(dirname "$0")/harness.sh"
e2e_begin tray_release_away

e2e_start minimised
sleep 1
icon=$(e2e_tray_icon) || e2e_fail "no icon in the tray"
e2e_geometry "$icon"
shown_before=$(e2e_window_count)
for button in 1 3; do
  xdotool mousemove $((X + W / 2)) $((Y + H / 2))
  sleep 0.2
  xdotool mousedown "$button"
  sleep 0.2
  xdotool mousemove 400 400
  sleep 0.2
  xdotool mouseup "$button"
  sleep 1
  [ "$(e2e_window_count)" = "$shown_before" ] ||
    e2e_fail "button $button released away from the icon opened a window"
done
e2e_shot released-away
! e2e_find_window "$ADDRESS" >/dev/null || e2e_fail "the address window is shown"

e2e_click_tray_icon
e2e_wait_window "$ADDRESS"
e2e_shot clicked
e2e_pass
