#!/usr/bin/env bash
# Installed into a fresh prefix, the desktop entry, the AppStream metainfo and the manual pages
# lumbrel(1) and lumbrel-book(1) are where desktops and man look for them, and each validates.
set -euo pipefail
build=$1
prefix=$(mktemp -d "${TMPDIR:-/tmp}/lumbrel-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
desktop-file-validate "$prefix/share/applications/lumbrel.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/org.lumbrel.lumbrel.metainfo.xml"
for page in lumbrel lumbrel-book; do
  file="$prefix/share/man/man1/$page.1"
  [ -f "$file" ] || { echo "$page(1) is not installed"; exit 1; }
  warnings=$(groff -man -Tutf8 -ww -z "$file" 2>&1)
  [ -z "$warnings" ] || { echo "$page(1): $warnings"; exit 1; }
done
echo "the installed desktop entry, metainfo and manual pages validate"
