#!/usr/bin/env bash
# The Windows DLL under Wine writes the same result file, byte for byte, as
# the Linux library for the same documents.
#
#   result_matches_linux.sh NATIVE_CLUSTER_FILES WINDOWS_CLUSTER_FILES.exe LEXICON_DIR SOURCE...
#
# A SOURCE is a folder, whose *.txt files are the documents, or
# joined-lines=FILE: documents made of FILE's lines (one short text per
# line), joined into texts just under 1000 bytes, in eight passes that start
# seven lines apart. The latter are enough for the index to save and merge
# block files; they are clustered a second time with the block files' names
# taken beforehand by a folder and by a second name of a file that must stay
# as it is, which both builds refuse alike.
#
# The documents (sorted by name, each named by its absolute path, which both
# builds read alike since Wine maps the Unix root to drive Z:) are clustered
# once by each build, each in a working directory of its own that holds the
# lexicon. A missing source is skipped; at least one must exist. Wine is
# started through wine-run.sh.
set -euo pipefail
native=$1 windows=$2 lexicon=$3
shift 3
wine_run=$(dirname "$0")/wine-run.sh

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-compare-XXXXXX")
trap 'rm -rf "$work"' EXIT

passed=0 failed=0 compared=0

# Writes the documents of joined-lines=FILE into a folder.
join_lines() {
  LC_ALL=C awk -v dir="$2" '
    FNR == 1 { pass++; text = ""; skip = (pass - 1) * 7 }
    FNR <= skip { next }
    {
      if (length(text) + length($0) + 1 >= 1000) {
        name = sprintf("%s/%d-%05d.txt", dir, pass, n++)
        printf "%s", text > name
        close(name)
        text = ""
      }
      text = text $0 "\n"
    }' "$1" "$1" "$1" "$1" "$1" "$1" "$1" "$1"
}

# The index's file events on a standard output.
events() { tr '\r' '\n' < "$1" | grep -E '^(Save block|Error)' || true; }

# compare LABEL LIST PLANT: clusters the files of LIST once with each build
# and compares what they wrote. PLANT "yes" takes the names of the first two
# block files beforehand.
compare() {
  local label=$1 list=$2 plant=$3
  local dir="$work/run$((compared + 1))"
  local side
  for side in linux windows; do
    mkdir -p "$dir/$side"
    cp "$lexicon/Dict.pdat" "$lexicon/Dict.wordlist" "$lexicon/stop.ung" "$dir/$side/"
    if [ "$plant" = yes ]; then
      mkdir "$dir/$side/block.idx0"
      echo "not an index block" > "$dir/$side/keep.txt"
      ln "$dir/$side/keep.txt" "$dir/$side/block.idx1"
    fi
  done
  compared=$((compared + 1))
  if ! (cd "$dir/linux" && "$native" result.xml "$list" > stdout.txt 2> stderr.txt); then
    echo "FAILED: the Linux build on $label"; cat "$dir/linux/stderr.txt"
    failed=$((failed + 1)); return
  fi
  if ! (cd "$dir/windows" && "$wine_run" "$windows" result.xml "$list" > stdout.txt 2> stderr.txt); then
    echo "FAILED: the Windows build on $label"; cat "$dir/windows/stderr.txt"
    failed=$((failed + 1)); return
  fi
  local linux_xml="$dir/linux/result.xml" windows_xml="$dir/windows/result.xml"
  local ok=yes
  if ! cmp -s "$linux_xml" "$windows_xml"; then
    echo "FAILED: the results differ for $label"
    cmp "$linux_xml" "$windows_xml" || true
    diff <(iconv -f GB18030 -t UTF-8 "$linux_xml") <(iconv -f GB18030 -t UTF-8 "$windows_xml") |
      head -20 || true
    ok=no
  fi
  # Both indexes saved, read and refused block files alike, and left the
  # same files behind. (What becomes of the planted names themselves is the
  # C library's: remove() takes an empty folder away on Linux, not on
  # Windows.)
  local left_linux left_windows
  left_linux=$(ls "$dir/linux" | grep -vx 'block\.idx[01]' || true)
  left_windows=$(ls "$dir/windows" | grep -vx 'block\.idx[01]' || true)
  if [ "$plant" = no ]; then
    left_linux=$(ls "$dir/linux") left_windows=$(ls "$dir/windows")
  fi
  if [ "$(events "$dir/linux/stdout.txt")" != "$(events "$dir/windows/stdout.txt")" ] ||
     [ "$left_linux" != "$left_windows" ]; then
    echo "FAILED: the block files of $label went differently"
    diff <(events "$dir/linux/stdout.txt") <(events "$dir/windows/stdout.txt") | head -10 || true
    ok=no
  fi
  if [ "$plant" = yes ] && { [ "$(cat "$dir/linux/keep.txt")" != "not an index block" ] ||
                             [ "$(cat "$dir/windows/keep.txt")" != "not an index block" ]; }; then
    echo "FAILED: a block file was written through a second name of another file"
    ok=no
  fi
  # Both refused the same files with the same messages (the Windows run
  # time ends its lines of text with carriage return, line feed).
  if ! diff -q "$dir/linux/stderr.txt" <(tr -d '\r' < "$dir/windows/stderr.txt") >/dev/null; then
    echo "FAILED: the builds refused different files of $label"
    diff "$dir/linux/stderr.txt" <(tr -d '\r' < "$dir/windows/stderr.txt") | head -10 || true
    ok=no
  fi
  if [ "$ok" = yes ]; then
    echo "identical: $label ($(wc -l < "$list") files, $(events "$dir/linux/stdout.txt" | wc -l)" \
         "block file events, $(grep -c '<clus id=' "$linux_xml" || true) clusters," \
         "$(wc -c < "$linux_xml") bytes)"
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
  fi
}

for source in "$@"; do
  joined=no
  case "$source" in
    joined-lines=*)
      lines=${source#joined-lines=}
      if [ ! -f "$lines" ]; then
        echo "skipped (absent): $lines"
        continue
      fi
      folder="$work/joined-$(basename "$lines" .txt)"
      mkdir -p "$folder"
      join_lines "$lines" "$folder"
      joined=yes
      ;;
    *)
      if [ ! -d "$source" ]; then
        echo "skipped (absent): $source"
        continue
      fi
      folder=$(cd "$source" && pwd)
      ;;
  esac
  list="$work/list$((compared + 1)).txt"
  find "$folder" -maxdepth 1 -type f -name '*.txt' | LC_ALL=C sort > "$list"
  if [ ! -s "$list" ]; then
    echo "skipped (no .txt files): $source"
    continue
  fi
  compare "$source" "$list" no
  if [ "$joined" = yes ]; then compare "$source, block file names taken" "$list" yes; fi
done
if [ "$compared" -eq 0 ]; then
  echo "FAILED: nothing to compare"
  failed=$((failed + 1))
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
