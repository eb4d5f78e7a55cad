#!/usr/bin/env bash
# Dialling a person's home number through the modem the hive names: the dial button places a
# voice call with the number's dial characters only, the Call Status window follows it to
# the connection, and the hang-up button ends the call (ATH), closes that window and brings
# the dial button back. Nothing is dialled again.
# shellcheck source=tests/e2e/harness.sh
source "$(dirname "$0")/harness.sh"
e2e_begin dial_home_number
: "${E2E_LUMBREL_BOOK:?}" "${E2E_FAKEMODEM:?}"

modem="$E2E_WORK/modem"
modem_log="$E2E_WORK/modem.log"
"$E2E_FAKEMODEM" "$modem" --log "$modem_log" >"$E2E_WORK/fakemodem.log" 2>&1 &
modem_pid=$!
e2e_pids+=("$modem_pid")  # stopped with SIGTERM by the harness's clean-up, also on failure
e2e_wait "the modem's link" "[ -L '$modem' ]"
e2e_write_hive "ModemDevice=$modem"
"$E2E_LUMBREL_BOOK" add "$E2E_BOOK1" "Dora Dialer" --HomePhone "(555) 0199" \
  --BusinessPhone "555 0200" >/dev/null

e2e_start
e2e_wait_window "$ADDRESS"
window=$(e2e_find_window "$ADDRESS")

# The buttons right of the home telephone field on the tab "Home": the dial button (a green
# telephone) at 384,23 and the hang-up button (a red one, hidden until a call) at 409,23.
# They are found by their pictures, which also shows which of them the window offers.
buttons="$((AT_PAGE_LEFT + 374)) $((AT_PAGE_TOP + 13)) 70 45"
# shellcheck disable=SC2086
dial_button() { e2e_find_colour "$window" $buttons green; }
# shellcheck disable=SC2086
hang_up_button() { e2e_find_colour "$window" $buttons red; }
e2e_wait "the dial button" "dial_button"
! hang_up_button >/dev/null || e2e_fail "the hang-up button shows before a call"
e2e_shot before-dialling

# shellcheck disable=SC2046
e2e_click "$window" $(dial_button)
e2e_wait_window "Call Status"
status=$(e2e_find_window "Call Status")
# It stands at the address window's top left corner.
corner() { e2e_geometry "$1"; echo "$X $Y"; }
e2e_wait "the Call Status window at the address window's corner" \
  '[ "$(corner "$status")" = "$(corner "$window")" ]'
# A connected call logs "Dial Tone ok.", "Dialing..........", "wait" and "Connected: …".
log_lines() { e2e_text_lines "$status" 2 2 295 109; }
e2e_wait "four lines in the call's log" '[ "$(log_lines)" -ge 4 ]'
e2e_shot connected
e2e_crop "$status" 0 0 311 194 "$E2E_OUT/call-status.png"
[ "$(log_lines)" = 4 ] || e2e_fail "the call's log shows $(log_lines) lines, expected 4"
grep -qx 'ATD5550199;' "$modem_log" ||
  e2e_fail "the modem was not sent the voice dial ATD5550199; (it got: $(tr '\n' ' ' <"$modem_log"))"
! dial_button >/dev/null || e2e_fail "the dial button is still offered during the call"
hang_up=$(hang_up_button) || e2e_fail "no hang-up button during the call"

# shellcheck disable=SC2086
e2e_click "$window" $hang_up
e2e_wait "the modem to be hung up" "grep -qx ATH '$modem_log'"
e2e_wait_no_window "Call Status"
e2e_wait "the dial button again" "dial_button"
! hang_up_button >/dev/null || e2e_fail "the hang-up button still shows after the call"
e2e_shot hung-up
e2e_quit

kill -TERM "$modem_pid"
e2e_wait "the modem to stop" "! kill -0 $modem_pid"
[ ! -e "$modem" ] || e2e_fail "the modem's link $modem is still there"
expected=$'ATD5550199;\nATH'
[ "$(cat "$modem_log")" = "$expected" ] || e2e_fail "the modem received:
$(cat "$modem_log")
expected:
$expected"
e2e_pass
