#!/usr/bin/env bash
# Runs every case of the resource program under /usr/bin/time -v and prints
# a Markdown table of wall time, CPU time and peak resident memory.
# Usage: tests/fuzz/resource_table.sh [BUILD_DIR]   (default: build)
# The build must hold bin/resource_bench (bench/resource_bench.cpp) and the
# default lexicon; a Release build gives the figures of docs/ROBUSTNESS.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
bench="$build/bin/resource_bench"
[ -x "$bench" ] || { echo "no $bench; build the target resource_bench first"; exit 1; }
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
echo "| case | result | wall s | user s | sys s | peak RSS MiB |"
echo "|---|---|---|---|---|---|"
for c in repeated-char random-gb2312 tokens-60m long-signature empty-docs; do
  if /usr/bin/time -v "$bench" "$c" >"$log.out" 2>"$log"; then result=ok; else result=FAILED; status=1; fi
  wall=$(grep 'Elapsed (wall clock)' "$log" | awk '{print $NF}' |
    awk -F: '{ if (NF == 3) print $1 * 3600 + $2 * 60 + $3; else print $1 * 60 + $2 }')
  user=$(grep 'User time' "$log" | awk '{print $NF}')
  sys=$(grep 'System time' "$log" | awk '{print $NF}')
  rss=$(grep 'Maximum resident' "$log" | awk '{printf "%.0f", $NF / 1024}')
  echo "| $c | $result: $(grep -v '^Save block' "$log.out" | grep -v ': ok in' | tr '\n' ' ' | sed 's/ *$//') | $wall | $user | $sys | $rss |"
done
rm -f "$log.out"
exit $status
