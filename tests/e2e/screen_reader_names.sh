#!/usr/bin/env bash
# A screen reader reads the address window and the Setup & Options dialog over AT-SPI: every
# control has a human name, none an internal one, and no two share a name unless they are the
# same button on two pages. Runs on a session bus of its own, which ends with the test.
if [ -z "${E2E_SESSION_BUS:-}" ]; then
  E2E_SESSION_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
# shellcheck source=tests/e2e/harness.sh
source "$(dirname "$0")/harness.sh"
e2e_begin screen_reader_names
names="$(dirname "$0")/accessible_names.py"

# The registry must be up before the program starts, or the program is not announced.
/usr/bin/python3 "$names" ready || e2e_fail "the accessibility registry does not answer"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
e2e_start
e2e_wait_window "$ADDRESS"
sleep 1
/usr/bin/python3 "$names" check "$ADDRESS" "$E2E_OUT/address-window.tsv" ||
  e2e_fail "the address window's names (all in address-window.tsv)"
grep -qxF $'push button\tHang up\tHome' "$E2E_OUT/address-window.tsv" ||
  e2e_fail "the home hang-up button is not called \"Hang up\""
grep -qxF $'text\tHome address, line 2\tHome' "$E2E_OUT/address-window.tsv" ||
  e2e_fail "the second home address line is not called \"Home address, line 2\""
grep -qxF $'list\tNames\t' "$E2E_OUT/address-window.tsv" ||
  e2e_fail "the name list is not called \"Names\""

e2e_options_entry 3
e2e_wait_window "Setup & Options"
sleep 1
/usr/bin/python3 "$names" check "Setup & Options" "$E2E_OUT/setup.tsv" ||
  e2e_fail "the Setup & Options dialog's names (all in setup.tsv)"
grep -qxF $'combo box\tModem device\tTelephone' "$E2E_OUT/setup.tsv" ||
  e2e_fail "the modem device box is not called \"Modem device\""
e2e_shot setup
xdotool key ctrl+Tab  # the "Telephone" tab
sleep 0.5
e2e_shot setup-telephone
xdotool key Escape
e2e_wait_no_window "Setup & Options"
e2e_quit
e2e_pass
