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
trap stop_all EXIT
trap 'exit 130' INT TERM

# A display number nobody uses (the tests take 50 to 59).
display=
for n in $(seq 90 99); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
    display=$n
    break
  fi
done
[ -n "$display" ] || { echo "run: no free display number between :90 and :99" >&2; exit 1; }
export DISPLAY=":$display"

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

echo "No display: starting a virtual display $DISPLAY with a tray host."
Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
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
