#!/usr/bin/env bash
# Builds the libFuzzer target for reading saved scans with clang
# (AddressSanitizer and UndefinedBehaviorSanitizer) and runs it.
#   scripts/fuzz-saved-scan.sh [SECONDS]      default 600
# Needs clang (Debian: apt-get install clang). Findings land in
# build-fuzz-saved-scan/findings/; the corpus grows in build-fuzz-saved-scan/corpus/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
CXX=${FUZZ_CXX:-clang++}
command -v "$CXX" >/dev/null || { echo "$CXX fehlt (apt-get install clang)" >&2; exit 2; }
out=build-fuzz-saved-scan
mkdir -p "$out/corpus" "$out/findings" "$out/generated/spacelens"
# The reader needs the engine's analysis and its platform layer, not the rest.
cat > "$out/generated/spacelens/version.h" <<'VERSION'
#pragma once
#define SPACELENS_VERSION_MAJOR 0
#define SPACELENS_VERSION_MINOR 0
#define SPACELENS_VERSION_RELEASE 0
#define SPACELENS_VERSION_BUILD 0
VERSION
sources=(
  fuzz/saved_scan_fuzzer.cpp
  src/core/saved_scan/scan_import.cpp src/core/saved_scan/json_scanner.cpp
  src/core/analysis/*.cpp src/core/error_text.cpp src/core/folder_walk.cpp src/core/worker_limit.cpp
  src/core/operation.cpp src/core/platform/posix_*.cpp src/core/platform/program_version.cpp
)
"$CXX" -std=c++20 -g -O1 -Wall -Wextra -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -I src -I "$out/generated" "${sources[@]}" -lpthread -o "$out/saved_scan_fuzzer"
cp -n fuzz/corpus/saved_scan/* "$out/corpus/"
exec "$out/saved_scan_fuzzer" "$out/corpus" -max_total_time="$seconds" -max_len=20000 -timeout=10 \
  -artifact_prefix="$out/findings/" -print_final_stats=1
