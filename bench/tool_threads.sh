#!/usr/bin/env bash
# Times two builds of the kelvocluster program side by side, one thread and
# sixteen, on sogou_news, its ×10 copy and thucnews_titles (files and
# --lines): runs alternate between the builds, each figure is the median of
# the runs' wall time and peak memory (/usr/bin/time -f "%e %M"), and every
# result file is compared byte for byte with the first build's first one.
#
# Usage: bench/tool_threads.sh [--runs N] OLD NEW [X10_FOLDER]
#   OLD, NEW    commands that run a kelvocluster (a script may set its
#               library path and lexicon)
#   X10_FOLDER  sogou_news ×10, made with
#               bench/make_scaled.py ../shared/corpora/sogou_news 10 X10_FOLDER;
#               left out when not given
set -euo pipefail
runs=5
if [ "${1:-}" = "--runs" ]; then runs=$2; shift 2; fi
old=$1
new=$2
x10=${3:-}
corpora=../shared/corpora
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

cases=("sogou_news:$corpora/sogou_news/docs"
       "thucnews_titles docs/:$corpora/thucnews_titles/docs"
       "thucnews_titles --lines:--lines $corpora/thucnews_titles/lines.txt")
if [ -n "$x10" ]; then cases+=("sogou_news x10:$x10"); fi
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '| %s | %s | %s | %s | %s |\n' run threads before after identical
for c in "${cases[@]}"; do
  name=${c%%:*}
  args=${c#*:}
  for threads in 1 16; do
    : >"$out/old.t"
    : >"$out/new.t"
    same=yes
    for ((i = 0; i < runs; i++)); do
      for side in old new; do
        cmd=$old
        [ "$side" = new ] && cmd=$new
        # shellcheck disable=SC2086
        /usr/bin/time -o "$out/time" -f "%e %M" $cmd -q --threads "$threads" $args \
          >"$out/result.xml" 2>/dev/null || true
        tail -n 1 "$out/time" >>"$out/$side.t"  # after any "Command exited" line
        if [ ! -e "$out/first.xml" ]; then cp "$out/result.xml" "$out/first.xml"; fi
        cmp -s "$out/first.xml" "$out/result.xml" || same=no
      done
    done
    fig() {
      printf '%s s, %.1f MB' "$(cut -d' ' -f1 "$1" | median)" \
        "$(cut -d' ' -f2 "$1" | median | awk '{print $1 / 1024}')"
    }
    printf '| %s | %s | %s | %s | %s |\n' "$name" "$threads" "$(fig "$out/old.t")" \
      "$(fig "$out/new.t")" "$same"
  done
  rm -f "$out/first.xml"
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
