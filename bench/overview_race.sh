#!/usr/bin/env bash
# The overview's cost: kelvocluster with --overview against the same run
# without it, end to end on sogou_news (and thucnews_titles, one file per
# headline), each run pinned to one CPU under /usr/bin/time for wall time and
# peak resident memory. Runs alternate (plain, overview, plain, ...) so that
# a change in the machine's load meets both sides alike; medians are reported.
#
#   bench/overview_race.sh [--build DIR] [--runs N] [--cpu N|none]
#
#   --build DIR  a built tree (default build next to this folder's parent)
#   --runs N     runs per side and corpus (default 5)
#   --cpu N      CPU every run is pinned to with taskset (default: the last);
#                "none" leaves the scheduler free
#
# The plain side is `--format json` (the full report, as the overview needs
# it) and the library's own `--format xml`; the overview side is
# `--overview --format json`, topics chosen from the data, and with
# --topics set to the number of labels. Run by hand, never from ctest. Needs
# /usr/bin/time and the corpora in shared/corpora.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
shared=$(cd "$root/../shared" 2>/dev/null && pwd || true)
build="$root/build"
runs=5
cpu=$(( $(nproc) - 1 ))
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --cpu) cpu=$2; shift 2 ;;
    *) echo "overview_race.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
tool="$build/bin/kelvocluster"
if [ ! -x "$tool" ] || [ -z "$shared" ]; then
  echo "overview_race.sh: needs $tool and ../shared/corpora" >&2
  exit 1
fi
pin=()
if [ "$cpu" != none ]; then pin=(taskset -c "$cpu"); fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# median of the numbers on standard input
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

# run NAME ARGS...: one timed run, "seconds kilobytes" appended to $out/NAME
run() {
  local name=$1; shift
  "${pin[@]}" /usr/bin/time -f "%e %M" -o "$out/time" "$tool" -q -o "$out/result" "$@"
  cat "$out/time" >> "$out/$name"
}

printf '| corpus | run | wall (median of %s) | peak memory | vs plain json |\n' "$runs"
printf '| --- | --- | ---: | ---: | --- |\n'
for corpus in sogou_news:9 thucnews_titles:10; do
  name=${corpus%%:*}
  labels=${corpus##*:}
  docs="$shared/corpora/$name/docs"
  cat "$docs"/*.txt > /dev/null
  rm -f "$out"/plain-* "$out"/xml-* "$out"/auto-* "$out"/k-*
  for ((i = 0; i < runs; ++i)); do
    run xml --format xml "$docs"
    run plain --format json "$docs"
    run auto --overview --format json "$docs"
    run k --overview --topics "$labels" --format json "$docs"
  done
  pw=$(cut -d' ' -f1 "$out/plain" | median)
  pm=$(cut -d' ' -f2 "$out/plain" | median)
  for side in xml plain auto k; do
    w=$(cut -d' ' -f1 "$out/$side" | median)
    m=$(cut -d' ' -f2 "$out/$side" | median)
    case $side in
      xml) what="plain, --format xml" ;;
      plain) what="plain, --format json" ;;
      auto) what="--overview (automatic)" ;;
      k) what="--overview --topics $labels" ;;
    esac
    printf '| %s | %s | %.2f s | %d MB | %.2fx time, %.2fx memory |\n' "$name" "$what" "$w" \
      $((m / 1024)) "$(echo "$w / $pw" | bc -l)" "$(echo "$m / $pm" | bc -l)"
  done
done
