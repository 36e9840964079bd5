#!/usr/bin/env bash
# Times our scan, dupes and oneclick against du, gdu, jdupes and rdfind in
# the same run, with a cold page cache (dropped before every run) and a warm
# one, and prints a table of medians (wall time and peak RSS).
#
#   bench/cold_warm_peers.sh [-r RUNS] [-m cold,warm] [-s corpus,real] [-o OUT] CORPUS_ROOT
#
# CORPUS_ROOT holds dupes/ and, for the scan, tree/ as made by the team's
# corpus generator (gen_corpus.py ROOT 1). Cold rounds also time the floor of
# the duplicate search: a parallel read (bench/parallel_read.py, 16 threads)
# of the files that end up in groups, which every search has to read; the
# summary gives those bytes, the device's rate for them and the search's time
# over the floor. A second floor adds what the search must also read of the
# other files of the groups' sizes: each as far as it agrees with one of them
# (bench/must_read.py). Suite "real" compares `dupes --no-min-size` with
# `jdupes -r` on $REAL_TREES (default "/usr/share /usr/lib"), warm only.
# The CLI is $SPACELENS_CLI (default build/src/cli/spacelens-cli); extra
# arguments for all three of its commands come from $SPACELENS_ARGS (for
# example "--threads 8"). With $SPACELENS_CLI_BEFORE set, that build runs
# beside it as "(before)". Dropping the page cache needs root: without it
# the cold part is skipped. Each round runs every command once, in turn, the
# order reversed every other round, so that ours and the peers share the
# machine's ups and downs.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)

RUNS=3
MODES=cold,warm
SUITES=corpus,real
OUT=
while getopts "r:m:s:o:h" opt; do
    case $opt in
    r) RUNS=$OPTARG ;;
    m) MODES=$OPTARG ;;
    s) SUITES=$OPTARG ;;
    o) OUT=$OPTARG ;;
    *) sed -n '2,21p' "$0"; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ $# -eq 1 ] || { sed -n '2,21p' "$0"; exit 2; }
ROOT=$(realpath "$1")
CLI=$(realpath "${SPACELENS_CLI:-build/src/cli/spacelens-cli}")
ARGS=${SPACELENS_ARGS:-}
BEFORE=${SPACELENS_CLI_BEFORE:+$(realpath "$SPACELENS_CLI_BEFORE")}
REAL_TREES=${REAL_TREES:-/usr/share /usr/lib}
OUT=${OUT:-$(mktemp -d /tmp/spacelens-coldwarm.XXXXXX)}
mkdir -p "$OUT"
TREE=$ROOT/tree
DUPES=$ROOT/dupes

[ -x "$CLI" ] || { echo "no CLI at $CLI (build first or set SPACELENS_CLI)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "GNU time is missing: apt-get install time" >&2; exit 2; }
missing=()
for tool in du gdu jdupes rdfind; do
    command -v $tool >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "missing peers: ${missing[*]} (apt-get install ${missing[*]}); they are left out" >&2
fi
has() { command -v "$1" >/dev/null; }

# The corpus lies below /tmp; keep oneclick from taking every file for a
# temporary one.
export TMPDIR=/nonexistent

# name<TAB>command, per suite.
commands=()
if [[ ,$SUITES, == *,corpus,* ]]; then
    [ -d "$DUPES" ] || { echo "no dupes/ below $ROOT" >&2; exit 2; }
    if [ -d "$TREE" ]; then
        commands+=("scan	'$CLI' scan --json $ARGS '$TREE'")
        commands+=("du -s	du -s '$TREE'")
        has gdu && commands+=("gdu	gdu -n -p -c '$TREE'")
    fi
    commands+=("dupes	'$CLI' dupes --no-min-size --format json $ARGS '$DUPES'")
    has jdupes && commands+=("jdupes	jdupes -r -q '$DUPES'")
    has rdfind && commands+=("rdfind	rdfind -dryrun true -outputname '$OUT/rdfind.txt' '$DUPES'")
    commands+=("oneclick	'$CLI' oneclick --no-min-size --json $ARGS '$DUPES'")
    if [ -n "$BEFORE" ]; then
        [ -d "$TREE" ] && commands+=("scan (before)	'$BEFORE' scan --json $ARGS '$TREE'")
        commands+=("dupes (before)	'$BEFORE' dupes --no-min-size --format json $ARGS '$DUPES'")
        commands+=("oneclick (before)	'$BEFORE' oneclick --no-min-size --json $ARGS '$DUPES'")
    fi
fi
real=()
if [[ ,$SUITES, == *,real,* ]]; then
    real+=("dupes (real)	'$CLI' dupes --no-min-size --format json $ARGS $REAL_TREES")
    has jdupes && real+=("jdupes -r (real)	jdupes -r -q $REAL_TREES")
    [ -n "$BEFORE" ] && real+=("dupes (real, before)	'$BEFORE' dupes --no-min-size --format json $ARGS $REAL_TREES")
fi

drop_caches() { sync; echo 3 > /proc/sys/vm/drop_caches; }

# The files in groups (NUL-ended paths) and their bytes, from our search.
list_group_files() {
    sh -c "'$CLI' dupes --no-min-size --format json $ARGS '$DUPES'" 2> /dev/null | python3 -c '
import json, sys
total = 0
with open(sys.argv[1], "wb") as listed:
    for group in json.load(sys.stdin)["groups"]:
        for path in group["files"]:
            listed.write(path.encode("utf-8", "surrogateescape") + b"\0")
            total += group["size"]
print(total)' "$OUT/groups.lst" > "$OUT/groups.bytes"
    python3 "$HERE/must_read.py" "$DUPES" "$OUT/must.lst" | awk '{print $3}' > "$OUT/must.bytes"
}
if [[ ,$SUITES, == *,corpus,* && ,$MODES, == *,cold,* ]]; then
    list_group_files
    commands+=("floor	python3 '$HERE/parallel_read.py' '$OUT/groups.lst'")
    commands+=("floor (must read)	python3 '$HERE/parallel_read.py' --lengths '$OUT/must.lst'")
fi

# One timed run: appends mode, name, seconds, peak RSS KiB, exit code, round.
run_one() {
    local mode=$1 name=$2 cmd=$3 round=$4
    [ "$mode" = cold ] && drop_caches
    /usr/bin/time -f '%e %M %x' -o "$OUT/time.txt" sh -c "$cmd" > "$OUT/last.out" 2> "$OUT/last.err" || true
    read -r secs rss code < <(tail -1 "$OUT/time.txt")
    # The floor's own clock leaves out the interpreter's start.
    [[ $name == floor* ]] && [ "$code" = 0 ] && read -r _ secs < "$OUT/last.out"
    printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$mode" "$name" "$secs" "$rss" "$code" "$round" >> "$OUT/runs.tsv"
    if [ "$code" != 0 ]; then
        echo "  $name exited with $code: $(head -c 300 "$OUT/last.err")" >&2
    fi
}

# All rounds of one mode over a list of commands.
rounds() {
    local mode=$1; shift
    local list=("$@") n=${#list[@]}
    if [ "$mode" = warm ]; then # warm-up: every command once, untimed; the floor is for cold rounds
        list=()
        for entry in "$@"; do [[ ${entry%%	*} == floor* ]] || list+=("$entry"); done
        n=${#list[@]}
        for entry in "${list[@]}"; do sh -c "${entry#*	}" > /dev/null 2>&1 || true; done
    fi
    for ((round = 1; round <= RUNS; round++)); do
        echo "$mode round $round/$RUNS ($(cut -d' ' -f1-3 /proc/loadavg) load)" >&2
        for ((i = 0; i < n; i++)); do
            local at=$i
            ((round % 2 == 0)) && at=$((n - 1 - i))
            local entry=${list[$at]}
            run_one "$mode" "${entry%%	*}" "${entry#*	}" "$round"
        done
    done
}

: > "$OUT/runs.tsv"
for mode in ${MODES//,/ }; do
    if [ "$mode" = cold ] && [ "$(id -u)" != 0 ]; then
        echo "cold runs need root (sync; echo 3 > /proc/sys/vm/drop_caches): skipped" >&2
        continue
    fi
    [ ${#commands[@]} -gt 0 ] && rounds "$mode" "${commands[@]}"
    [ "$mode" = warm ] && [ ${#real[@]} -gt 0 ] && rounds warm "${real[@]}"
done

# Medians per mode and command, in the order first run.
awk -F'\t' -v runs="$RUNS" '
    function median(list, count,   sorted, i, j, t) {
        for (i = 1; i <= count; i++) sorted[i] = list[i]
        for (i = 2; i <= count; i++)
            for (j = i; j > 1 && sorted[j - 1] > sorted[j]; j--) { t = sorted[j]; sorted[j] = sorted[j - 1]; sorted[j - 1] = t }
        return count % 2 ? sorted[(count + 1) / 2] : (sorted[count / 2] + sorted[count / 2 + 1]) / 2
    }
    {
        key = $1 "\t" $2
        if (!(key in count)) order[++keys] = key
        n = ++count[key]
        secs[key, n] = $3 + 0; rss[key, n] = $4 + 0
        if (min[key] == "" || $3 + 0 < min[key]) min[key] = $3 + 0
        if ($3 + 0 > max[key]) max[key] = $3 + 0
    }
    END {
        print "| cache | command | median s | range s | peak RSS MiB (median) | runs |"
        print "|---|---|---:|---:|---:|---:|"
        for (k = 1; k <= keys; k++) {
            key = order[k]; split(key, part, "\t")
            for (i = 1; i <= count[key]; i++) { s[i] = secs[key, i]; r[i] = rss[key, i] }
            printf "| %s | %s | %.2f | %.2f-%.2f | %.1f | %d |\n", part[1], part[2], median(s, count[key]),
                min[key], max[key], median(r, count[key]) / 1024, count[key]
        }
    }' "$OUT/runs.tsv" | tee "$OUT/results.md"

# The duplicate search against its floors, cold: the median of the rounds'
# ratios beside the ratio of the medians.
floor_summary() {
    local floor=$1 bytes=$2 what=$3
    awk -F'\t' -v floorName="$floor" -v bytes="$bytes" -v what="$what" '
        function median(list, count,   sorted, i, j, t) {
            for (i = 1; i <= count; i++) sorted[i] = list[i]
            for (i = 2; i <= count; i++)
                for (j = i; j > 1 && sorted[j - 1] > sorted[j]; j--) { t = sorted[j]; sorted[j] = sorted[j - 1]; sorted[j - 1] = t }
            return count % 2 ? sorted[(count + 1) / 2] : (sorted[count / 2] + sorted[count / 2 + 1]) / 2
        }
        $1 == "cold" { secs[$2, $6] = $3 + 0; if ($2 == floorName) rounds[++n] = $6 }
        END {
            for (i = 1; i <= n; i++) floor[i] = secs[floorName, rounds[i]]
            f = median(floor, n)
            printf "\n%s (cold): %.1f MB %s, read in parallel in %.2f s (median of %d): %.2f GB/s\n", floorName, bytes / 1e6, what, f, n, bytes / f / 1e9
            split("dupes|dupes (before)|oneclick|oneclick (before)|jdupes", names, "|")
            for (k = 1; k in names; k++) {
                m = 0
                for (i = 1; i <= n; i++)
                    if ((names[k], rounds[i]) in secs) { own[++m] = secs[names[k], rounds[i]]; ratio[m] = own[m] / floor[i] }
                if (m) printf "%s: %.2f s, %.2f times the floor (median of the rounds: %.2f)\n", names[k], median(own, m), median(own, m) / f, median(ratio, m)
            }
        }' "$OUT/runs.tsv" | tee -a "$OUT/results.md"
}
if [ -s "$OUT/groups.bytes" ] && grep -q "^cold	floor	" "$OUT/runs.tsv"; then
    floor_summary floor "$(cat "$OUT/groups.bytes")" "in groups"
    floor_summary "floor (must read)" "$(cat "$OUT/must.bytes")" "in groups and the other files of their sizes as far as they agree"
fi
echo "raw runs: $OUT/runs.tsv" >&2
