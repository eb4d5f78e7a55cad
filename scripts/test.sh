#!/usr/bin/env bash
# Sets up the machine, builds Lumbrel and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMBREL_WERROR=ON
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)" -LE fuzz

# The fuzz targets, built with clang and the sanitizers, each run for 30 seconds.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DLUMBREL_FUZZ=ON -DBUILD_TESTING=OFF -DLUMBREL_WERROR=ON
cmake --build build-fuzz --target lumbrel_fuzzers
ctest --test-dir build-fuzz -L fuzz --output-on-failure -j "$(nproc)"
