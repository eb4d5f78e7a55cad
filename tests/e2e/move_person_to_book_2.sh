#!/usr/bin/env bash
# "Move Current Name To:" with book 2's entry moves the shown person: after the delete
# question is answered Yes, and "Quit Address", book 2 holds their whole record beside the
# people it held, and book 1 no longer has them.
# shellcheck source=tests/e2e/harness.sh
source "$(dirname "$0")/harness.sh"
e2e_begin move_person_to_book_2
: "${E2E_LUMBREL_BOOK:?}"

book2="$E2E_WORK/books/Friends.RIR"
mkdir -p "$(dirname "$book2")"
e2e_write_hive "AddressBook2Title=Friends" "AddressBook2File=$book2"
"$E2E_LUMBREL_BOOK" add "$E2E_BOOK1" "Alice Adams" --HomePhone "555 0101" >/dev/null
"$E2E_LUMBREL_BOOK" add "$E2E_BOOK1" "Bob Baker" --Title Mr --HomePhone "555 0102" \
  --HomeAddress1 "1 High Street" --BusinessEMail "bob@example.com" \
  --Notes "Met at the fair" >/dev/null
"$E2E_LUMBREL_BOOK" add "$book2" "Carol Clark" --HomePhone "555 0103" >/dev/null
record=$("$E2E_LUMBREL_BOOK" show "$E2E_BOOK1" "Bob Baker" --json)

e2e_start
e2e_wait_window "$ADDRESS"
window=$(e2e_find_window "$ADDRESS")
e2e_wait "the first name to be selected" '[ "$(e2e_selected_row)" = 0 ]'
e2e_click "$window" 60 $((56 + 3 + 13 + 6))  # Bob Baker, the second row
e2e_wait "Bob Baker to be selected" '[ "$(e2e_selected_row)" = 1 ]'
e2e_shot selected

# The Options menu ends with the submenu "Move Current Name To:", whose entries are the books
# in slot order, then a separator, "Import vCard or CSV..." and "Export Book as vCard...".
shown=$(e2e_window_count)
# shellcheck disable=SC2086
e2e_click "$window" $AT_OPTIONS
e2e_wait "the Options menu" "[ \$(e2e_window_count) -gt $shown ]"
xdotool key Up Up Up Right
e2e_wait "the submenu" "[ \$(e2e_window_count) -gt $((shown + 1)) ]"
xdotool key Down
sleep 0.2
e2e_shot move-menu
xdotool key Return
e2e_wait_window "Confirm"
e2e_shot delete-question
xdotool key y  # Yes
e2e_wait_no_window "Confirm"
# The entry that takes the deleted one's place, or the one before it, is selected.
e2e_wait "Alice Adams to be selected" '[ "$(e2e_selected_row)" = 0 ]'
e2e_shot moved
e2e_quit

e2e_expect_names "$E2E_BOOK1" "book 1" "Alice Adams"
e2e_expect_names "$book2" "book 2" "Bob Baker" "Carol Clark"
moved=$("$E2E_LUMBREL_BOOK" show "$book2" "Bob Baker" --json)
[ "$moved" = "$record" ] || e2e_fail "the record of Bob Baker in book 2 reads:
$moved
expected:
$record"
e2e_pass
