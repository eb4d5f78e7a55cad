# End-to-end harness, sourced by each test: a virtual display of the test's own with a tray
# host, a fresh home and hive, the program copied into a folder of its own (so book 1, which
# lives beside the program, is the test's own), and clean-up of everything started, always.
#
# A test calls, in turn:
#   e2e_begin NAME       a free display, tray host (none with E2E_NO_TRAY=1) and a fresh
#                        world; screenshots go to $E2E_OUT
#   e2e_start [ARGS…]    starts the program
#   … the test's steps …
#   e2e_pass             keeps the screenshots and reports success
# Environment from CTest: LUMBREL_PROGRAM (the built program), E2E_ARTIFACTS (where
# screenshots and the program's output are kept), E2E_LUMBREL_BOOK (the lumbrel-book tool,
# which writes and reads the books), E2E_FAKEMODEM (the stand-in modem). E2E_WRAPPER (e.g. "valgrind") runs the program under another program.

set -euo pipefail

E2E_TIMEOUT=${E2E_TIMEOUT:-20}
e2e_pids=()

e2e_log() { echo "[$E2E_NAME] $*"; }
e2e_fail() {
  e2e_log "FAIL: $*"
  e2e_shot failure || true
  exit 1
}

# Stops what this test started, newest first, by process id.
e2e_cleanup() {
  local i
  for ((i = ${#e2e_pids[@]} - 1; i >= 0; i--)); do
    kill "${e2e_pids[i]}" 2>/dev/null || true
  done
  for ((i = ${#e2e_pids[@]} - 1; i >= 0; i--)); do
    local n=0
    while kill -0 "${e2e_pids[i]}" 2>/dev/null && ((n < 50)); do
      sleep 0.1
      n=$((n + 1))
    done
    kill -9 "${e2e_pids[i]}" 2>/dev/null || true
  done
  if [ -n "${E2E_WORK:-}" ] && [ -d "$E2E_WORK" ]; then
    cp "$E2E_WORK"/*.log "$E2E_OUT/" 2>/dev/null || true
    rm -rf "$E2E_WORK"
  fi
}

# Runs until cond holds (a shell command) or the timeout passes.
e2e_wait() {
  local what=$1 cond=$2 n=0
  while ! eval "$cond" >/dev/null 2>&1; do
    sleep 0.1
    n=$((n + 1))
    ((n < E2E_TIMEOUT * 10)) || e2e_fail "timed out waiting for $what"
  done
}

e2e_begin() {
  E2E_NAME=$1
  : "${LUMBREL_PROGRAM:?}" "${E2E_ARTIFACTS:?}"
  E2E_OUT="$E2E_ARTIFACTS/$E2E_NAME"
  rm -rf "$E2E_OUT"
  mkdir -p "$E2E_OUT"
  # No screenshot of anyone else's screen before this test's own display is up.
  unset DISPLAY
  trap e2e_cleanup EXIT
  trap 'exit 130' INT TERM

  E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/lumbrel-e2e-$E2E_NAME.XXXXXX")
  mkdir -p "$E2E_WORK/home/.config" "$E2E_WORK/home/.local/share" "$E2E_WORK/tmp" \
    "$E2E_WORK/program"
  export HOME="$E2E_WORK/home"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
  chmod 700 "$E2E_WORK/tmp"
  export XDG_RUNTIME_DIR="$E2E_WORK/tmp"
  export LUMBREL_REGISTRY="$E2E_WORK/registry.reg"
  export TMPDIR="$E2E_WORK/tmp"
  export LC_ALL=C.UTF-8 LUMBREL_CODEPAGE=1252
  # A test that runs on a session bus of its own (E2E_SESSION_BUS) keeps it, and the services
  # the bus starts (the accessibility bus with its socket) live in this test's folders too, or
  # tests side by side would take each other's sockets.
  if [ -n "${E2E_SESSION_BUS:-}" ]; then
    dbus-update-activation-environment HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_RUNTIME_DIR TMPDIR
  else
    unset DBUS_SESSION_BUS_ADDRESS
  fi
  unset SESSION_MANAGER
  E2E_PROGRAM_DIR="$E2E_WORK/program"
  cp "$LUMBREL_PROGRAM" "$E2E_PROGRAM_DIR/lumbrel"
  cp "$(dirname "$LUMBREL_PROGRAM")/Address.html" "$E2E_PROGRAM_DIR/" 2>/dev/null || true
  # Book 1, in the data folder (a portable copy beside the program would take its place).
  E2E_BOOK1="$XDG_DATA_HOME/lumbrel/Address.rir"
  mkdir -p "$(dirname "$E2E_BOOK1")"

  # The server takes the first display number no other server holds and writes it to the
  # file once it accepts connections, so tests run side by side with each other and with any
  # other X server. It listens on the abstract socket only (clients find it there first), so it
  # makes no /tmp/.X11-unix to leave behind.
  local number_file="$E2E_WORK/display" xvfb_pid
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -nolisten unix \
    3>"$number_file" >"$E2E_WORK/xvfb.log" 2>&1 &
  xvfb_pid=$!
  e2e_pids+=("$xvfb_pid")
  e2e_wait "a virtual display" "grep -q '^[0-9][0-9]*\$' '$number_file' || ! kill -0 $xvfb_pid"
  kill -0 "$xvfb_pid" 2>/dev/null || e2e_fail "Xvfb ended: $(tail -n 3 "$E2E_WORK/xvfb.log")"
  export DISPLAY=":$(cat "$number_file")"
  e2e_wait "the display $DISPLAY" "xdpyinfo"
  # A test of a desktop without a notification area (E2E_NO_TRAY) starts no tray host.
  if [ -n "${E2E_NO_TRAY:-}" ]; then
    return 0
  fi
  # Before the program starts, so the program finds the notification area. On a busy machine
  # the tray host can fail to connect to a display that has only just come up: try again.
  local attempt tray_pid
  for attempt in 1 2 3; do
    trayer --edge top --align right --widthtype request --height 32 --transparent false \
      --tint 0x808080 --SetDockType true >>"$E2E_WORK/trayer.log" 2>&1 &
    tray_pid=$!
    e2e_pids+=("$tray_pid")
    e2e_wait "the tray host" "xdotool search --classname '^panel$' || ! kill -0 $tray_pid"
    if kill -0 "$tray_pid" 2>/dev/null; then
      break
    fi
    e2e_log "the tray host ended at once (attempt $attempt); starting it again"
  done
  e2e_wait "the tray host" "xdotool search --classname '^panel$'"
  e2e_tray=$(xdotool search --classname '^panel$' | head -n 1)
}

# Starts the program with the given arguments ($E2E_WRAPPER, e.g. valgrind, in front when set).
e2e_start() {
  # shellcheck disable=SC2086
  ${E2E_WRAPPER:-} "$E2E_PROGRAM_DIR/lumbrel" "$@" >>"$E2E_WORK/lumbrel.log" 2>&1 &
  E2E_PID=$!
  e2e_pids+=("$E2E_PID")
  [ -n "${E2E_NO_TRAY:-}" ] || e2e_wait "the icon in the tray" "e2e_tray_icon"
}

e2e_running() { kill -0 "$E2E_PID" 2>/dev/null; }

# Waits for the program to end by itself; fails when it does not.
e2e_wait_exit() {
  e2e_wait "the program to end" "! e2e_running"
  wait "$E2E_PID" 2>/dev/null && E2E_STATUS=0 || E2E_STATUS=$?
}

# Waits for the program to end by itself and fails unless its status is 0; the optional
# argument says what the failure happened with.
e2e_wait_clean_exit() {
  e2e_wait_exit
  [ "$E2E_STATUS" = 0 ] || e2e_fail "${1:+$1: }the program ended with status $E2E_STATUS"
}

# The window id of the icon the program put into the tray host: the innermost window of the
# tray's panel that is larger than a point.
e2e_tray_icon() {
  local icon
  icon=$(xwininfo -id "$e2e_tray" -tree 2>/dev/null |
    awk '/^ +0x[0-9a-f]+ / { for (i = 2; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+\+/) {
           split($i, size, /[x+]/); if (size[1] > 4 && size[2] > 4) id = $1 } }
         END { print id }')
  [ -n "$icon" ] || return 1
  echo "$icon"
}

# Absolute geometry of a window: sets X Y W H.
e2e_geometry() {
  local WINDOW SCREEN WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$1")"  # sets X and Y
  W=$WIDTH H=$HEIGHT
}

e2e_viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# The shown window with this exact title, or nothing.
e2e_find_window() {
  local id
  for id in $(xdotool search --name "^$1\$" 2>/dev/null); do
    if e2e_viewable "$id"; then
      echo "$id"
      return 0
    fi
  done
  return 1
}

e2e_wait_window() { e2e_wait "the window \"$1\"" "e2e_find_window '$1'"; }
e2e_wait_no_window() { e2e_wait "the window \"$1\" to go" "! e2e_find_window '$1'"; }

# Clicks with button (1 left, 3 right) at x, y relative to the window.
e2e_click() {
  local window=$1 x=$2 y=$3 button=${4:-1}
  e2e_geometry "$window"
  xdotool mousemove $((X + x)) $((Y + y))
  sleep 0.2
  xdotool click "$button"
  sleep 0.3
}

e2e_click_tray_icon() {
  local icon
  icon=$(e2e_tray_icon) || e2e_fail "no icon in the tray"
  e2e_geometry "$icon"
  e2e_click "$icon" $((W / 2)) $((H / 2)) "${1:-1}"
}

# Saves a screenshot of the whole screen as $E2E_OUT/NAME.png.
e2e_shot() {
  [ -n "${DISPLAY:-}" ] || return 1
  import -window root "$E2E_OUT/$1.png"
  e2e_log "screenshot: $E2E_OUT/$1.png"
}

# A picture of part of a window, for comparing what it shows before and after a step.
e2e_crop() {
  local window=$1 x=$2 y=$3 w=$4 h=$5 file=$6
  e2e_geometry "$window"
  import -window root -crop "${w}x${h}+$((X + x))+$((Y + y))" +repage "$file"
}

e2e_same_picture() {
  [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" = "0" ]
}

# The hive's value line for name (e.g. "StartMinimised"=dword:00000000).
e2e_hive_value() {
  grep -i "^\"$1\"=" "$LUMBREL_REGISTRY" | head -n 1 | cut -d= -f2-
}

e2e_expect_hive() {
  local got
  got=$(e2e_hive_value "$1" || true)
  [ "$got" = "$2" ] || e2e_fail "hive value $1 is '$got', expected '$2'"
}

e2e_pass() {
  e2e_log "passed; screenshots in $E2E_OUT"
}

# Control centres in the address window's client area (its own geometry, fixed).
ADDRESS="Lumbrel for Windows 95"
AT_ADD="30 25"
AT_ACCEPT="148 25"
AT_OPTIONS="485 25"
AT_CLOSE="603 25"
AT_NAME_FIELD="396 98"
AT_TITLE_FIELD="208 98"
# The height of a tab control's tab strip, and the title of the save-file dialog.
SETUP_TAB_TOP=24
SAVE_DIALOG_TITLE="Save As"

# Opens the address window's Options menu and chooses its n-th entry (1: "Create A New
# Address Book", 2: "Rename Current Address Book", 3: "Setup & Options", 4: "Save Current As
# Default").
e2e_options_entry() {
  local window n=$1 i
  window=$(e2e_find_window "$ADDRESS") || e2e_fail "the address window is not shown"
  # shellcheck disable=SC2086
  e2e_click "$window" $AT_OPTIONS
  for ((i = 0; i < n; i++)); do
    xdotool key Down
    sleep 0.1
  done
  xdotool key Return
  sleep 0.5
}

# Clicks "Close" in the address window.
e2e_click_close() {
  local window
  window=$(e2e_find_window "$ADDRESS") || e2e_fail "the address window is not shown"
  # shellcheck disable=SC2086
  e2e_click "$window" $AT_CLOSE
}

# Chooses "Quit Address" from the icon's menu and waits for the program to end.
e2e_quit() {
  e2e_click_tray_icon 3
  sleep 0.3
  xdotool key Up
  sleep 0.2
  xdotool key Return
  e2e_wait_clean_exit
}

# The client area of a tab of the address window's PageControl1 (at 176,136) begins below
# the tab strip and inside the pane's frame.
AT_PAGE_LEFT=$((176 + 2))
AT_PAGE_TOP=$((136 + SETUP_TAB_TOP))
AT_HOME_PHONE_FIELD="$((AT_PAGE_LEFT + 216 + 84)) $((AT_PAGE_TOP + 24 + 10))"

# Writes the hive afresh with values under the program's key: e2e_write_hive NAME=TEXT… or
# NAME=dword:XXXXXXXX for a number.
e2e_write_hive() {
  local value
  {
    printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Lumbrel]\n'
    for value in "$@"; do
      case ${value#*=} in
        dword:*) printf '"%s"=%s\n' "${value%%=*}" "${value#*=}" ;;
        *) printf '"%s"="%s"\n' "${value%%=*}" "${value#*=}" ;;
      esac
    done
  } >"$LUMBREL_REGISTRY"
}

# The pixels of part of a window, one "x y red green blue" line each (x, y relative to the
# part, colours 0 to 255).
e2e_pixels() {
  local window=$1 x=$2 y=$3 w=$4 h=$5
  e2e_geometry "$window"
  import -window root -crop "${w}x${h}+$((X + x))+$((Y + y))" +repage -depth 8 txt:- |
    awk 'NR > 1 { gsub(/[(),:]/, " "); print $1, $2, $3, $4, $5 }'
}

# Where something of one colour (green, red, or the blue of a selection) shows in part of a
# window: prints the centre of its pixels relative to the window, or fails when there are
# fewer than 20 of them.
e2e_find_colour() {
  local window=$1 x=$2 y=$3 w=$4 h=$5 colour=$6
  e2e_pixels "$window" "$x" "$y" "$w" "$h" | awk -v colour="$colour" -v left="$x" -v top="$y" '
    colour == "green" && $4 > $3 + 50 && $4 > $5 + 50 ||
    colour == "red" && $3 > $4 + 80 && $3 > $5 + 80 ||
    colour == "blue" && $5 > $3 + 80 && $5 > $4 + 30 { n++; sx += $1; sy += $2 }
    END { if (n < 20) exit 1; printf "%d %d\n", left + sx / n, top + sy / n }'
}

# The number of lines of dark text on a light ground in part of a window, e.g. the lines a
# log shows: bands of rows holding dark pixels, leaving out a band as narrow as a text cursor.
e2e_text_lines() {
  e2e_pixels "$@" | awk '$3 + $4 + $5 < 3 * 128 {
      if (!($2 in left) || $1 < left[$2]) left[$2] = $1
      if (!($2 in right) || $1 > right[$2]) right[$2] = $1
      if ($2 > last) last = $2 }
    END {
      for (row = 0; row <= last + 1; row++) {
        if (row in left) {
          if (!inside || left[row] < from) from = left[row]
          if (!inside || right[row] > to) to = right[row]
          inside = 1
        } else if (inside) {
          if (to - from >= 2) n++
          inside = 0
        }
      }
      print n + 0 }'
}

# The number of windows the program shows, its open menus included.
e2e_window_count() { xdotool search --onlyvisible --pid "$E2E_PID" 2>/dev/null | wc -l; }

# The row of the address window's name list that is selected (rows of 13 pixels below the
# list's top at 56), found by the selection's colour; the window id is in $window.
e2e_selected_row() {
  local x y
  read -r x y < <(e2e_find_colour "$window" 10 58 149 325 blue) || return 1
  echo $(((y - 59) / 13))
}

# Writes a new book holding these people, each a name and a home telephone number:
# e2e_write_book FILE "NAME=PHONE"…
e2e_write_book() {
  local file=$1 person
  shift
  rm -f "$file"
  for person in "$@"; do
    "$E2E_LUMBREL_BOOK" add "$file" "${person%%=*}" --HomePhone "${person#*=}" >/dev/null
  done
}

# Fails unless lumbrel-book lists just these names, in this order, for a book; the failure
# names the book as WHAT: e2e_expect_names BOOK WHAT NAME…
e2e_expect_names() {
  local book=$1 what=$2 names
  shift 2
  names=$("$E2E_LUMBREL_BOOK" list "$book")
  [ "$names" = "$(printf '%s\n' "$@")" ] || e2e_fail "$what lists:
$names"
}

# The people of a book, one "NAME=PHONE" line each (the home telephone number), in the book's
# order.
e2e_dump_book() {
  local name
  "$E2E_LUMBREL_BOOK" list "$1" | while IFS= read -r name; do
    printf '%s=%s\n' "$name" "$("$E2E_LUMBREL_BOOK" show "$1" "$name" | sed -n 's/^HomePhone: *//p')"
  done
}
