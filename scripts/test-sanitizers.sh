#!/usr/bin/env bash
# Builds the engine and its tests once more with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=build-asan
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSPACELENS_SANITIZE=address,undefined \
  -DSPACELENS_BUILD_GUI=OFF -DSPACELENS_BUILD_BENCH=OFF
cmake --build "$BUILD_DIR"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$BUILD_DIR" --output-on-failure -j2
