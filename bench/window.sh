#!/usr/bin/env bash
# Times the whole program with a big book as book 1 against an empty book: its start, from exec
# until the address window is shown, and its quit, from SIGTERM (which ends it as "Quit Address"
# does) until it has exited, on a virtual display of its own with a tray host, as the end-to-end
# tests run it. Also reads its resident memory once the window shows. Prints the medians of RUNS
# runs per book and, for each N, the ratios to the empty book and the resident bytes per name
# above the program with the empty book. Times differ between machines; the ratios hold.
#
# usage: bench/window.sh [N ...]      (default: 100000 1000000)
#   BUILD  the build folder (default: build)
#   RUNS   runs per book (default: 5)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build}
runs=${RUNS:-5}
make_books=$build/bench/bench_books
export LUMBREL_PROGRAM=$build/shell/lumbrel
for tool in "$LUMBREL_PROGRAM" "$make_books"; do
  [ -x "$tool" ] || { echo "window.sh: $tool is missing; build the project first" >&2; exit 1; }
done
[ $# -gt 0 ] || set -- 100000 1000000

# The books, the harness's world and anything the program writes live here, and go at the end.
work=$(mktemp -d "${TMPDIR:-/tmp}/lumbrel-window-XXXXXX")
export TMPDIR=$work E2E_ARTIFACTS=$work/artifacts
# shellcheck source=tests/e2e/harness.sh
source "$root/tests/e2e/harness.sh"
eval "harness_$(declare -f e2e_cleanup)"
e2e_cleanup() {
  harness_e2e_cleanup
  rm -rf "$work"
}
trap e2e_cleanup EXIT
E2E_TIMEOUT=${E2E_TIMEOUT:-120}
e2e_begin window_bench >/dev/null

for n in "$@"; do
  mkdir -p "$work/books/$n"
  "$make_books" "$n" "$work/books/$n" >/dev/null
done

shown() { xdotool search --onlyvisible --name "^$ADDRESS\$" >/dev/null 2>&1; }

# One run with the book file given (none: an empty book): adds its start and quit times in
# microseconds and its resident memory in bytes to $work/runs. It runs in this shell, so that
# the harness stops the program should the run fail.
run_once() {
  local book=$1 start end rss quit
  rm -f "$E2E_BOOK1"
  [ -z "$book" ] || cp "$book" "$E2E_BOOK1"
  start=$EPOCHREALTIME
  "$E2E_PROGRAM_DIR/lumbrel" >>"$E2E_WORK/lumbrel.log" 2>&1 &
  E2E_PID=$!
  e2e_pids+=("$E2E_PID")
  local n=0
  until shown; do
    e2e_running || e2e_fail "the program ended before its window showed"
    ((++n < E2E_TIMEOUT * 200)) || e2e_fail "timed out waiting for the address window"
    sleep 0.005
  done
  end=$EPOCHREALTIME
  sleep 0.5  # what the start left to do in the event loop settles
  rss=$(awk '/^VmRSS:/ { print $2 * 1024 }' "/proc/$E2E_PID/status")
  quit=$EPOCHREALTIME
  kill -s TERM "$E2E_PID"
  wait "$E2E_PID" || e2e_fail "the program ended with status $?"
  unset 'e2e_pids[-1]'  # gone: its number may go to another process
  echo "$((${end/./} - ${start/./})) $((${EPOCHREALTIME/./} - ${quit/./})) $rss" >>"$work/runs"
}

# The medians of RUNS runs: start and quit in microseconds, resident memory in bytes.
medians() {
  local i column
  rm -f "$work/runs"
  for ((i = 0; i < runs; i++)); do run_once "$1"; done
  for column in 1 2 3; do
    cut -d' ' -f"$column" "$work/runs" | sort -n |
      awk '{ v[NR] = $1 } END { printf "%s ", v[int((NR + 1) / 2)] }'
  done
  echo
}

medians "" >"$work/empty"
read -r empty_start empty_quit empty_rss <"$work/empty"
# One line of the table: names, start and quit in milliseconds, resident MiB; with a book, also
# the ratios to the empty book and the resident bytes per name above it.
row() {
  awk -v n="$1" -v s="$2" -v q="$3" -v m="$4" -v s0="$empty_start" -v q0="$empty_quit" \
    -v m0="$empty_rss" 'BEGIN {
      printf "%-10s %10.1f %10.1f %10.1f", n, s / 1000, q / 1000, m / 1048576
      if (n != "empty") printf " %8.2f %8.2f %12.0f", s / s0, q / q0, (m - m0) / n
      printf "\n" }'
}
printf '%-10s %10s %10s %10s %8s %8s %12s\n' names "start ms" "quit ms" "RSS MiB" "start×" \
  "quit×" "bytes/name"
row empty "$empty_start" "$empty_quit" "$empty_rss"
for n in "$@"; do
  medians "$work/books/$n/book.rir" >"$work/book"
  read -r start quit rss <"$work/book"
  row "$n" "$start" "$quit" "$rss"
done
