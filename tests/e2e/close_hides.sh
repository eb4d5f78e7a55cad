#!/usr/bin/env bash
# With "Close Program on closing address book." off, "Close" only hides the window; the icon
# stays and shows it again. With the option on (as after a first start), "Close" ends the
# program.
# shellcheck source=tests/e2e/harness.sh
source "$(dirname "$0")/harness.sh"
e2e_begin close_hides

printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Lumbrel]\n"TerminateOnClose"=dword:00000000\n\n' \
  >"$LUMBREL_REGISTRY"
e2e_start
e2e_wait_window "$ADDRESS"
window=$(e2e_find_window "$ADDRESS")
# shellcheck disable=SC2086
e2e_click "$window" $AT_CLOSE
e2e_wait_no_window "$ADDRESS"
e2e_running || e2e_fail "Close ended the program with the option off"
e2e_tray_icon >/dev/null || e2e_fail "the icon left"
e2e_shot hidden
e2e_click_tray_icon
e2e_wait_window "$ADDRESS"
e2e_quit

printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Lumbrel]\n"TerminateOnClose"=dword:ffffffff\n\n' \
  >"$LUMBREL_REGISTRY"
e2e_start
e2e_wait_window "$ADDRESS"
window=$(e2e_find_window "$ADDRESS")
# shellcheck disable=SC2086
e2e_click "$window" $AT_CLOSE
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "the program ended with status $E2E_STATUS"
e2e_pass
