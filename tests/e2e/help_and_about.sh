#!/usr/bin/env bash
# The icon's menu opens the About window, which "Close" closes, and the help at its first
# topic; the program goes on running.
# shellcheck source=tests/e2e/harness.sh
source "$(dirname "$0")/harness.sh"
e2e_begin help_and_about

e2e_start
e2e_wait_window "$ADDRESS"
e2e_click_tray_icon 3
sleep 0.3
xdotool key Down Return  # "About"
e2e_wait_window "About Lumbrel"
about=$(e2e_find_window "About Lumbrel")
sleep 0.5
e2e_shot about
e2e_geometry "$about"
[ "$W" = 477 ] && [ "$H" = 354 ] || e2e_fail "the About window is ${W}x$H, not 477x354"
e2e_click "$about" 417 309  # Close
e2e_wait_no_window "About Lumbrel"
e2e_running || e2e_fail "the program ended after the About window"

e2e_click_tray_icon 3
sleep 0.3
xdotool key Down Down Return  # "Help"
e2e_wait_window "Lumbrel Help"
sleep 0.5
e2e_shot help
e2e_quit
e2e_pass
