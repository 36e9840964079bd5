#!/usr/bin/env bash
# The window's result lists against the CLI on folders of duplicate pairs
# (ROWS files, two copies a group), warm cache, with and without the
# accessibility interface:
# - CLI: `dupes --no-min-size` and `oneclick --no-min-size`, median of 3,
#   wall time and peak RSS;
# - window: the duplicates panel's search, ticks, selection commands,
#   export and the delete of 100,000 ticked files (against `xargs rm` on the
#   same files), then the one-click scan, each in a fresh process.
# Deleted files are written again, and written out (sync) before each
# delete: on a file system mounted with "discard" a delete costs most in
# freeing blocks already on disk.
#
#   [BUILD_DIR=build] [FIXTURES=~/spacelens-result-fixtures] bench/window_results.sh [ROWS...]
#
# ROWS defaults to 100000 1000000. FIXTURES must not lie in the temporary
# folder ($TMPDIR, /tmp): the one-click scan counts the files there as
# temporary files. Needs GNU time, and for the runs with accessibility the
# Debian packages xvfb, xauth, dbus-bin and at-spi2-core.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
BUILD=${BUILD_DIR:-build}
FIXTURES=${FIXTURES:-$HOME/spacelens-result-fixtures}
CLI=$BUILD/src/cli/spacelens-cli
WINDOW=$BUILD/bench/spacelens-window-results
if [ $# -ge 1 ]; then ROWS=("$@"); else ROWS=(100000 1000000); fi
RESULTS=$FIXTURES/results
mkdir -p "$RESULTS"

fixture() { echo "$FIXTURES/rows$1"; }

make_fixture() {
    local folder
    folder=$(fixture "$1")
    python3 "$HERE/window/make_copy_pairs.py" "$folder" "$1" --restore
    sync
}

# Median wall time (s) and peak RSS (MiB) of three runs of a command.
median_of_3() {
    local runs=() timing
    timing=$(mktemp)
    for _ in 1 2 3; do
        /usr/bin/time -f '%e %M' -o "$timing" "$@" > /dev/null 2>&1
        runs+=("$(cat "$timing")")
    done
    rm -f "$timing"
    printf '%s\n' "${runs[@]}" | sort -n | sed -n 2p | awk '{printf "%.3f %.1f\n", $1, $2 / 1024}'
}

# The window program, headless, or with the accessibility bus on an X display.
window() {
    local a11y=$1
    shift
    if [ "$a11y" = on ]; then
        xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- "$HERE/window/with_accessibility.sh" "$WINDOW" "$@"
    else
        QT_QPA_PLATFORM=offscreen "$WINDOW" "$@"
    fi
}

figure() { awk -v key="$2:" '$1 == key { print $2 }' "$1"; }

for rows in "${ROWS[@]}"; do
    folder=$(fixture "$rows")
    make_fixture "$rows"
    "$CLI" dupes --no-min-size "$folder" > /dev/null # warms the cache
    read -r cli_s cli_mb < <(median_of_3 "$CLI" dupes --no-min-size "$folder")
    read -r one_s one_mb < <(median_of_3 "$CLI" oneclick --no-min-size "$folder")
    for a11y in off on; do
        out=$RESULTS/$rows-$a11y.txt
        list=$RESULTS/$rows-$a11y.deleted
        {
            echo "cli_dupes_s: $cli_s"
            echo "cli_dupes_peak_mb: $cli_mb"
            echo "cli_oneclick_s: $one_s"
            echo "cli_oneclick_peak_mb: $one_mb"
        } > "$out"
        window "$a11y" duplicates "$folder" "$RESULTS/$rows-$a11y.export" "$list" 2> "$out.log" | tee -a "$out"
        make_fixture "$rows"
        /usr/bin/time -f 'xargs_rm_s: %e' -a -o "$out" xargs -0 rm -- < "$list"
        tail -1 "$out"
        make_fixture "$rows"
        window "$a11y" oneclick "$folder" 2>> "$out.log" | grep -v accessibility_active | tee -a "$out"
    done
done

# One column per run.
columns=()
for rows in "${ROWS[@]}"; do
    for a11y in off on; do columns+=("$rows-$a11y"); done
done
printf '%-28s' "rows-accessibility"
printf '%16s' "${columns[@]}"
echo
for key in accessibility_active cli_dupes_s search_s search_stall_ms cli_dupes_peak_mb idle_peak_mb search_peak_mb \
    search_peak_over_idle_mb tick_ms tick_max_ms tick_all_ms invert_ms clear_ms export_s export_stall_ms \
    export_file_mb delete_ticked delete_s xargs_rm_s delete_stall_ms cli_oneclick_s cli_oneclick_peak_mb oneclick_s \
    oneclick_stall_ms oneclick_peak_mb oneclick_duplicate_rows oneclick_temp_rows; do
    printf '%-28s' "$key"
    for column in "${columns[@]}"; do printf '%16s' "$(figure "$RESULTS/$column.txt" "$key")"; done
    echo
done
