#!/usr/bin/env bash
# A book created through "Create a New Address Book" (its file name typed into the save-file
# dialog) and then renamed is in the catalogue under its new title, and both survive a
# restart.
# shellcheck source=tests/e2e/harness.sh
source "$(dirname "$0")/harness.sh"
e2e_begin new_and_rename_book

mkdir -p "$E2E_WORK/books"
book="$E2E_WORK/books/work"
e2e_start
e2e_wait_window "$ADDRESS"

e2e_options_entry 1
e2e_wait_window "Create a New Address Book"
dialog=$(e2e_find_window "Create a New Address Book")
e2e_click "$dialog" 364 50  # the browse button
e2e_wait "the save-file dialog" "e2e_find_window '$SAVE_DIALOG_TITLE'"
sleep 0.5
e2e_shot save-dialog
xdotool type --delay 20 "$book"
xdotool key Return
e2e_wait_no_window "$SAVE_DIALOG_TITLE"
e2e_click "$dialog" 224 98  # Address Book Name
xdotool type --delay 20 "Work"
e2e_shot new-book-filled
e2e_click "$dialog" 69 148  # Accept
e2e_wait_no_window "Create a New Address Book"
# The save-file dialog adds the default extension to a name typed without one.
e2e_expect_hive AddressBook2Title '"Work"'
e2e_expect_hive AddressBook2File "\"$book.RIR\""

e2e_options_entry 2
e2e_wait_window "Rename"
rename=$(e2e_find_window "Rename")
e2e_click "$rename" 232 50  # Rename To:
xdotool type --delay 20 "Office"
e2e_shot rename-filled
e2e_click "$rename" 61 84  # OK
e2e_wait_no_window "Rename"
e2e_shot renamed
e2e_quit
e2e_expect_hive AddressBook2Title '"Office"'
e2e_expect_hive AddressBook2File "\"$book.RIR\""
[ -f "$book.RIR" ] || e2e_fail "the new book's file $book.RIR is missing"

# After a restart book 2 is there under its new title: F6 opens it, and "Save Current As
# Default" stores the selector's text and the open book's file.
e2e_start
e2e_wait_window "$ADDRESS"
window=$(e2e_find_window "$ADDRESS")
# shellcheck disable=SC2086
e2e_click "$window" $AT_TITLE_FIELD
xdotool key F6
sleep 0.5
e2e_shot restarted-book-2
e2e_options_entry 4
e2e_expect_hive DefaultName '"Office"'
e2e_expect_hive DefaultFile "\"$book.RIR\""
e2e_quit
e2e_pass
