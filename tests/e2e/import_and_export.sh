#!/usr/bin/env bash
# "Import vCard or CSV..." reads a phone's vCard file, chosen in the open-file dialog, into the
# open book and says what it did; "Export Book as vCard..." writes the whole book into the file
# named in the save-file dialog.
# shellcheck source=tests/e2e/harness.sh
source "$(dirname "$0")/harness.sh"
e2e_begin import_and_export

e2e_write_book "$E2E_BOOK1" "Alice Adams=555 0101"
cards="$E2E_WORK/phone.vcf"
printf '%s\r\n' BEGIN:VCARD VERSION:2.1 \
  'N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=C3=B6rg;;;' 'TEL;HOME:030 1234' \
  END:VCARD BEGIN:VCARD VERSION:3.0 'FN:Alice Adams' 'TEL;TYPE=HOME:999' END:VCARD >"$cards"
exported="$E2E_WORK/exported.vcf"

e2e_start
e2e_wait_window "$ADDRESS"
window=$(e2e_find_window "$ADDRESS")

# The Options menu ends with the import entry and then the export entry.
# shellcheck disable=SC2086
e2e_click "$window" $AT_OPTIONS
xdotool key Up Up Return
e2e_wait "the open-file dialog" "e2e_find_window 'Import vCard or CSV'"
sleep 0.5
e2e_shot open-dialog
xdotool type --delay 20 "$cards"
xdotool key Return
e2e_wait_window "Lumbrel"
sleep 0.5
e2e_shot summary
xdotool key Return
e2e_wait_no_window "Lumbrel"
e2e_expect_names "$E2E_BOOK1" "after the import, book 1" "Alice Adams" "Jörg Müller"
phone=$("$E2E_LUMBREL_BOOK" show "$E2E_BOOK1" "Alice Adams" | sed -n 's/^HomePhone: *//p')
[ "$phone" = "555 0101" ] || e2e_fail "the person already in the book changed: $phone"
e2e_shot imported

# shellcheck disable=SC2086
e2e_click "$window" $AT_OPTIONS
xdotool key Up Return
e2e_wait "the save-file dialog" "e2e_find_window 'Export Book as vCard'"
sleep 0.5
xdotool type --delay 20 "$exported"
xdotool key Return
e2e_wait_no_window "Export Book as vCard"
e2e_wait "the exported file" "[ -s '$exported' ]"
grep -q '^FN:Jörg Müller' "$exported" || e2e_fail "the export holds: $(cat "$exported")"
[ "$(grep -c '^BEGIN:VCARD' "$exported")" = 2 ] || e2e_fail "the export holds: $(cat "$exported")"
e2e_quit
e2e_pass
