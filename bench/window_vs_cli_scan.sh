#!/usr/bin/env bash
# The deep scan from the window against `spacelens-cli scan` on the same
# folder, warm cache: the CLI with hyperfine, the window with its driver
# (a click on the prompt line to the charts showing the result).
#
#   [BUILD_DIR=build] bench/window_vs_cli_scan.sh FOLDER [RUNS]
set -euo pipefail
BUILD=${BUILD_DIR:-build}
[ $# -ge 1 ] || { sed -n '2,6p' "$0"; exit 2; }
FOLDER=$1
RUNS=${2:-5}
CLI=$BUILD/src/cli/spacelens-cli
"$CLI" scan --json "$FOLDER" > /dev/null # warms the cache
hyperfine --warmup 1 --runs "$RUNS" --style basic -n cli "$CLI scan --json '$FOLDER'"
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$BUILD/bench/spacelens-window-scan" "$FOLDER" "$RUNS"
