#!/usr/bin/env bash
# An accepted person is in the book file at once: after kill -9 lumbrel-book finds them, and
# the next start removes the working files the killed program left. lumbrel-book adding to the
# open book meanwhile loses nothing: the window reads the book again before its next change,
# so both people are in the book and no "1." copy is written.
# shellcheck source=tests/e2e/harness.sh
source "$(dirname "$0")/harness.sh"
e2e_begin changes_on_disk_at_once
: "${E2E_LUMBREL_BOOK:?}"

e2e_write_book "$E2E_BOOK1" "Alice Adams=555 0101"
accept_enabled() { e2e_find_colour "$window" 120 2 56 30 green; }
# Adds a person through the window and waits until Accept shows them stored.
add_in_window() {
  # shellcheck disable=SC2086
  e2e_click "$window" $AT_ADD
  # shellcheck disable=SC2086
  e2e_click "$window" $AT_NAME_FIELD
  xdotool type --delay 50 "$1"
  e2e_wait "Accept to be enabled" "accept_enabled"
  # shellcheck disable=SC2086
  e2e_click "$window" $AT_ACCEPT
  e2e_wait "Accept to be disabled" "! accept_enabled"
}
work_files() { find "$TMPDIR" -maxdepth 1 \( -name 'RIR*' -o -name 'DUD*' \) | sort; }

e2e_start
e2e_wait_window "$ADDRESS"
window=$(e2e_find_window "$ADDRESS")
add_in_window "Bob Baker"
e2e_shot accepted
kill -9 "$E2E_PID"
wait "$E2E_PID" 2>/dev/null || true
"$E2E_LUMBREL_BOOK" show "$E2E_BOOK1" "Bob Baker" >/dev/null ||
  e2e_fail "Bob Baker is not in the book after kill -9"
left=$(work_files)
[ -n "$left" ] || e2e_fail "the killed program left no working files to test with"
# Working files count as left behind once a minute old.
xargs touch -d '2 minutes ago' <<<"$left"

e2e_start
e2e_wait_window "$ADDRESS"
window=$(e2e_find_window "$ADDRESS")
e2e_wait "the killed program's working files to go" \
  '[ -z "$(comm -12 <(echo "$left") <(work_files))" ]'
"$E2E_LUMBREL_BOOK" add "$E2E_BOOK1" "Carol Clark" --HomePhone "555 0103" >/dev/null
add_in_window "Dave Dunn"
e2e_wait "the list to show all four people" '[ "$(e2e_selected_row)" = 3 ]'
e2e_shot both_added
e2e_expect_names "$E2E_BOOK1" "with the window open, book 1" \
  "Alice Adams" "Bob Baker" "Carol Clark" "Dave Dunn"
e2e_quit
e2e_expect_names "$E2E_BOOK1" "after the end, book 1" \
  "Alice Adams" "Bob Baker" "Carol Clark" "Dave Dunn"
copies=$(find "$(dirname "$E2E_BOOK1")" -name '1.*')
[ -z "$copies" ] || e2e_fail "copies were written beside the book: $copies"
e2e_pass
