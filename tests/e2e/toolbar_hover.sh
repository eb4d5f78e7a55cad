#!/usr/bin/env bash
# A toolbar button looks as it does at rest once the menu it opened, or the dialog chosen from
# that menu, has closed with the pointer elsewhere: no hover look is left behind.
# shellcheck source=tests/e2e/harness.sh
source "$(dirname "$0")/harness.sh"
e2e_begin toolbar_hover

e2e_start
e2e_wait_window "$ADDRESS"
window=$(e2e_find_window "$ADDRESS")
e2e_geometry "$window"
away_x=$((X + 80)) away_y=$((Y + 300))  # over the name list
xdotool mousemove "$away_x" "$away_y"
sleep 0.5
e2e_crop "$window" 455 0 60 49 "$E2E_OUT/options-at-rest.png"

# The menu opened from the button, closed with the pointer over the list.
# shellcheck disable=SC2086
e2e_click "$window" $AT_OPTIONS
xdotool mousemove "$away_x" "$away_y"
sleep 0.3
xdotool key Escape
sleep 0.5
e2e_crop "$window" 455 0 60 49 "$E2E_OUT/options-after-menu.png"
e2e_same_picture "$E2E_OUT/options-at-rest.png" "$E2E_OUT/options-after-menu.png" ||
  e2e_fail "Options looks hovered after its menu closed"

# A dialog chosen from the menu, closed with the pointer over the list.
e2e_options_entry 3
e2e_wait_window "Setup & Options"
xdotool mousemove "$away_x" "$away_y"
sleep 0.3
xdotool key Escape
e2e_wait_no_window "Setup & Options"
sleep 0.5
e2e_crop "$window" 455 0 60 49 "$E2E_OUT/options-after-dialog.png"
e2e_shot after-dialog
e2e_same_picture "$E2E_OUT/options-at-rest.png" "$E2E_OUT/options-after-dialog.png" ||
  e2e_fail "Options looks hovered after the dialog closed"
e2e_quit
e2e_pass
