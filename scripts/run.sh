#!/usr/bin/env bash
# Installs what is missing, builds Lumbrel and runs it. Arguments go to the program.
# Without a display (no $DISPLAY) the program runs on a virtual display with a tray host
# instead: a screenshot of that screen is saved in artifacts/, and everything started here is
# stopped again. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target lumbrel
program=build/shell/lumbrel

if [ -n "${DISPLAY:-}" ]; then
  exec "$program" "$@"
fi

screenshot=artifacts/lumbrel-screen.png
mkdir -p artifacts
pids=()
stop_all() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
}
trap 'exit 130' INT TERM

wait_for() {  # what, command: waits up to 20 s for command to succeed
  local n=0
  until eval "$2" >/dev/null 2>&1; do
    sleep 0.1
    n=$((n + 1))
    if ((n > 200)); then
      echo "run: gave up waiting for $1" >&2
      exit 1
    fi
  done
}

# The server takes a display number no other server holds and writes it to the file once it
# accepts connections; on the abstract socket only, so it leaves no /tmp/.X11-unix behind.
number_file=$(mktemp "${TMPDIR:-/tmp}/lumbrel-display.XXXXXX")
trap 'stop_all; rm -f "$number_file"' EXIT
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -nolisten unix 3>"$number_file" \
  >/dev/null 2>&1 &
pids+=($!)
wait_for "the virtual display" "grep -q '^[0-9][0-9]*\$' '$number_file'"
export DISPLAY=":$(cat "$number_file")"
echo "No display: running Lumbrel on the virtual display $DISPLAY with a tray host."
wait_for "the virtual display" xdpyinfo
trayer --edge top --align right --widthtype request --height 32 --transparent false \
  --tint 0x808080 --SetDockType true >/dev/null 2>&1 &
pids+=($!)
wait_for "the tray host" "xdotool search --classname '^panel\$'"

"$program" "$@" &
pids+=($!)
if [ $# -eq 0 ]; then
  wait_for "the address window" "xdotool search --onlyvisible --name '^Lumbrel for Windows 95\$'"
fi
sleep 2
import -window root "$screenshot"
echo "Screenshot of the screen saved as $(pwd)/$screenshot"
# The program ends as by "Quit Address" (every book is written); then the rest stops.
stop_all
pids=()
