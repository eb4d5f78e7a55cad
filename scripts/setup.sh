#!/usr/bin/env bash
# Installs the Debian packages that building and testing Lumbrel need.
# Only missing packages are installed; running it again changes nothing.
set -euo pipefail

packages=(
  # build
  g++ cmake ninja-build pkg-config libicu-dev qt6-base-dev qt6-svg-dev qt6-qpa-plugins
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # the sanitized tests and the fuzz targets: clang with libFuzzer and the sanitizer runtimes
  clang libclang-rt-dev
  # bench/compare.sh times lumbrel-book against sqlite3 on the same people
  sqlite3 libsqlite3-dev
  # end-to-end tests: a virtual display, a tray host, input and screenshots
  xvfb trayer xdotool x11-utils imagemagick fonts-liberation2 fonts-dejavu-core
  # the session test's own session manager
  libsm-dev libice-dev
  # the screen-reader test: a session bus and the accessibility bus, read from Python
  dbus-daemon dbus-bin at-spi2-core python3-gi gir1.2-atspi-2.0
  # the installed desktop entry and metadata are checked
  desktop-file-utils appstream groff-base
  # interchange tests: independent vCard readers, a CardDAV server and the vdir syncer
  python3-vobject khard radicale vdirsyncer
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "setup: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq "${missing[@]}"
