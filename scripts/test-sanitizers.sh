#!/usr/bin/env bash
# Builds the engine, the CLI and their tests once more with AddressSanitizer
# and UndefinedBehaviorSanitizer, and once with ThreadSanitizer (the engines
# walk and read on several threads), and runs the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
run() { # BUILD_DIR SANITIZERS
  cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSPACELENS_SANITIZE="$2" \
    -DSPACELENS_BUILD_GUI=OFF -DSPACELENS_BUILD_BENCH=OFF
  cmake --build "$1"
  ctest --test-dir "$1" --output-on-failure -j2
}
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run build-asan address,undefined
TSAN_OPTIONS=halt_on_error=1 run build-tsan thread
