#!/usr/bin/env bash
# A person added through the window ("Add", a title, a name and a telephone number typed,
# "Accept ") is listed at their sorted place and selected, and after "Quit Address" the book
# file holds their record beside the people it held before.
# shellcheck source=tests/e2e/harness.sh
source "$(dirname "$0")/harness.sh"
e2e_begin add_person
: "${E2E_LUMBREL_BOOK:?}"

"$E2E_LUMBREL_BOOK" add "$E2E_BOOK1" "Alice Adams" --HomePhone "555 0101" >/dev/null
"$E2E_LUMBREL_BOOK" add "$E2E_BOOK1" "Charlie Brown" --HomePhone "555 0103" >/dev/null
e2e_start
e2e_wait_window "$ADDRESS"
window=$(e2e_find_window "$ADDRESS")
e2e_wait "the first name to be selected" '[ "$(e2e_selected_row)" = 0 ]'

# shellcheck disable=SC2086
e2e_click "$window" $AT_ADD
xdotool type --delay 50 "Mr"  # "Add" puts the keyboard into the title field
# shellcheck disable=SC2086
e2e_click "$window" $AT_NAME_FIELD
xdotool type --delay 50 "Bob Baker"
# shellcheck disable=SC2086
e2e_click "$window" $AT_HOME_PHONE_FIELD
xdotool type --delay 50 "555 0102"
# "Accept " shows its green tick while it is enabled.
accept_enabled() { e2e_find_colour "$window" 120 2 56 30 green; }
e2e_wait "Accept to be enabled" "accept_enabled"
e2e_shot typed
# shellcheck disable=SC2086
e2e_click "$window" $AT_ACCEPT

# The list's selection moves to the new name, the second in key order.
e2e_wait "the new name's row to be selected" '[ "$(e2e_selected_row)" = 1 ]'
e2e_wait "Accept to be disabled" "! accept_enabled"
e2e_shot accepted
e2e_quit

e2e_expect_names "$E2E_BOOK1" "book 1" "Alice Adams" "Bob Baker" "Charlie Brown"
record=$("$E2E_LUMBREL_BOOK" show "$E2E_BOOK1" "Bob Baker" | sed 's/:  */: /')
expected=$'Name: Bob Baker\nHomePhone: 555 0102\nTitle: Mr'
[ "$record" = "$expected" ] || e2e_fail "the record of Bob Baker reads:
$record
expected:
$expected"
e2e_pass
