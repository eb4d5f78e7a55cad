#!/usr/bin/env bash
# Sets up the machine, builds Lumbrel and runs every test. Then clang builds it all again with
# AddressSanitizer and UndefinedBehaviorSanitizer (in build-asan), so that a memory fault or
# undefined behaviour fails the run: there every test that needs no display runs once more, and
# each fuzz target for 30 seconds.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMBREL_WERROR=ON
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)" -LE fuzz

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DLUMBREL_SANITIZE=ON -DLUMBREL_FUZZ=ON -DLUMBREL_WERROR=ON
cmake --build build-asan
ctest --test-dir build-asan --output-on-failure -j "$(nproc)" -LE e2e
