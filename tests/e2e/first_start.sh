#!/usr/bin/env bash
# A first start with no settings: the hive gets its defaults, book 1 is created empty in the
# data folder (~/.local/share/lumbrel/), and both the address window and the icon appear;
# "Close" ends the program in this very first run.
# shellcheck source=tests/e2e/harness.sh
source "$(dirname "$0")/harness.sh"
e2e_begin first_start

[ ! -e "$LUMBREL_REGISTRY" ] || e2e_fail "the hive exists before the first start"
e2e_start
e2e_wait_window "Lumbrel for Windows 95"
e2e_tray_icon >/dev/null || e2e_fail "no icon in the tray"
sleep 1
e2e_shot first-start

e2e_expect_hive StartMinimised dword:00000000
e2e_expect_hive HideCombo dword:00000000
e2e_expect_hive TerminateOnClose dword:00000001
[ -f "$E2E_BOOK1" ] || e2e_fail "book 1 was not created in the data folder"
size=$(stat -c %s "$E2E_BOOK1")
[ "$size" = 21 ] || e2e_fail "book 1 holds $size bytes, expected the 21 of an empty book"

e2e_click_close
e2e_wait_clean_exit
e2e_pass
