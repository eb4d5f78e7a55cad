#!/usr/bin/env bash
# An Address.rir beside the program is a portable book 1: the window opens it and the data
# folder gets none. lumbrel-book, given the book's name without its extension, reads that
# Address.rir rather than making an Address.RIR beside it.
# shellcheck source=tests/e2e/harness.sh
source "$(dirname "$0")/harness.sh"
e2e_begin portable_book_one
: "${E2E_LUMBREL_BOOK:?}"

portable="$E2E_PROGRAM_DIR/Address.rir"
"$E2E_LUMBREL_BOOK" add "$portable" "Pia Portable" >/dev/null
e2e_start
e2e_wait_window "$ADDRESS"
window=$(e2e_find_window "$ADDRESS")
e2e_wait "the portable book's name to be selected" '[ "$(e2e_selected_row)" = 0 ]'
e2e_shot portable
e2e_quit
[ ! -e "$E2E_BOOK1" ] || e2e_fail "book 1 was made in the data folder as well"

e2e_expect_names "$E2E_PROGRAM_DIR/Address" "the portable book 1" "Pia Portable"
[ ! -e "$E2E_PROGRAM_DIR/Address.RIR" ] || e2e_fail "lumbrel-book made Address.RIR"
e2e_pass
