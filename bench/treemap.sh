#!/usr/bin/env bash
# The treemap ("Kachelansicht") at 3,000,000 files: layout and drawing time,
# the time from the folder's selection to the picture and the longest time
# the window's event loop was kept waiting (while the picture is made, while
# the window is resized twenty times, while the page zooms in and out), on a
# synthetic deep scan of 300,000 folders with ten files each, built in memory
# as the scan and its roll-up leave it (no disk is read). Medians of the runs;
# the load is printed before and after.
#
#   [BUILD_DIR=build] bench/treemap.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD_DIR:-build}
RUNS=${1:-5}
echo "load before: $(uptime)"
QT_QPA_PLATFORM=offscreen "$BUILD/bench/spacelens-window-treemap" "$RUNS" 2> /dev/null
echo "load after: $(uptime)"
