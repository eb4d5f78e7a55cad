#!/usr/bin/env bash
# Sets up the machine, builds Lumbrel and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMBREL_WERROR=ON
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)"
