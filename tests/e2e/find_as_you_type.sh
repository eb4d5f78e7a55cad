#!/usr/bin/env bash
# Typing in the name list opens the find field at its foot and narrows the list with every key;
# Escape shows the whole book again with the same person selected.
# shellcheck source=tests/e2e/harness.sh
source "$(dirname "$0")/harness.sh"
e2e_begin find_as_you_type
: "${E2E_LUMBREL_BOOK:?}"

e2e_write_book "$E2E_BOOK1" "Ann Baker=555-0101" "Anna Bell=555-0102" "Bob Anders=555-0103" \
  "Carl Zola=555-0104" "Dora Bell=555-0105" "Émile Zola=555-0106"
e2e_start
e2e_wait_window "$ADDRESS"
window=$(e2e_find_window "$ADDRESS")
sleep 1

# Rows of the list: 13 pixels each below the top of the list at 56; the find field covers the
# list's foot from 364.
row_y() { echo $((56 + 3 + 13 * $1 + 6)); }
find_field() { e2e_text_lines "$window" 10 366 149 17; }
# The selected row, looked for above the find field, whose focus frame is blue too.
selected_row() {
  local x y
  read -r x y < <(e2e_find_colour "$window" 10 58 149 300 blue) || return 1
  echo $(((y - 59) / 13))
}
list="$E2E_WORK/list"

e2e_click "$window" 60 "$(row_y 4)"  # Dora Bell; the list has the keyboard
sleep 0.3
e2e_crop "$window" 8 56 153 329 "$list-before.png"
e2e_shot whole-book
[ "$(find_field)" = 0 ] || e2e_fail "a find field shows before anything was typed"

xdotool type --delay 120 "be"
sleep 0.3
e2e_crop "$window" 8 56 153 329 "$list-be.png"
xdotool type --delay 120 "l"
sleep 0.5
e2e_shot narrowed
[ "$(find_field)" -ge 1 ] || e2e_fail "the find field shows no text"
[ "$(selected_row)" = 0 ] || e2e_fail "the first match is not selected"
e2e_crop "$window" 8 56 153 329 "$list-bel.png"
! e2e_same_picture "$list-before.png" "$list-bel.png" || e2e_fail "typing did not narrow the list"
# "be" also finds Ann Baker; "bel" leaves only the two Bells.
! e2e_same_picture "$list-be.png" "$list-bel.png" || e2e_fail "the third key did not narrow it"

xdotool key Down  # the second match, Dora Bell, while the find field has the keyboard
sleep 0.3
xdotool key Escape
sleep 0.5
e2e_shot restored
[ "$(find_field)" = 0 ] || e2e_fail "the find field still shows after Escape"
e2e_crop "$window" 8 56 153 329 "$list-after.png"
e2e_same_picture "$list-before.png" "$list-after.png" ||
  e2e_fail "Escape did not show the whole book with Dora Bell selected"
e2e_quit
e2e_pass
