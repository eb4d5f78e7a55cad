#!/usr/bin/env bash
# Times lumbrel-book side by side with sqlite3, cat and cp on the same synthetic people and
# prints the ratios (lumbrel-book / peer) as a table. Each figure is the median over paired
# whole-process runs: the two commands of a pair run one after the other, taking turns at going
# first, so both see the same machine. Times differ between machines; the ratios hold.
#
# usage: bench/compare.sh [N ...]        (default: 1000 10000 100000 1000000)
#   BUILD  the build folder (default: build)
#   RUNS   pairs per figure (default: 9, and 5 from 1,000,000 names on)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build}
book_tool=$build/tools/lumbrel-book/lumbrel-book
make_books=$build/bench/bench_books
store_bench=$build/bench/bench_store
for tool in "$book_tool" "$make_books"; do
  [ -x "$tool" ] || { echo "compare.sh: $tool is missing; build the project first" >&2; exit 1; }
done
command -v sqlite3 >/dev/null || { echo "compare.sh: sqlite3 is missing (scripts/setup.sh)" >&2; exit 1; }
[ $# -gt 0 ] || set -- 1000 10000 100000 1000000

work=$(mktemp -d "${TMPDIR:-/tmp}/lumbrel-compare-XXXXXX")
trap 'rm -rf "$work"' EXIT
# The store's working files go beside the books, so nothing is left in the real $TMPDIR.
export TMPDIR=$work
# The synthetic names hold letters of code page 1252.
export LUMBREL_CODEPAGE=1252

# Runs a command with its output discarded; prints its wall time in microseconds.
timed() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null 2>&1 || { echo "compare.sh: failed: $*" >&2; exit 1; }
  local end=$EPOCHREALTIME
  echo $(( (${end/./} - ${start/./}) ))
}

# The median of a command's wall times over RUNS runs, in microseconds.
median_time() {
  local runs=$1 i
  shift
  for ((i = 0; i < runs; i++)); do timed "$@"; done | sort -n |
    awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'
}

# The address window's open and quit as bench_store times them (it makes the same people), as
# ratios to copying the book, and the resident bytes per name; "-" where bench_store has no figure.
window_figures() {
  local n=$1 copy csv
  if [ ! -x "$store_bench" ]; then
    echo "- - -"
    return
  fi
  copy=$(median_time "$runs" cp "$work/book.rir" "$work/copy.rir")
  csv=$("$store_bench" --benchmark_filter="Window(Open|Quit)/$n\$" --benchmark_format=csv 2>/dev/null)
  awk -F, -v copy="$copy" -v n="$n" '
    $1 == "\"WindowOpen/" n "\"" { open = $3 * 1000 / copy; bytes = $NF }
    $1 == "\"WindowQuit/" n "\"" { quit = $3 * 1000 / copy }
    END {
      if (open == "") { print "- - -"; exit }
      printf "%.2f %.2f %.0f\n", open, quit, bytes
    }' <<<"$csv"
}

# No setup before a run.
none() { :; }

# pair RUNS SETUP_A "A" SETUP_B "B": the median of time(A) / time(B) over RUNS pairs. A and B are
# command lines evaluated as written; SETUP_A and SETUP_B are functions run untimed before each.
pair() {
  local runs=$1 setup_a=$2 a=$3 setup_b=$4 b=$5 i ta tb
  local ratios=()
  for ((i = 0; i < runs; i++)); do
    if ((i % 2 == 0)); then
      $setup_a; ta=$(timed eval "$a")
      $setup_b; tb=$(timed eval "$b")
    else
      $setup_b; tb=$(timed eval "$b")
      $setup_a; ta=$(timed eval "$a")
    fi
    ratios+=("$(awk -v a="$ta" -v b="$tb" 'BEGIN { printf "%.4f", a / (b > 0 ? b : 1) }')")
  done
  printf '%s\n' "${ratios[@]}" | sort -g | awk '{ r[NR] = $1 } END { printf "%.2f", r[int((NR + 1) / 2)] }'
}

# The copies a change starts from are put on the disk first, as a book at rest is: cp over an
# existing file starts writing the copy out at once (ext4 does so for a file truncated and
# written again), and the change's own sync would wait for that too, timing the set-up rather
# than the change.
copy_book() { cp "$work/book.rir" "$work/work.rir" && sync "$work/work.rir"; }
# The same book with dead space, which pack drops.
copy_unpacked() { cp "$work/unpacked.rir" "$work/work.rir" && sync "$work/work.rir"; }
copy_db() { cp "$work/people.db" "$work/work.db" && sync "$work/work.db"; }

rows=(
  "\`list\` / \`sqlite3 SELECT name … ORDER BY name\`"
  "\`list\` / \`cat book\`"
  "\`show NAME\` / SQLite point query"
  "\`add\` one person / SQLite INSERT"
  "\`add\` one person / \`cp book copy\`"
  "\`pack\` of a book with dead space / \`cp book copy\`"
  "\`add\` one person / \`cp book copy && sync copy\`"
  "\`pack\` of a book with dead space / \`cp book copy && sync copy\`"
  "\`pack\` of a packed book (nothing to write) / \`cp book copy\`"
  "window start (the book opened, the name list its view) / \`cp book copy\`"
  "window quit, nothing changed / \`cp book copy\`"
  "window: resident bytes per name (not a ratio)"
)
declare -A figure

for n in "$@"; do
  runs=${RUNS:-$((n >= 1000000 ? 5 : 9))}
  name=$("$make_books" "$n" "$work")
  quoted=${name//\'/\'\'}
  book=$work/book.rir db=$work/people.db
  add="'$book_tool' add '$work/work.rir' 'Zimmer, New Person' --HomePhone '+44 20 7946 0000'"
  insert="sqlite3 '$work/work.db' \"INSERT INTO people VALUES('Zimmer, New Person', x'00')\""
  echo "$n names: $(du -h "$book" | cut -f1) book, $runs pairs per figure" >&2

  figure[0,$n]=$(pair "$runs" none "'$book_tool' list '$book'" none \
    "sqlite3 '$db' 'SELECT name FROM people ORDER BY name'")
  figure[1,$n]=$(pair "$runs" none "'$book_tool' list '$book'" none "cat '$book'")
  figure[2,$n]=$(pair "$runs" none "'$book_tool' show '$book' '$name'" none \
    "sqlite3 '$db' \"SELECT data FROM people WHERE name = '$quoted'\"")
  figure[3,$n]=$(pair "$runs" copy_book "$add" copy_db "$insert")
  figure[4,$n]=$(pair "$runs" copy_book "$add" none "cp '$book' '$work/copy.rir'")
  pack="'$book_tool' pack '$work/work.rir'"
  figure[5,$n]=$(pair "$runs" copy_unpacked "$pack" none "cp '$book' '$work/copy.rir'")
  # add and pack put the new book on the disk before it replaces the old one; so does this cp.
  copy_synced="cp '$book' '$work/copy.rir' && sync '$work/copy.rir'"
  figure[6,$n]=$(pair "$runs" copy_book "$add" none "$copy_synced")
  figure[7,$n]=$(pair "$runs" copy_unpacked "$pack" none "$copy_synced")
  figure[8,$n]=$(pair "$runs" copy_book "$pack" none "cp '$book' '$work/copy.rir'")
  read -r figure[9,$n] figure[10,$n] figure[11,$n] < <(window_figures "$n")
  rm -f "$work"/work.rir "$work"/work.db "$work"/copy.rir
done

header="| ratio (lumbrel-book / peer) |"
rule="|---|"
for n in "$@"; do
  header+=" $(sed ':a;s/\B[0-9]\{3\}\>/,&/;ta' <<<"$n") |"
  rule+="---|"
done
echo "$header"
echo "$rule"
for r in "${!rows[@]}"; do
  line="| ${rows[$r]} |"
  for n in "$@"; do
    line+=" ${figure[$r,$n]} |"
  done
  echo "$line"
done
