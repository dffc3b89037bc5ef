#!/usr/bin/env bash
# DemoKelvoCluster.exe under Xvfb and Wine, driven as a user would with
# xdotool: the about boxes from the system menu and from "关于" (closed with
# Escape, and with "确定", which asks the shell to open the support forum),
# the folder chooser, a clustering run of a small folder, and "退出".
# Screenshots of each step go to OUTPUT_DIR (PNG) for a person to look at.
#
#   demo_under_wine.sh DemoKelvoCluster.exe LEXICON_DIR SAMPLE_FOLDER OUTPUT_DIR
#
# The folder chooser takes the program's flags, among them "browse for
# computer", with which the shell accepts computers only: so the chooser is
# opened and cancelled (the program then says "未选择文件夹！"), and the run
# clusters a folder typed into the folder box, "K:", the root of a drive
# that is the sample folder (a drive letter of the Wine prefix), which is
# also the program's working directory with the lexicon. The program's trace lines (KELVO_DEMO_TRACE=1) tell each step's
# end. Needs Xvfb, xdotool and ImageMagick's import.
set -euo pipefail
exe=$1 lexicon=$2 sample=$3 output=$4
here=$(cd "$(dirname "$0")" && pwd)
wine_run="$here/wine-run.sh"
export WINEPREFIX=${WINEPREFIX:-${TMPDIR:-/tmp}/kelvo-wine-$(id -u)}

for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "FAILED: $tool is missing (scripts/install-deps.sh --windows)"; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-demo-XXXXXX")
xvfb_pid="" demo_pid="" drive=""
cleanup() {
  [ -n "$demo_pid" ] && kill "$demo_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "$drive" ] && rm -f "$drive"
  # Programs started later must not meet a server bound to this display.
  "$wine_run" --stop-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$output"
rm -f "$output"/*.png

# The corpus folder: the sample's .txt files, or a few GB2312 texts of our own.
corpus="$work/corpus"
mkdir -p "$corpus"
if compgen -G "$sample/*.txt" >/dev/null; then
  cp "$sample"/*.txt "$corpus/"
else
  for topic in 0 1 2; do
    for n in 1 2 3; do
      case $topic in
        0) printf '\xd7\xe3\xc7\xf2\xb1\xc8\xc8\xfc\xbd\xf1\xcc\xec\xbf\xaa\xca\xbc %d\n' "$n" ;;
        1) printf '\xcc\xec\xc6\xf8\xd4\xa4\xb1\xa8\xcb\xb5\xc3\xf7\xcc\xec\xcf\xc2\xd3\xea %d\n' "$n" ;;
        2) printf '\xb9\xc9\xca\xd0\xd0\xd0\xc7\xe9\xbd\xf1\xcc\xec\xc9\xcf\xd5\xc7 %d\n' "$n" ;;
      esac > "$corpus/doc-$topic-$n.txt"
    done
  done
fi
files=$(ls "$corpus"/*.txt | wc -l)
cp "$lexicon/Dict.pdat" "$lexicon/Dict.wordlist" "$lexicon/stop.ung" "$corpus/"

# Drive K: of the prefix is the corpus folder (made on first use of the
# prefix). A server left from programs without a display is ended first.
"$wine_run" cmd /c exit >/dev/null 2>&1 || true
"$wine_run" --stop-server 2>/dev/null || true
drive="$WINEPREFIX/dosdevices/k:"
ln -sfn "$corpus" "$drive"

# A display of our own.
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAILED: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(cat "$work/display")"

trace="$work/trace.txt"
step=0
fail() {
  echo "FAILED: $*"
  import -window root "$output/failure.png" 2>/dev/null || true
  echo "--- trace"; cat "$trace" || true
  exit 1
}
# waits until the trace has a line matching the pattern (grep -E).
wait_trace() {
  for _ in $(seq 600); do
    grep -qE "$1" "$trace" 2>/dev/null && return 0
    kill -0 "$demo_pid" 2>/dev/null || fail "the program ended while waiting for: $1"
    sleep 0.1
  done
  fail "no trace line like: $1"
}
shot() {
  step=$((step + 1))
  sleep 0.5
  import -window root "$output/$(printf '%02d' "$step")-$1.png"
}
# Sets $found to the shown top-level window whose title is exactly $1
# (UTF-8), once there is one. (Titles are compared here: xdotool's own
# --name patterns do not match the encoded titles of non-Latin text.)
find_window() {
  local id
  for _ in $(seq 300); do
    for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
      if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ]; then
        found=$id
        return 0
      fi
    done
    sleep 0.2
  done
  fail "no window \"$1\""
}
# Clicks at dialog units x, y of the main dialog (498 x 314 units), computed
# from its window: a 3-pixel frame and a 19-pixel caption drawn by Wine.
click_main() {
  local geometry x y w h
  geometry=$(xdotool getwindowgeometry --shell "$main")
  x=$(echo "$geometry" | sed -n 's/^X=//p') y=$(echo "$geometry" | sed -n 's/^Y=//p')
  w=$(echo "$geometry" | sed -n 's/^WIDTH=//p') h=$(echo "$geometry" | sed -n 's/^HEIGHT=//p')
  xdotool mousemove $((x + 3 + $1 * (w - 6) / 498)) $((y + 22 + $2 * (h - 25) / 314)) click 1
}
# Gives the window the keyboard (a click on its caption), then keys.
keys_to() {
  local geometry x y
  geometry=$(xdotool getwindowgeometry --shell "$1")
  x=$(echo "$geometry" | sed -n 's/^X=//p') y=$(echo "$geometry" | sed -n 's/^Y=//p')
  xdotool mousemove $((x + 60)) $((y + 10)) click 1
  sleep 0.3
  shift
  xdotool key --delay 150 "$@"
}

caption='Kelvo聚类技术演示系统KelvoClusterDemo - powered by http://www.kelvocluster.org'
# No web browser is started for the address that "确定" opens.
(cd "$corpus" && KELVO_DEMO_TRACE=1 WINEDLLOVERRIDES="mscoree,mshtml,winebrowser.exe=d" \
   exec "$wine_run" "$exe" > "$work/stdout.txt" 2> "$trace") &
demo_pid=$!
wait_trace 'dialog 102 init'
find_window "$caption"
main=$found
shot main-dialog

# The program's about box from the system menu.
keys_to "$main" alt+space
sleep 0.5
shot system-menu
# The entry is the menu's last (Wine adds "关于 Wine(A)" before it, so its
# mnemonic is taken twice): up from the first entry, then Enter.
xdotool key --delay 200 Up Return
wait_trace 'dialog 100 init'
shot about-box-100
find_window '关于 KelvoClusterDemo'
keys_to "$found" Escape
wait_trace 'dialog 100 closed'

# The library's about box from "关于"; Escape closes it without opening a page.
click_main 434 12
wait_trace 'dialog 129 init'
shot about-box-129
find_window '关于聚类中间件KelvoCluster'
keys_to "$found" Escape
wait_trace 'dialog 129 closed 2'
if grep -q '^kelvo-demo: open ' "$trace"; then fail "Escape in the library's about box opened a page"; fi
# Its "确定" asks the shell to open the support forum, then ends the box.
click_main 434 12
wait_trace 'dialog 129 init'
find_window '关于聚类中间件KelvoCluster'
keys_to "$found" Return
wait_trace 'open http://www\.kelvocluster\.org/forum'
wait_trace 'dialog 129 closed 1'

# The folder chooser, cancelled: the program says that no folder was chosen.
click_main 344 13
wait_trace 'folder chooser open'
shot folder-chooser
find_window '选择文件夹'
keys_to "$found" Escape
wait_trace 'folder chooser closed \(none\)'
wait_trace 'message box \[DemoKelvoCluster\] 未选择文件夹！'
shot no-folder-message
find_window DemoKelvoCluster
keys_to "$found" Return

# A clustering run of the folder typed into the box: drive K:, the corpus folder.
click_main 185 13
sleep 0.3
xdotool type --delay 150 'K:'
click_main 385 13
wait_trace 'progress 1008 100'
wait_trace 'text 1020 [1-9][0-9]* bytes'
shot clustering-result
grep -q "$(printf '\xbc\xd3\xd4\xd8\xce\xc4\xd5\xc2')" "$work/stdout.txt" ||
  fail "no \"加载文章\" on the standard output"
[ ! -e "$corpus/ClusterResult.xml" ] || fail "the result file was not deleted"
log=$(tail -c +23 "$corpus/KelvoCluster.log")
[ "$log" = "KelvoCluster exit!" ] || fail "the log holds \"$log\", not the exit entry"

# "退出" ends the program.
click_main 467 12
wait_trace 'dialog 102 closed 1'
for _ in $(seq 100); do kill -0 "$demo_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$demo_pid" 2>/dev/null; then fail "the program did not end after \"退出\""; fi
demo_pid=""
echo "clustered $files files; screenshots in $output"
echo "1 passed, 0 failed"
