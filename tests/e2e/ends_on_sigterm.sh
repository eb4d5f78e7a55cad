#!/usr/bin/env bash
# SIGTERM and SIGINT end the program as "Quit Address" does: the book is written whole and
# no working file is left behind.
# shellcheck source=tests/e2e/harness.sh
source "$(dirname "$0")/harness.sh"
e2e_begin ends_on_sigterm
: "${E2E_LUMBREL_BOOK:?}"

for signal in TERM INT; do
  e2e_write_book "$E2E_BOOK1" "Dora Dunn=555-0104"
  e2e_start
  e2e_wait_window "$ADDRESS"
  kill -s "$signal" "$E2E_PID"
  e2e_wait_exit
  [ "$E2E_STATUS" = 0 ] || e2e_fail "SIG$signal: the program ended with status $E2E_STATUS"
  dump=$(e2e_dump_book "$E2E_BOOK1")
  [ "$dump" = "Dora Dunn=555-0104" ] || e2e_fail "SIG$signal: the book holds '$dump'"
  left=$(find "$TMPDIR" -maxdepth 1 \( -name 'RIR*' -o -name 'DUD*' \) | wc -l)
  [ "$left" = 0 ] || e2e_fail "SIG$signal: $left working files left in $TMPDIR"
done

# Settings that cannot be read are reported in a message box while the windows are made; a
# SIGTERM then ends the program all the same, within two seconds, with the book whole.
printf 'no hive at all\n' >"$LUMBREL_REGISTRY"
e2e_start
e2e_wait_window "Lumbrel"
e2e_shot message-box
kill -s TERM "$E2E_PID"
for ((n = 0; n < 20; n++)); do
  e2e_running || break
  sleep 0.1
done
! e2e_running || e2e_fail "SIGTERM with a message box open: still running after two seconds"
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "SIGTERM with a message box: status $E2E_STATUS"
[ "$(e2e_dump_book "$E2E_BOOK1")" = "Dora Dunn=555-0104" ] ||
  e2e_fail "SIGTERM with a message box: the book holds '$(e2e_dump_book "$E2E_BOOK1")'"
e2e_pass
