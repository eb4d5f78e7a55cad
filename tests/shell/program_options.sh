#!/usr/bin/env bash
# lumbrel --help and --version print and exit 0 without a display; the help names the
# argument that keeps the window hidden and where the settings are.
set -euo pipefail
program=$1
unset DISPLAY WAYLAND_DISPLAY
help=$("$program" --help)
for want in "Usage: lumbrel" "--version" "icon only" "registry.reg" "Address.rir"; do
  grep -qF -- "$want" <<<"$help" || { echo "--help does not mention \"$want\":"; echo "$help"; exit 1; }
done
version=$("$program" --version)
[[ $version =~ ^lumbrel\ [0-9]+\.[0-9]+ ]] || { echo "--version printed: $version"; exit 1; }
echo "--help and --version answered"
