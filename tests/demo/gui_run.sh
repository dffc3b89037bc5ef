#!/usr/bin/env bash
# Drives DemoKelvoCluster under Xvfb as a user would, with xdotool. The
# program starts in an empty folder and is told the lexicon with --lexicon.
# "语料聚类" with no folder opens the folder chooser; a typed folder there
# starts the run; a wait for the progress bar to reach 100, a screenshot of
# the window with the result, then both about boxes (the system-menu entry
# through the right-click menu, "关于", Escape in the main dialog) and
# "退出". The start folder must stay empty and the private folder in which
# the library ran must be gone. The program's trace (KELVO_DEMO_TRACE=1) tells where
# the windows and buttons are and when things happened.
#
# Usage: gui_run.sh PROGRAM LEXICON_DIR CORPUS_DIR SCREENSHOT.png
# Exit: 0 passed, 1 failed, 77 skipped (no program, Xvfb, xdotool or import).
set -u

program=${1:-}
lexicon=${2:-}
corpus=${3:-}
shot=${4:-demo-run.png}

skip() {
  echo "SKIP: $*"
  exit 77
}

[ -n "$program" ] && [ -x "$program" ] || skip "DemoKelvoCluster was not built (FLTK 1.3 missing)"
program=$(readlink -f "$program")
lexicon=$(readlink -f "$lexicon")
[ -d "$corpus" ] && corpus=$(readlink -f "$corpus")
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is missing (scripts/install-deps.sh --demo)"
done
[ -f "$lexicon/Dict.pdat" ] || skip "no default lexicon in $lexicon"
if ! fc-list 2>/dev/null | grep -qi "WenQuanYi Micro Hei"; then
  echo "warning: the font WenQuanYi Micro Hei is missing (fonts-wqy-microhei); Chinese may not show"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-demo-gui-XXXXXX")
xvfb_pid=
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

trace="$work/trace.log"
fail() {
  echo "FAIL: $*"
  echo "--- trace (last lines) ---"
  tail -n 30 "$trace" 2>/dev/null
  exit 1
}

# wait_for PATTERN [COUNT] [SECONDS]: until the trace holds COUNT lines matching PATTERN.
wait_for() {
  local pattern=$1 count=${2:-1} seconds=${3:-20} i found
  for ((i = 0; i < seconds * 10; i++)); do
    found=$(grep -c -- "$pattern" "$trace" 2>/dev/null)
    [ "${found:-0}" -ge "$count" ] && return 0
    if [ -n "$program_pid" ] && ! kill -0 "$program_pid" 2>/dev/null; then
      fail "the program ended while waiting for '$pattern'"
    fi
    sleep 0.1
  done
  fail "timed out waiting for '$pattern' (x$count)"
}

# The X window id the trace gave for "window NAME shown".
window_of() {
  sed -n "s/.*window $1 shown \(0x[0-9a-f]*\).*/\1/p" "$trace" | tail -n 1
}

# Clicks the centre of control ID of the main dialog (window $main).
click_control() {
  local geometry
  geometry=$(awk -v id="$1" '$2 == "control" && $3 == "102" && $4 == id { print $5, $6, $7, $8 }' \
    "$trace" | tail -n 1)
  [ -n "$geometry" ] || fail "no geometry for control $1"
  set -- $geometry
  xdotool mousemove --window "$main" $(($1 + $3 / 2)) $(($2 + $4 / 2)) click 1
}

# Gives window $1 the keyboard (no window manager runs) and presses key $2.
key_in() {
  xdotool mousemove --window "$1" 5 5
  xdotool windowfocus --sync "$1" 2>/dev/null
  xdotool key "$2"
}

# The folder to cluster: the sample corpus, or two GB2312 files made here.
if ! ls "$corpus"/*.txt >/dev/null 2>&1; then
  corpus="$work/corpus"
  mkdir -p "$corpus"
  printf '\xBB\xAA\xCE\xAA\xB7\xA2\xB2\xBC\xD0\xC2\xBF\xEE\xD5\xDB\xB5\xFE\xC6\xC1\xCA\xD6\xBB\xFA\xA3\xAC\xB5\xE7\xB3\xD8\xD0\xF8\xBA\xBD\xBA\xCD\xC9\xE3\xCF\xF1\xCD\xB7\xB4\xF3\xB7\xF9\xCC\xE1\xC9\xFD\xA1\xA3' >"$corpus/a.txt"
  printf '\xC6\xC0\xB2\xE2\xCF\xD4\xCA\xBE\xD5\xE2\xBF\xEE\xD5\xDB\xB5\xFE\xC6\xC1\xCA\xD6\xBB\xFA\xB5\xC4\xB5\xE7\xB3\xD8\xD0\xF8\xBA\xBD\xB1\xED\xCF\xD6\xB3\xF6\xC9\xAB\xA1\xA3' >"$corpus/b.txt"
fi

# An empty folder to start in; a stand-in web opener that records.
mkdir -p "$work/run" "$work/bin" "$work/tmp"
opened="$work/opened.txt"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >> "%s"\n' "$opened" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"

# A private X server.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for ((i = 0; i < 100; i++)); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n 1 "$work/display")"

(cd "$work/run" && PATH="$work/bin:$PATH" TMPDIR="$work/tmp" KELVO_DEMO_TRACE=1 \
  exec "$program" --lexicon "$lexicon" >"$work/stdout.log" 2>"$trace") &
program_pid=$!

wait_for "window 102 shown"
main=$(window_of 102)

# "语料聚类" with no folder yet asks for one; a typed folder starts the run.
click_control 1002
wait_for "window chooser shown"
chooser=$(window_of chooser)
xdotool mousemove --window "$chooser" 5 5
xdotool windowfocus --sync "$chooser" 2>/dev/null
xdotool type --delay 10 "$corpus"
xdotool key Return
wait_for "folder chooser closed $corpus"
wait_for "progress 1008 100" 1 180
sleep 1  # the last redraw
import -window "$main" "$shot" || fail "no screenshot"
last_text=$(grep "text 1020 " "$trace" | tail -n 1 | awk '{ print $4 }')
[ "${last_text:-0}" -gt 0 ] || fail "the result box stayed empty"
LC_ALL=C grep -q "$(printf '\xBC\xD3\xD4\xD8\xCE\xC4\xD5\xC2')" "$work/stdout.log" ||
  fail "no loading line on the standard output"
[ -z "$(ls -A "$work/run")" ] || fail "the start folder is not empty: $(ls -A "$work/run")"
[ -n "$(ls -A "$work/tmp")" ] || fail "no private folder for the library under \$TMPDIR"

# The program's about box through the system menu (right click).
xdotool mousemove --window "$main" 400 560 click 3
wait_for "system menu 102"
sleep 0.3
xdotool key Down Return
wait_for "window 100 shown"
sleep 0.3
import -window root "${shot%.png}-about.png" || fail "no screenshot of the about box"
key_in "$(window_of 100)" Escape
wait_for "dialog 100 closed 2"

# "关于": the library's about box; Escape opens nothing.
click_control 2
wait_for "window 129 shown"
sleep 0.3
import -window root "${shot%.png}-library-about.png" || fail "no screenshot of the library box"
key_in "$(window_of 129)" Escape
wait_for "dialog 129 closed 2"

# Escape in the main dialog opens the library's about box too; its "确定"
# (Enter) opens the support forum.
key_in "$main" Escape
wait_for "window 129 shown" 2
key_in "$(window_of 129)" Return
wait_for "dialog 129 closed 1"
for ((i = 0; i < 50; i++)); do
  [ -s "$opened" ] && break
  sleep 0.1
done
[ "$(cat "$opened" 2>/dev/null)" = "http://www.kelvocluster.org/forum" ] ||
  fail "the forum was not opened exactly once: '$(cat "$opened" 2>/dev/null)'"
grep -q "dialog 102 closed" "$trace" && fail "Escape ended the main dialog"

# "退出" ends the program.
click_control 1
wait_for "dialog 102 closed 1"
for ((i = 0; i < 100; i++)); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$program_pid" 2>/dev/null && fail "the program did not end after 退出"
wait "$program_pid"
rc=$?
program_pid=
[ "$rc" -eq 0 ] || fail "the program ended with $rc"
[ -z "$(ls -A "$work/tmp")" ] || fail "the private folder was left behind: $(ls -A "$work/tmp")"

echo "screenshot: $shot"
echo "1 passed, 0 failed"
