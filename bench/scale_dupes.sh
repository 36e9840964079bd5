#!/usr/bin/env bash
# The duplicate search on many small duplicates beside jdupes, in the same
# run: folders of COUNT files, two copies of 2,000-2,500 bytes a group
# (bench/window/make_copy_pairs.py), warm cache.
#
#   bench/scale_dupes.sh [-r ROUNDS] [COUNT...]        (default: -r 5 100000 1000000)
#
# The folders are made once, in $SLSCALE_DIR/pairs-COUNT (default
# /work/slscale), outside the checkout; delete them when done. The CLI is
# $SPACELENS_CLI (default build/src/cli/spacelens-cli); with
# $SPACELENS_CLI_BEFORE set, that build runs beside it as "before". Each
# round runs `dupes --no-min-size` and `jdupes -r -q` once each (and the
# build before), the order turned every other round, so that both share the
# machine's ups and downs. Prints per COUNT and command the medians of wall
# time, CPU time (user + system) and peak RSS (GNU time), and the median of
# the rounds' ratios to jdupes.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROUNDS=5
while getopts "r:h" opt; do
    case $opt in
    r) ROUNDS=$OPTARG ;;
    *) sed -n '2,17p' "$0"; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
if [ $# -ge 1 ]; then COUNTS=("$@"); else COUNTS=(100000 1000000); fi
DIR=${SLSCALE_DIR:-/work/slscale}
CLI=$(realpath "${SPACELENS_CLI:-build/src/cli/spacelens-cli}")
BEFORE=${SPACELENS_CLI_BEFORE:+$(realpath "$SPACELENS_CLI_BEFORE")}
[ -x "$CLI" ] || { echo "no CLI at $CLI (build first or set SPACELENS_CLI)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "GNU time is missing: apt-get install time" >&2; exit 2; }
command -v jdupes > /dev/null || { echo "jdupes is missing: apt-get install jdupes" >&2; exit 2; }
OUT=$(mktemp -d /tmp/spacelens-scale-dupes.XXXXXX)
# The folders lie outside the temporary folder; keep it that way for the CLI.
export TMPDIR=/nonexistent

# One timed run: appends count, name, wall s, CPU s, peak RSS KiB.
run_one() {
    local count=$1 name=$2
    shift 2
    /usr/bin/time -f '%e %U %S %M %x' -o "$OUT/time.txt" "$@" > "$OUT/last.out" 2> "$OUT/last.err" || true
    read -r wall user sys rss code < <(tail -1 "$OUT/time.txt")
    [ "$code" = 0 ] || echo "  $name exited with $code: $(head -c 300 "$OUT/last.err")" >&2
    printf '%s\t%s\t%s\t%s\t%s\n' "$count" "$name" "$wall" "$(echo "$user + $sys" | bc)" "$rss" >> "$OUT/runs.tsv"
}

: > "$OUT/runs.tsv"
for count in "${COUNTS[@]}"; do
    folder=$DIR/pairs-$count
    if [ ! -e "$folder.complete" ]; then
        echo "making $folder ..." >&2
        mkdir -p "$folder"
        python3 "$HERE/window/make_copy_pairs.py" "$folder" "$count" --restore
        sync
        touch "$folder.complete"
    fi
    names=(dupes jdupes)
    cmds=("'$CLI' dupes --no-min-size '$folder'" "jdupes -r -q '$folder'")
    if [ -n "$BEFORE" ]; then
        names+=("dupes (before)")
        cmds+=("'$BEFORE' dupes --no-min-size '$folder'")
    fi
    for i in "${!cmds[@]}"; do sh -c "${cmds[$i]}" > /dev/null 2>&1 || true; done # warm-up
    for ((round = 1; round <= ROUNDS; round++)); do
        echo "$count files, round $round/$ROUNDS (load $(cut -d' ' -f1-3 /proc/loadavg))" >&2
        for ((k = 0; k < ${#cmds[@]}; k++)); do
            at=$k
            ((round % 2 == 0)) && at=$((${#cmds[@]} - 1 - k))
            run_one "$count" "${names[$at]}" sh -c "exec ${cmds[$at]}"
        done
    done
done

awk -F'\t' '
    function median(list, count,   sorted, i, j, t) {
        for (i = 1; i <= count; i++) sorted[i] = list[i]
        for (i = 2; i <= count; i++)
            for (j = i; j > 1 && sorted[j - 1] > sorted[j]; j--) { t = sorted[j]; sorted[j] = sorted[j - 1]; sorted[j - 1] = t }
        return count % 2 ? sorted[(count + 1) / 2] : (sorted[count / 2] + sorted[count / 2 + 1]) / 2
    }
    {
        key = $1 "\t" $2
        if (!(key in n)) order[++keys] = key
        k = ++n[key]
        wall[key, k] = $3 + 0; cpu[key, k] = $4 + 0; rss[key, k] = $5 + 0
    }
    END {
        print "| files | command | wall s | CPU s | peak RSS MiB | wall / jdupes | RSS / jdupes | runs |"
        print "|---:|---|---:|---:|---:|---:|---:|---:|"
        for (i = 1; i <= keys; i++) {
            key = order[i]; split(key, part, "\t")
            peer = part[1] "\tjdupes"
            for (k = 1; k <= n[key]; k++) {
                w[k] = wall[key, k]; c[k] = cpu[key, k]; r[k] = rss[key, k]
                rw[k] = wall[key, k] / wall[peer, k]; rr[k] = rss[key, k] / rss[peer, k]
            }
            printf "| %s | %s | %.2f | %.2f | %.1f | %.2f | %.2f | %d |\n", part[1], part[2], median(w, n[key]),
                median(c, n[key]), median(r, n[key]) / 1024, median(rw, n[key]), median(rr, n[key]), n[key]
        }
    }' "$OUT/runs.tsv"
echo "load at the end: $(cut -d' ' -f1-3 /proc/loadavg); raw runs: $OUT/runs.tsv" >&2
