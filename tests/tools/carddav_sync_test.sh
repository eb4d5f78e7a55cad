#!/usr/bin/env bash
# End-to-end: a book synced through a vdir and vdirsyncer to a CardDAV server (radicale on
# 127.0.0.1, folder storage) and from there into a second book; then one person changed in
# each book, everything synced again, and both books hold the same people, whole.
# Usage: carddav_sync_test.sh LUMBREL_BOOK
set -euo pipefail
tool=$1

root=$(mktemp -d "${TMPDIR:-/tmp}/lumbrel-carddav-XXXXXX")
radicale_pid=
cleanup() {
  if [ -n "$radicale_pid" ]; then
    kill "$radicale_pid" 2>/dev/null || true
    wait "$radicale_pid" 2>/dev/null || true
  fi
  rm -rf "$root"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -f "$root/radicale.log" ] && sed 's/^/radicale: /' "$root/radicale.log" >&2
  exit 1
}

export TMPDIR=$root/tmp XDG_DATA_HOME=$root/data HOME=$root LUMBREL_CODEPAGE=1252 LC_ALL=C.UTF-8
mkdir -p "$TMPDIR" "$root/server/collection-root/test/contacts" "$root/vdirA" "$root/vdirB"
echo '{"tag": "VADDRESSBOOK"}' >"$root/server/collection-root/test/contacts/.Radicale.props"

port=$(/usr/bin/python3 -c \
  'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
radicale --config "" --server-hosts "127.0.0.1:$port" --auth-type none \
  --rights-type authenticated --storage-filesystem-folder "$root/server" \
  --logging-level warning >"$root/radicale.log" 2>&1 &
radicale_pid=$!
for _ in $(seq 100); do
  /usr/bin/python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1)" \
    2>/dev/null && break
  sleep 0.1
done

# One vdirsyncer set-up per side: its vdir and the server's address book.
for side in A B; do
  cat >"$root/vdirsyncer$side.conf" <<EOF
[general]
status_path = "$root/status$side/"

[pair contacts]
a = "local"
b = "server"
collections = null

[storage local]
type = "filesystem"
path = "$root/vdir$side/"
fileext = ".vcf"

[storage server]
type = "carddav"
url = "http://127.0.0.1:$port/test/contacts/"
username = "test"
password = "test"
EOF
  vdirsyncer -c "$root/vdirsyncer$side.conf" discover >/dev/null 2>&1 || fail "vdirsyncer discover $side"
done

# Book and vdir of a side in step, then vdir and server.
sync_side() {
  "$tool" sync "$root/book$1" "$root/vdir$1" >"$root/sync$1.out" || fail "lumbrel-book sync $1"
  vdirsyncer -c "$root/vdirsyncer$1.conf" sync >"$root/vdirsyncer$1.out" 2>&1 ||
    fail "vdirsyncer sync $1: $(cat "$root/vdirsyncer$1.out")"
  "$tool" sync "$root/book$1" "$root/vdir$1" >>"$root/sync$1.out" || fail "lumbrel-book sync $1"
}
records() {
  "$tool" export "$root/book$1" --format json
}

"$tool" add "$root/bookA" "Ann Smith" --Title Dr --HomeAddress1 "12 High St" \
  --HomeAddress3 Leeds --HomeAddress5 "LS1 1AA" --HomePhone "0113 496 0000" \
  --HomeEMail ann@example.com --BusinessAddress1 "Acme, Ltd" --BusinessPhone "01274 000" \
  --Notes $'Likes tea\nMobile: 07700 900123'
"$tool" add "$root/bookA" "Bob Jones" --BusinessEMail bob@example.com --HomeFax 555
"$tool" add "$root/bookA" "Zoë Ångström" --HomeWeb https://zoe.example

sync_side A
sync_side B
[ "$(records B)" = "$(records A)" ] || fail "the second book differs after the first sync:
$(records B)"
[ "$(ls "$root/server/collection-root/test/contacts" | grep -c '\.vcf$')" = 3 ] ||
  fail "the server holds: $(ls "$root/server/collection-root/test/contacts")"

"$tool" set "$root/bookA" "Ann Smith" --HomePhone "0113 496 1111"
"$tool" set "$root/bookB" "Bob Jones" --BusinessEMail bob@jones.example
sync_side A
sync_side B
sync_side A

[ "$(records B)" = "$(records A)" ] || fail "the books differ:
A: $(records A)
B: $(records B)"
phone=$("$tool" show "$root/bookB" "Ann Smith" --json | grep '"HomePhone"')
[ "$phone" = '  "HomePhone": "0113 496 1111",' ] || fail "Ann's phone in book B: $phone"
mail=$("$tool" show "$root/bookA" "Bob Jones" --json | grep '"BusinessEMail"')
[ "$mail" = '  "BusinessEMail": "bob@jones.example",' ] || fail "Bob's e-mail in book A: $mail"
[ "$("$tool" list "$root/bookA")" = $'Ann Smith\nBob Jones\nZoë Ångström' ] ||
  fail "book A lists: $("$tool" list "$root/bookA")"
[ "$(ls "$XDG_DATA_HOME/lumbrel/sync" | wc -l)" = 2 ] || fail "sync states: $(ls "$XDG_DATA_HOME/lumbrel/sync")"
echo "PASS: two books in step through radicale and vdirsyncer"
