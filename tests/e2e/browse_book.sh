#!/usr/bin/env bash
# A book with names lists them in key order (ignoring letter case) and a click on a name
# shows its record. What the window showed is read back by storing it under a new name:
# "Accept " stores the fields exactly as shown.
# shellcheck source=tests/e2e/harness.sh
source "$(dirname "$0")/harness.sh"
e2e_begin browse_book
: "${E2E_LUMBREL_BOOK:?}"

e2e_write_book "$E2E_BOOK1" "Charlie Brown=555-0103" "alice Adams=555-0101" \
  "Bob Baker=555-0102"
e2e_start
e2e_wait_window "$ADDRESS"
window=$(e2e_find_window "$ADDRESS")
sleep 1
e2e_shot listed

# Rows of the list: 13 pixels each below the top of the list at 56.
row_y() { echo $((56 + 3 + 13 * $1 + 6)); }
fields="$E2E_WORK/fields"
e2e_click "$window" 60 "$(row_y 0)"
e2e_crop "$window" 176 56 450 330 "$fields-first.png"
e2e_click "$window" 60 "$(row_y 2)"
e2e_crop "$window" 176 56 450 330 "$fields-third.png"
e2e_shot third-name
! e2e_same_picture "$fields-first.png" "$fields-third.png" ||
  e2e_fail "a click on the third name did not change the fields"
e2e_click "$window" 60 "$(row_y 0)"
e2e_crop "$window" 176 56 450 330 "$fields-again.png"
e2e_same_picture "$fields-first.png" "$fields-again.png" ||
  e2e_fail "a click on the first name did not show its record again"

# The second row in key order is Bob Baker: store what it shows under "Bob BakerX".
e2e_click "$window" 60 "$(row_y 1)"
e2e_shot second-name
# shellcheck disable=SC2086
e2e_click "$window" $AT_NAME_FIELD
xdotool key End
xdotool type --delay 50 X
sleep 0.3
# shellcheck disable=SC2086
e2e_click "$window" $AT_ACCEPT
e2e_shot stored-as-new-name
e2e_quit

dump=$(e2e_dump_book "$E2E_BOOK1")
expected=$'alice Adams=555-0101\nBob Baker=555-0102\nBob BakerX=555-0102\nCharlie Brown=555-0103'
[ "$dump" = "$expected" ] || e2e_fail "the book holds:
$dump
expected:
$expected"
e2e_pass
