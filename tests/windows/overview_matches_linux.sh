#!/usr/bin/env bash
# The overview DLL under Wine makes the same topics, byte for byte, as the
# Linux library for the same documents and clusters.
#
#   overview_matches_linux.sh NATIVE_OVERVIEW_FILES WINDOWS_OVERVIEW_FILES.exe LEXICON_DIR FOLDER...
#
# The *.txt files of each FOLDER (sorted, named by absolute path) are
# clustered and given an overview once by each build, each in a working
# directory of its own that holds the lexicon. A missing folder is skipped;
# at least one must exist. Wine is started through wine-run.sh.
set -euo pipefail
native=$1 windows=$2 lexicon=$3
shift 3
wine_run=$(dirname "$0")/wine-run.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-overview-compare-XXXXXX")
trap 'rm -rf "$work"' EXIT
compared=0 failed=0
for folder in "$@"; do
  [ -d "$folder" ] || continue
  compared=$((compared + 1))
  dir="$work/run$compared"
  for side in linux windows; do
    mkdir -p "$dir/$side"
    cp "$lexicon/Dict.pdat" "$lexicon/Dict.wordlist" "$lexicon/stop.ung" "$dir/$side/"
  done
  find "$(cd "$folder" && pwd)" -maxdepth 1 -name '*.txt' | LC_ALL=C sort > "$dir/list.txt"
  (cd "$dir/linux" && "$native" "$dir/linux/topics.json" "$dir/list.txt" > /dev/null)
  (cd "$dir/windows" && "$wine_run" "$windows" topics.json "$dir/list.txt" > /dev/null)
  if cmp -s "$dir/linux/topics.json" "$dir/windows/topics.json"; then
    echo "same topics: $folder"
  else
    echo "DIFFERENT topics: $folder"
    diff <(tr ',' '\n' < "$dir/linux/topics.json") <(tr ',' '\n' < "$dir/windows/topics.json") | head -20
    failed=$((failed + 1))
  fi
done
[ "$compared" -gt 0 ] || { echo "no folder to compare"; exit 1; }
[ "$failed" -eq 0 ]
