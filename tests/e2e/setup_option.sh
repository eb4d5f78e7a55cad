#!/usr/bin/env bash
# An option changed in "Setup & Options" reaches the hive: clicking "Start Up Minimised on
# Notification Area." and "Save Changes" stores it as a boolean, and the next start shows
# only the icon.
# shellcheck source=tests/e2e/harness.sh
source "$(dirname "$0")/harness.sh"
e2e_begin setup_option

e2e_start
e2e_wait_window "$ADDRESS"
e2e_options_entry 3
e2e_wait_window "Setup & Options"
setup=$(e2e_find_window "Setup & Options")
sleep 0.5
e2e_shot setup-opened
# The first box, on the tab page below the 50-pixel button strip and the tab.
e2e_click "$setup" 120 $((50 + SETUP_TAB_TOP + 48))
e2e_click "$setup" 41 25  # Save Changes
# Each value is written in turn: wait for the last before reading them.
e2e_wait "the options to be saved" '[ "$(e2e_hive_value UseWeb)" = dword:00000001 ]'
e2e_shot setup-saved
e2e_expect_hive StartMinimised dword:ffffffff
e2e_expect_hive UseEMail dword:00000001
e2e_click "$setup" 485 25  # Close
e2e_wait_no_window "Setup & Options"
e2e_quit

e2e_start
sleep 2
! e2e_find_window "$ADDRESS" >/dev/null || e2e_fail "the address window shows at start"
e2e_shot icon-only
e2e_pass
