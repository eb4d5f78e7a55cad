#!/usr/bin/env bash
# The desktop's session manager: the program joins the session, stays through a checkpoint and
# through the question before a logout, and ends at the session's end as "Quit Address" does,
# the book written whole and no working file left behind. The manager is not to start it again
# at the next login: the program's own autostart setting does that.
# shellcheck source=tests/e2e/harness.sh
source "$(dirname "$0")/harness.sh"
e2e_begin session_end
: "${E2E_SESSION_MANAGER:?}"

# The manager reads the test's requests from a pipe the test holds open, and logs its side.
mkfifo "$E2E_WORK/requests"
manager_log="$E2E_WORK/session.log"
"$E2E_SESSION_MANAGER" <"$E2E_WORK/requests" >"$manager_log" 2>&1 &
manager=$!
e2e_pids+=("$manager")
exec 7>"$E2E_WORK/requests"
e2e_wait "the session manager" "grep -q '^listening ' '$manager_log'"
SESSION_MANAGER=$(sed -n 's/^listening //p' "$manager_log")
export SESSION_MANAGER

manager_said() { grep -c "^$1\$" "$manager_log" || true; }
ask() {
  local before
  before=$(manager_said "save-yourself-done 1")
  echo "$1" >&7
  e2e_wait "the program's answer to '$1'" "[ \$(manager_said 'save-yourself-done 1') -gt $before ]"
}

e2e_write_book "$E2E_BOOK1" "Dora Dunn=555-0104"
e2e_start
e2e_wait_window "$ADDRESS"
e2e_wait "the program to join the session" "[ \$(manager_said registered) = 1 ]"

# A checkpoint only saves: the program goes on, its window open. Whether it starts with the
# desktop is its own setting, so the manager is told never to start it again itself.
ask checkpoint
sleep 0.5
e2e_running || e2e_fail "the program ended at a checkpoint of the session"
e2e_find_window "$ADDRESS" >/dev/null || e2e_fail "the address window went at a checkpoint"
hint=$(sed -n 's/^restart-hint //p' "$manager_log" | tail -n 1)
[ "$hint" = 3 ] || e2e_fail "the program asks the session manager for restart style '$hint', not never (3)"

# Before a logout the manager asks each program; the logout may still be cancelled.
ask logout
sleep 0.5
e2e_running || e2e_fail "the program ended when asked before a logout"

echo die >&7
e2e_wait_clean_exit "the session's end"
e2e_wait "the program to leave the session" "[ \$(manager_said closed) = 1 ]"
dump=$(e2e_dump_book "$E2E_BOOK1")
[ "$dump" = "Dora Dunn=555-0104" ] || e2e_fail "the book holds '$dump' after the session's end"
left=$(find "$TMPDIR" -maxdepth 1 \( -name 'RIR*' -o -name 'DUD*' \) | wc -l)
[ "$left" = 0 ] || e2e_fail "$left working files left in $TMPDIR after the session's end"

# The manager ends with its input and takes its socket with it.
exec 7>&-
wait "$manager" || e2e_fail "the session manager ended with status $?"
e2e_pass
