#!/usr/bin/env bash
# SIGTERM and SIGINT end the program as "Quit Address" does, also with a message box open, and
# so does a lost display: the book is written whole and no working file is left behind.
# shellcheck source=tests/e2e/harness.sh
source "$(dirname "$0")/harness.sh"
e2e_begin ends_on_sigterm
: "${E2E_LUMBREL_BOOK:?}"

for signal in TERM INT; do
  e2e_write_book "$E2E_BOOK1" "Dora Dunn=555-0104"
  e2e_start
  e2e_wait_window "$ADDRESS"
  kill -s "$signal" "$E2E_PID"
  e2e_wait_clean_exit "SIG$signal"
  dump=$(e2e_dump_book "$E2E_BOOK1")
  [ "$dump" = "Dora Dunn=555-0104" ] || e2e_fail "SIG$signal: the book holds '$dump'"
  left=$(find "$TMPDIR" -maxdepth 1 \( -name 'RIR*' -o -name 'DUD*' \) | wc -l)
  [ "$left" = 0 ] || e2e_fail "SIG$signal: $left working files left in $TMPDIR"
done

# SIGTERM within two seconds, with the status and the book of a Quit, whatever stands open.
ends_on_sigterm_within_two_seconds() {
  local what=$1 n
  e2e_shot "$what"
  kill -s TERM "$E2E_PID"
  for ((n = 0; n < 20; n++)); do
    e2e_running || break
    sleep 0.1
  done
  ! e2e_running || e2e_fail "SIGTERM with $what open: still running after two seconds"
  e2e_wait_clean_exit "SIGTERM with $what open"
  [ "$(e2e_dump_book "$E2E_BOOK1")" = "Dora Dunn=555-0104" ] ||
    e2e_fail "SIGTERM with $what open: the book holds '$(e2e_dump_book "$E2E_BOOK1")'"
}

# Settings that cannot be read are reported in a message box while the windows are made.
printf 'no hive at all\n' >"$LUMBREL_REGISTRY"
e2e_start
e2e_wait_window "Lumbrel"
ends_on_sigterm_within_two_seconds "a message box"
rm -f "$LUMBREL_REGISTRY"

e2e_start
e2e_wait_window "$ADDRESS"
e2e_options_entry 3
e2e_wait_window "Setup & Options"
ends_on_sigterm_within_two_seconds "a modal dialog"

e2e_start
e2e_wait_window "$ADDRESS"
e2e_click_tray_icon 3
e2e_wait "the icon's menu" "[ \$(e2e_window_count) -gt 1 ]"
ends_on_sigterm_within_two_seconds "the icon's menu"

# A lost display ends it too, the books closed: no working file stays behind. (Last: the
# display goes with it.)
e2e_start
e2e_wait_window "$ADDRESS"
kill "${e2e_pids[0]}"  # the virtual display
e2e_wait "the program to end with its display" "! e2e_running"
[ "$(e2e_dump_book "$E2E_BOOK1")" = "Dora Dunn=555-0104" ] ||
  e2e_fail "a lost display: the book holds '$(e2e_dump_book "$E2E_BOOK1")'"
left=$(find "$TMPDIR" -maxdepth 1 \( -name 'RIR*' -o -name 'DUD*' \) | wc -l)
[ "$left" = 0 ] || e2e_fail "a lost display: $left working files left in $TMPDIR"
e2e_pass
