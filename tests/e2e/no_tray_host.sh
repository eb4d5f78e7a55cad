#!/usr/bin/env bash
# On a desktop without a notification area the address window shows at start even with
# "Start Minimised", with a message that says why there is no icon; "Close" then ends Lumbrel.
# shellcheck source=tests/e2e/harness.sh
source "$(dirname "$0")/harness.sh"
E2E_NO_TRAY=1
e2e_begin no_tray_host

e2e_write_hive StartMinimised=dword:ffffffff TerminateOnClose=dword:00000000
e2e_start
e2e_wait_window "$ADDRESS"
e2e_wait_window "Lumbrel"
sleep 0.5
e2e_shot message
xdotool key Return
e2e_wait_no_window "Lumbrel"
e2e_click_close
e2e_wait_clean_exit
e2e_pass
