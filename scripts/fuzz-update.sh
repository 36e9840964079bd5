#!/usr/bin/env bash
# Builds the libFuzzer target for reading update information with clang
# (AddressSanitizer and UndefinedBehaviorSanitizer) and runs it.
#   scripts/fuzz-update.sh [SECONDS]      default 600
# Needs clang (Debian: apt-get install clang). Findings land in
# build-fuzz/findings/; the corpus grows in build-fuzz/corpus/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
CXX=${FUZZ_CXX:-clang++}
command -v "$CXX" >/dev/null || { echo "$CXX fehlt (apt-get install clang)" >&2; exit 2; }
out=build-fuzz
mkdir -p "$out/corpus" "$out/findings"
"$CXX" -std=c++20 -g -O1 -Wall -Wextra -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -I src fuzz/update_info_fuzzer.cpp src/core/update/update_info.cpp src/core/update/update_version.cpp \
  -o "$out/update_info_fuzzer"
cp -n fuzz/corpus/update_info/* "$out/corpus/"
exec "$out/update_info_fuzzer" "$out/corpus" -max_total_time="$seconds" -max_len=70000 \
  -artifact_prefix="$out/findings/" -print_final_stats=1
