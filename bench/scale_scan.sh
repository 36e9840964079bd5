#!/usr/bin/env bash
# The deep scan at scale, beside `du -s` in the same run: `spacelens-cli scan
# --json` on trees of 300,000 and 3,000,000 files (30,000 and 300,000
# folders), and the window's deep scan ("Intensiv-Scan", from the click to the
# charts) of the larger one. Warm cache; each round runs every command once,
# the order reversed every other round; medians of the rounds. Peak memory
# from GNU time; bytes per folder are the peak over the tree's folders. One
# more run each of the CLI and the window gives the peak of the memory they
# allocate (bench/peak_memory.py), without the pages of shared libraries
# that an idle window alone holds.
#
#   [BUILD_DIR=build] [SPACELENS_SCALE_DIR=/work/slscale] [SPACELENS_CLI_BEFORE=old-cli] \
#     bench/scale_scan.sh [-r ROUNDS] [-w WINDOW_ROUNDS] [-s 1,10]
#
# The trees are made once (gen_corpus.py of the team's benchmark kit; the
# larger one takes about 22 GB and several minutes) below
# $SPACELENS_SCALE_DIR and kept there for later runs. SPACELENS_CLI_BEFORE
# adds an older build of the CLI to the same rounds.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD_DIR:-build}
DIR=${SPACELENS_SCALE_DIR:-/work/slscale}
KIT=${SPACELENS_BENCH_KIT:-../shared/bench}
ROUNDS=5
WINDOW_ROUNDS=3
SCALES=1,10
while getopts "r:w:s:h" opt; do
  case $opt in
    r) ROUNDS=$OPTARG ;;
    w) WINDOW_ROUNDS=$OPTARG ;;
    s) SCALES=$OPTARG ;;
    *) sed -n '2,16p' "$0"; exit 2 ;;
  esac
done
CLI=$BUILD/src/cli/spacelens-cli
WINDOW=$BUILD/bench/spacelens-window-scan
BEFORE=${SPACELENS_CLI_BEFORE:-}
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT

tree_of() { echo "$DIR/s$1/tree"; }

make_tree() {
  local scale=$1 tree
  tree=$(tree_of "$scale")
  if [ ! -d "$tree" ]; then
    echo "making the tree of scale $scale in $tree ..." >&2
    python3 "$KIT/gen_corpus.py" "$DIR/s$scale" "$scale" --only tree > /dev/null
  fi
}

# One timed run: appends "wall user sys peakKiB" to $OUT/NAME.
measure() {
  local name=$1
  shift
  /usr/bin/time -f "%e %U %S %M" -o "$OUT/time" "$@" > /dev/null 2> "$OUT/stderr" || true
  tail -1 "$OUT/time" >> "$OUT/$name"
}

# The window's own figure of a run ("median X s" of one run) beside its peak.
measure_window() {
  local name=$1 tree=$2
  QT_QPA_PLATFORM=offscreen /usr/bin/time -f "%M" -o "$OUT/time" "$WINDOW" "$tree" 1 > "$OUT/window" 2> /dev/null || true
  local seconds peak
  seconds=$(sed -n 's/.*median \([0-9.]*\) s.*/\1/p' "$OUT/window")
  peak=$(tail -1 "$OUT/time")
  echo "$seconds 0 0 $peak" >> "$OUT/$name"
}

echo "load before: $(uptime | sed 's/.*load average: //')"
IFS=, read -ra scales <<< "$SCALES"
for scale in "${scales[@]}"; do
  make_tree "$scale"
  tree=$(tree_of "$scale")
  folders=$("$CLI" scan --json --folders "$tree" | python3 -c 'import json,sys; print(len(json.load(sys.stdin)["records"]))')
  echo "$folders" > "$OUT/folders.$scale"
  du -s "$tree" > /dev/null # warms the cache
  commands=(du cli)
  [ -n "$BEFORE" ] && commands+=(before)
  for round in $(seq "$ROUNDS"); do
    order=("${commands[@]}")
    if (( round % 2 == 0 )); then
      order=($(printf '%s\n' "${commands[@]}" | tac))
    fi
    for c in "${order[@]}"; do
      case $c in
        du) measure "du.$scale" du -s "$tree" ;;
        cli) measure "cli.$scale" "$CLI" scan --json "$tree" ;;
        before) measure "before.$scale" "$BEFORE" scan --json "$tree" ;;
      esac
    done
  done
  if [ "$scale" = "${scales[-1]}" ] && [ -x "$WINDOW" ] && (( WINDOW_ROUNDS > 0 )); then
    mkdir -p "$OUT/empty"
    measure_window "idle" "$OUT/empty"
    for round in $(seq "$WINDOW_ROUNDS"); do
      if (( round % 2 )); then
        measure "wcli.$scale" "$CLI" scan --json "$tree"
        measure_window "window.$scale" "$tree"
      else
        measure_window "window.$scale" "$tree"
        measure "wcli.$scale" "$CLI" scan --json "$tree"
      fi
    done
    # Apart from the timed runs: the sampling costs a little CPU.
    python3 bench/peak_memory.py "$OUT/anon.cli" "$CLI" scan --json "$tree" > /dev/null 2>&1 || true
    QT_QPA_PLATFORM=offscreen python3 bench/peak_memory.py "$OUT/anon.window" "$WINDOW" "$tree" 1 > /dev/null 2>&1 || true
  fi
done
echo "load after: $(uptime | sed 's/.*load average: //')"

python3 - "$OUT" "$SCALES" "$ROUNDS" "$WINDOW_ROUNDS" <<'EOF'
import os, statistics, sys
out, scales, rounds, wrounds = sys.argv[1], sys.argv[2].split(","), sys.argv[3], sys.argv[4]

def runs(name):
    path = os.path.join(out, name)
    if not os.path.exists(path):
        return None
    rows = [line.split() for line in open(path) if line.strip()]
    return [(float(w), float(u) + float(s), int(m)) for w, u, s, m in rows]

def med(rows, i):
    return statistics.median(r[i] for r in rows)

print(f"\nwarm cache, medians of {rounds} rounds (window: {wrounds}); CPU is user + system time")
print("| tree | command | wall s | × du | CPU s | × du's CPU | peak MiB | bytes per folder |")
print("|---|---|---:|---:|---:|---:|---:|---:|")
for scale in scales:
    folders = int(open(os.path.join(out, f"folders.{scale}")).read())
    du = runs(f"du.{scale}")
    label = f"{folders:,} folders"
    for name, what in (("du", "`du -s`"), ("cli", "`scan --json`"), ("before", "`scan --json`, before")):
        rows = runs(f"{name}.{scale}")
        if not rows:
            continue
        wall, cpu, peak = med(rows, 0), med(rows, 1), med(rows, 2)
        per = "" if name == "du" else f"{peak * 1024 / folders:,.0f}"
        print(f"| {label} | {what} | {wall:.2f} | {wall / med(du, 0):.2f} | {cpu:.2f} | {cpu / med(du, 1):.2f} "
              f"| {peak / 1024:.1f} | {per} |")
    window, wcli, idle = runs(f"window.{scale}"), runs(f"wcli.{scale}"), runs("idle")
    if window and wcli:
        w, c = med(window, 0), med(wcli, 0)
        wp, cp, ip = med(window, 2), med(wcli, 2), idle[0][2]
        print(f"| {label} | `scan --json` beside the window | {c:.2f} | | | | {cp / 1024:.1f} | {cp * 1024 / folders:,.0f} |")
        print(f"| {label} | window, \"Intensiv-Scan\" | {w:.2f} ({w / c:.2f}× the CLI) | | | "
              f"| {wp / 1024:.1f} ({wp / cp:.2f}× the CLI; idle window {ip / 1024:.1f}) "
              f"| {(wp - ip) * 1024 / folders:,.0f} over the idle window |")
        anon = {}
        for who in ("cli", "window"):
            path = os.path.join(out, f"anon.{who}")
            if os.path.exists(path):
                anon[who] = int(open(path).read().split()[1])
        if len(anon) == 2:
            print(f"\nallocated memory (peak of RssAnon, one run each, without the shared libraries' pages): "
                  f"CLI {anon['cli'] / 1024:.1f} MiB, window {anon['window'] / 1024:.1f} MiB "
                  f"({anon['window'] / anon['cli']:.2f}× the CLI)")
EOF
