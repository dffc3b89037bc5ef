#!/usr/bin/env bash
# The Windows DLL under Wine writes the same result file, byte for byte, as
# the Linux library for the same documents.
#
#   result_matches_linux.sh NATIVE_CLUSTER_FILES WINDOWS_CLUSTER_FILES.exe LEXICON_DIR FOLDER...
#
# For each folder that exists, its *.txt files (sorted by name, each named by
# its absolute path, which both builds read alike since Wine maps the Unix
# root to drive Z:) are clustered once by each build, each in a working
# directory of its own that holds the lexicon. A missing folder is skipped;
# at least one must exist. Wine is started through $KELVO_WINE_RUN.
set -euo pipefail
native=$1 windows=$2 lexicon=$3
shift 3
wine_run=${KELVO_WINE_RUN:-$(dirname "$0")/wine-run.sh}

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-compare-XXXXXX")
trap 'rm -rf "$work"' EXIT

passed=0 failed=0 compared=0
for folder in "$@"; do
  if [ ! -d "$folder" ]; then
    echo "skipped (absent): $folder"
    continue
  fi
  folder=$(cd "$folder" && pwd)
  name=$(basename "$(dirname "$folder")")-$(basename "$folder")
  list="$work/$name.list"
  find "$folder" -maxdepth 1 -type f -name '*.txt' | LC_ALL=C sort > "$list"
  count=$(wc -l < "$list")
  if [ "$count" -eq 0 ]; then
    echo "skipped (no .txt files): $folder"
    continue
  fi
  for side in linux windows; do
    mkdir -p "$work/$name-$side"
    cp "$lexicon/Dict.pdat" "$lexicon/Dict.wordlist" "$lexicon/stop.ung" "$work/$name-$side/"
  done
  (cd "$work/$name-linux" && "$native" result.xml "$list" > stdout.txt 2> stderr.txt) ||
    { echo "FAILED: Linux build on $folder"; cat "$work/$name-linux/stderr.txt"; failed=$((failed + 1)); continue; }
  (cd "$work/$name-windows" && "$wine_run" "$windows" result.xml "$list" > stdout.txt 2> stderr.txt) ||
    { echo "FAILED: Windows build on $folder"; cat "$work/$name-windows/stderr.txt"; failed=$((failed + 1)); continue; }
  compared=$((compared + 1))
  linux_xml="$work/$name-linux/result.xml" windows_xml="$work/$name-windows/result.xml"
  clusters=$(grep -c '<clus id=' "$linux_xml" || true)
  if cmp -s "$linux_xml" "$windows_xml"; then
    echo "identical: $folder ($count files, $clusters clusters, $(wc -c < "$linux_xml") bytes)"
    passed=$((passed + 1))
  else
    echo "FAILED: results differ for $folder ($count files)"
    cmp "$linux_xml" "$windows_xml" || true
    diff <(iconv -f GB18030 -t UTF-8 "$linux_xml") <(iconv -f GB18030 -t UTF-8 "$windows_xml") | head -20 || true
    failed=$((failed + 1))
  fi
  # Both refused the same files with the same messages (the Windows run
  # time ends its lines of text with carriage return, line feed).
  if ! diff -q "$work/$name-linux/stderr.txt" <(tr -d '\r' < "$work/$name-windows/stderr.txt") >/dev/null; then
    echo "FAILED: the builds refused different files in $folder"
    diff "$work/$name-linux/stderr.txt" <(tr -d '\r' < "$work/$name-windows/stderr.txt") | head -10 || true
    failed=$((failed + 1))
  fi
done
if [ "$compared" -eq 0 ]; then
  echo "FAILED: no folder to compare"
  failed=$((failed + 1))
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
