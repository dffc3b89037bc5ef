#!/usr/bin/env bash
# Fails when a C or C++ file of the project is not formatted as .clang-format
# says (clang-format --dry-run --Werror), naming each place. Checked: every
# *.c, *.cc, *.cpp, *.h and *.hpp file that git tracks (outside a git checkout,
# the same names found under the source folders). To fix a file:
#   clang-format -i FILE     (in a commit of its own when nothing else changes)
# Usage: scripts/check-format.sh [FILE...]   (default: all of them)
set -euo pipefail
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format}
command -v "$format" >/dev/null || {
  echo "check-format.sh: $format is missing (apt-get install clang-format)" >&2
  exit 2
}
files=("$@")
if [ ${#files[@]} -eq 0 ]; then
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp')
  else
    mapfile -t files < <(find bench demo include library overview python tests tools \
      -name build -prune -o -type f \( -name '*.c' -o -name '*.cc' -o -name '*.cpp' \
      -o -name '*.h' -o -name '*.hpp' \) -print | sort)
  fi
fi
report=$(mktemp)
trap 'rm -f "$report"' EXIT
if ! "$format" --dry-run --Werror "${files[@]}" 2>"$report"; then
  grep -E ': (error|warning):' "$report" | sed -E 's/: (error|warning): .*//' | sort -u -t: -k1,1 |
    sed 's/^/check-format.sh: not formatted: /' >&2
  echo "check-format.sh: run clang-format -i on the files above ($("$format" --version))" >&2
  exit 1
fi
echo "check-format.sh: ${#files[@]} files formatted"
