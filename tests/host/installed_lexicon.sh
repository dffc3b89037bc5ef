#!/bin/sh
# An installed program finds the lexicon installed with it, never the build
# tree's: installs the build into a scratch prefix and runs the installed
# kelvocluster (whose lexicon rule lives in the installed libKelvoHost).
# Arguments: the build folder and the sample corpus.
set -eu
build=$1
sample=$2
prefix=$(mktemp -d)
tmp=$(mktemp -d)
trap 'rm -rf "$prefix" "$tmp"' EXIT
cmake --install "$build" --prefix "$prefix" > "$tmp/install.log"
env -u KELVO_LEXICON TMPDIR="$tmp" "$prefix/bin/kelvocluster" --keep-workdir -q --format json \
  "$sample" > "$tmp/out.json" 2> "$tmp/err.txt"
kept=$(sed -n 's/^kelvocluster: working directory kept: //p' "$tmp/err.txt")
test -n "$kept" || { cat "$tmp/err.txt"; exit 1; }
target=$(readlink "$kept/Dict.pdat")
case "$target" in
  "$prefix/share/kelvocluster/Dict.pdat") ;;
  *) echo "the installed program took $target, not $prefix/share/kelvocluster"; exit 1 ;;
esac
grep -q '"clusterCount"' "$tmp/out.json"
