#!/usr/bin/env bash
# With "Close Program on closing address book." off, "Close" only hides the window; the icon
# stays and shows it again. With the option on (as after a first start), "Close" ends the
# program.
# shellcheck source=tests/e2e/harness.sh
source "$(dirname "$0")/harness.sh"
e2e_begin close_hides

e2e_write_hive TerminateOnClose=dword:00000000
e2e_start
e2e_wait_window "$ADDRESS"
e2e_click_close
e2e_wait_no_window "$ADDRESS"
e2e_running || e2e_fail "Close ended the program with the option off"
e2e_tray_icon >/dev/null || e2e_fail "the icon left"
e2e_shot hidden
e2e_click_tray_icon
e2e_wait_window "$ADDRESS"
e2e_quit

e2e_write_hive TerminateOnClose=dword:ffffffff
e2e_start
e2e_wait_window "$ADDRESS"
e2e_click_close
e2e_wait_clean_exit
e2e_pass
