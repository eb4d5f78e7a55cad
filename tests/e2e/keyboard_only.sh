#!/usr/bin/env bash
# A keyboard-only user stores a new person: Ctrl+N, a name typed, Tab to the home telephone,
# a number typed, Ctrl+S; lumbrel-book then finds the person in book 1. Escape closes the
# window as its close box does; Alt+O opens the Options menu, F1 the help, and Escape closes
# each.
# shellcheck source=tests/e2e/harness.sh
source "$(dirname "$0")/harness.sh"
e2e_begin keyboard_only
: "${E2E_LUMBREL_BOOK:?}"

e2e_start
e2e_wait_window "$ADDRESS"
window=$(e2e_find_window "$ADDRESS")
accept_enabled() { e2e_find_colour "$window" 120 2 56 30 green; }

xdotool key ctrl+n  # the title field has the keyboard
sleep 0.3
xdotool key Tab
xdotool type --delay 50 "Dora Dean"
# Tab: the address lines, then the telephone.
for _ in 1 2 3 4 5 6; do
  xdotool key Tab
  sleep 0.05
done
xdotool type --delay 50 "555 0104"
e2e_wait "Accept to be enabled" "accept_enabled"
e2e_shot typed
xdotool key ctrl+s
e2e_wait "Accept to be disabled" "! accept_enabled"
e2e_wait "the new name's row to be selected" '[ "$(e2e_selected_row)" = 0 ]'
e2e_shot accepted
xdotool key Escape
e2e_wait_no_window "$ADDRESS"
e2e_running || e2e_fail "Escape ended the program"

# Shown again: Alt+O opens the Options menu and F1 the help, and Escape closes each.
e2e_click_tray_icon
e2e_wait_window "$ADDRESS"
windows=$(e2e_window_count)
xdotool key alt+o
e2e_wait "the Options menu" '[ "$(e2e_window_count)" -gt "$windows" ]'
e2e_shot options-menu
xdotool key Escape
e2e_wait "the menu to close" '[ "$(e2e_window_count)" = "$windows" ]'
xdotool key F1
e2e_wait_window "Lumbrel Help"
e2e_shot help
xdotool key Escape
e2e_wait_no_window "Lumbrel Help"
e2e_quit

record=$("$E2E_LUMBREL_BOOK" show "$E2E_BOOK1" "Dora Dean" | sed 's/:  */: /')
[ "$record" = $'Name: Dora Dean\nHomePhone: 555 0104' ] || e2e_fail "book 1 holds:
$record"
e2e_pass
