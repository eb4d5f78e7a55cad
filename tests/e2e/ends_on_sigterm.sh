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
e2e_pass
