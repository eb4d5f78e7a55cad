#!/usr/bin/env bash
# One program per desktop: a second start hands over to the running program, which shows its
# address window (asked with an argument, it does nothing), and ends at once with status 0,
# also where the runtime folder lies too deep for a socket's address. A program that was killed
# leaves nothing that stops the next start.
# shellcheck source=tests/e2e/harness.sh
source "$(dirname "$0")/harness.sh"
e2e_begin single_instance
: "${E2E_LUMBREL_BOOK:?}"

# The programs started from this test's own copy, running or not.
copies() { pgrep -c -f "^$E2E_PROGRAM_DIR/lumbrel( |\$)" || true; }

second_start() {
  local status=0
  timeout 10 "$E2E_PROGRAM_DIR/lumbrel" "$@" >>"$E2E_WORK/second.log" 2>&1 || status=$?
  [ "$status" = 0 ] || e2e_fail "a second start ($*) ended with status $status"
}

e2e_write_book "$E2E_BOOK1" "Dora Dunn=555-0104"
# Runtime folders: too deep for a socket's address; where the socket's path is 107 bytes, the
# longest an address holds with its closing zero byte (when the test's own folder is short
# enough to make one); the test's own.
short_runtime=$XDG_RUNTIME_DIR
runtimes=("$XDG_RUNTIME_DIR/$(printf 'deep%.0s' {1..30})")
socket_name=lumbrel-0123456789abcdef.socket
pad=$((107 - ${#socket_name} - 2 - ${#XDG_RUNTIME_DIR}))
((pad < 1)) || runtimes+=("$XDG_RUNTIME_DIR/$(printf 'e%.0s' $(seq "$pad"))")
mkdir -m 700 "${runtimes[@]}"
runtimes+=("$short_runtime")
for XDG_RUNTIME_DIR in "${runtimes[@]}"; do
  e2e_start minimised
  sleep 1

  second_start minimised
  sleep 1
  ! e2e_find_window "$ADDRESS" >/dev/null ||
    e2e_fail "a second start with an argument showed the window"

  second_start
  e2e_wait_window "$ADDRESS"
  e2e_shot handed-over
  e2e_running || e2e_fail "the first program ended"
  [ "$(copies)" = 1 ] || e2e_fail "$(copies) programs run on the desktop"
  [ "$XDG_RUNTIME_DIR" = "$short_runtime" ] || e2e_quit
done

# Killed, the program leaves its socket behind; the next start takes the desktop all the same.
kill -9 "$E2E_PID"
e2e_wait "the killed program to go" "! e2e_running"
ls "$XDG_RUNTIME_DIR"/lumbrel-*.socket >/dev/null || e2e_fail "no socket was left to be stale"
e2e_start
e2e_wait_window "$ADDRESS"
second_start minimised
[ "$(copies)" = 1 ] || e2e_fail "$(copies) programs run after the restart"
e2e_quit
e2e_pass
