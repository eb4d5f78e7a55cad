#!/usr/bin/env bash
# A screen reader reads the address window and its dialogs over AT-SPI: every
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

# The window passes the check, and has each control given as "role<Tab>name<Tab>page"; its
# controls are listed in NAME.tsv.
check_window() {
  local title=$1 listing="$E2E_OUT/$2.tsv" want
  shift 2
  /usr/bin/python3 "$names" check "$title" "$listing" ||
    e2e_fail "the names in \"$title\" (all in $(basename "$listing"))"
  for want in "$@"; do
    grep -qxF "$want" "$listing" || e2e_fail "\"$title\" has no control: $want"
  done
}

e2e_start
e2e_wait_window "$ADDRESS"
sleep 1
check_window "$ADDRESS" address-window $'push button\tHang up\tHome' \
  $'text\tHome address, line 2\tHome' $'list\tNames\t'

e2e_options_entry 3
e2e_wait_window "Setup & Options"
sleep 1
check_window "Setup & Options" setup $'combo box\tModem device\tTelephone'
e2e_shot setup
xdotool key ctrl+Tab  # the "Telephone" tab
sleep 0.5
e2e_shot setup-telephone
xdotool key Escape
e2e_wait_no_window "Setup & Options"

# The new-book and rename dialogs; Escape closes each (Reject, Cancel).
e2e_options_entry 1
e2e_wait_window "Create a New Address Book"
sleep 1
check_window "Create a New Address Book" new-book $'text\tAddress Book Name\t' \
  $'push button\tReject\t'
xdotool key Escape
e2e_wait_no_window "Create a New Address Book"
e2e_options_entry 2
e2e_wait_window "Rename"
sleep 1
check_window "Rename" rename $'text\tRename To:\t' $'push button\tCancel\t'
xdotool key Escape
e2e_wait_no_window "Rename"

# About, from the toolbar's Help menu; Escape closes it too.
# shellcheck disable=SC2086
e2e_click "$(e2e_find_window "$ADDRESS")" 544 25
xdotool key Down Return
e2e_wait_window "About Lumbrel"
sleep 1
check_window "About Lumbrel" about $'push button\tClose\t'
xdotool key Escape
e2e_wait_no_window "About Lumbrel"
e2e_quit
e2e_pass
