#!/usr/bin/env bash
# On a desktop without a notification area the address window shows at start even with
# "Start Minimised", with a message that says why there is no icon; "Close" then ends Lumbrel.
# shellcheck source=tests/e2e/harness.sh
source "$(dirname "$0")/harness.sh"
E2E_NO_TRAY=1
e2e_begin no_tray_host

e2e_write_hive
printf '"StartMinimised"=dword:ffffffff\n"TerminateOnClose"=dword:00000000\n' >>"$LUMBREL_REGISTRY"
e2e_start
e2e_wait_window "$ADDRESS"
e2e_wait_window "Lumbrel"
sleep 0.5
e2e_shot message
xdotool key Return
e2e_wait_no_window "Lumbrel"
window=$(e2e_find_window "$ADDRESS")
# shellcheck disable=SC2086
e2e_click "$window" $AT_CLOSE
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "the program ended with status $E2E_STATUS"
e2e_pass
