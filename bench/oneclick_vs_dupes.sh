#!/usr/bin/env bash
# Times a one-click run against the duplicate search and the deep-scan walk
# on the same folder (warm cache), with hyperfine. The one-click run walks
# once and matches like the duplicate search, so it should cost no more than
# the walk plus the search.
#
#   bench/oneclick_vs_dupes.sh [CLI] FOLDER
set -euo pipefail
if [ $# -eq 2 ]; then CLI=$1; shift; else CLI=${SPACELENS_CLI:-build/src/cli/spacelens-cli}; fi
[ $# -eq 1 ] || { sed -n '2,7p' "$0"; exit 2; }
FOLDER=$1
# The corpus may lie below the user's temporary folder; keep that from
# turning every file into a temporary one.
export TMPDIR=/nonexistent
find "$FOLDER" -type f -print0 | xargs -0 cat > /dev/null
hyperfine --warmup 1 --runs 5 --style basic \
  -n walk "$CLI scan --json '$FOLDER'" \
  -n dupes "$CLI dupes --no-min-size --format json '$FOLDER'" \
  -n oneclick "$CLI oneclick --no-min-size --json '$FOLDER'"
