#!/usr/bin/env bash
# Load on kelvocluster-server, and its overhead against the command-line tool.
#
#   bench/server_load.sh [--build DIR] [--seconds N] [--clients N] [--workers N]
#                        [--no-write] [--doc FILE]
#
#   --build DIR    build directory with bin/kelvocluster-server, bin/server_load
#                  and bin/kelvocluster (default: build next to this folder)
#   --seconds N    length of each load run (60)
#   --clients N    concurrent clients (64)
#   --workers N    the server's worker processes (default: one per core)
#   --no-write     print the results only, leave docs/PERFORMANCE.md alone
#   --doc FILE     where the results go (default docs/PERFORMANCE.md), between
#                  the lines "<!-- server:begin -->" and "<!-- server:end -->"
#                  (appended when the file has none)
#
# Runs, each against a fresh server on a free port of 127.0.0.1:
#   1. sample-sized requests (the 39 documents of examples/sample) from
#      --clients clients for --seconds, queue 64;
#   2. headline-sized requests (200 lines of shared/corpora/thucnews_titles)
#      the same way, when the corpus is there;
#   3. beyond saturation: sample-sized requests against a queue of 8, where
#      the answers beyond what the workers and queue hold must be 503s;
#   4. the overhead: one request of all of shared/corpora/sogou_news against
#      `kelvocluster --format json` on the same folder (median of 9 each, interleaved),
#      when the corpus is there; both must give the same bytes.
# Not a test: run by hand on a quiet machine.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
shared=$(cd "$root/../shared" 2>/dev/null && pwd || true)
build="$root/build"
seconds=60
clients=64
workers=""
write=1
doc="$root/docs/PERFORMANCE.md"
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --clients) clients="$2"; shift 2 ;;
    --workers) workers="$2"; shift 2 ;;
    --no-write) write=0; shift ;;
    --doc) doc="$2"; shift 2 ;;
    *) echo "server_load.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
server="$build/bin/kelvocluster-server"
load="$build/bin/server_load"
tool="$build/bin/kelvocluster"
for f in "$server" "$load" "$tool"; do
  [ -x "$f" ] || { echo "server_load.sh: $f is missing; build first" >&2; exit 1; }
done
[ -n "$workers" ] || workers=$(nproc)
scratch=$(mktemp -d)
pid=""
stop_server() {
  if [ -n "$pid" ]; then
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=""
  fi
}
trap 'stop_server; rm -rf "$scratch"' EXIT

# Starts a server with the extra arguments; sets $url.
start_server() {
  "$server" --port 0 --workers "$workers" "$@" 2> "$scratch/server.log" &
  pid=$!
  for _ in $(seq 600); do
    url=$(grep -o 'http://[0-9.]*:[0-9]*' "$scratch/server.log" | head -1 || true)
    [ -n "$url" ] && return 0
    sleep 0.1
  done
  echo "server_load.sh: the server did not start" >&2
  cat "$scratch/server.log" >&2
  exit 1
}

out="$scratch/results.md"
{
  echo "Measured by \`bench/server_load.sh\` on $(date -u +%Y-%m-%d), $(nproc) cores ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')),"
  echo "$workers workers, $clients clients on kept-alive connections, ${seconds} s per run, load average"
  echo "$(cut -d' ' -f1-3 /proc/loadavg) before the runs. Requests per second count every answer, 503s too."
  echo
  echo "| requests | documents each | clients | requests/s | p50 ms | p99 ms | max ms | answers by status | transport errors | lost documents of those answered |"
  echo "|---|---|---|---|---|---|---|---|---|---|"
} > "$out"

start_server
"$load" --url "$url" --kind sample --source "$root/examples/sample" \
  --clients "$clients" --seconds "$seconds" >> "$out"
if [ -f "$shared/corpora/thucnews_titles/lines.txt" ]; then
  "$load" --url "$url" --kind headlines --source "$shared/corpora/thucnews_titles/lines.txt" \
    --batch 200 --clients "$clients" --seconds "$seconds" >> "$out"
fi
stop_server

start_server --queue 8
"$load" --url "$url" --kind sample --source "$root/examples/sample" \
  --clients "$clients" --seconds "$seconds" | sed 's/^| sample |/| sample, queue 8 |/' >> "$out"
stop_server

if [ -d "$shared/corpora/sogou_news/docs" ]; then
  {
    echo
    echo "| one request | tool ms (median) | server ms (median) | overhead | result |"
    echo "|---|---|---|---|---|"
  } >> "$out"
  start_server --max-body-bytes 268435456
  cp -r "$shared/corpora/sogou_news/docs" "$scratch/sogou_news"
  "$load" --url "$url" --overhead --source "$scratch/sogou_news" --tool "$tool" --runs 9 >> "$out"
  stop_server
fi

cat "$out"
if [ "$write" = 1 ]; then
  python3 - "$doc" "$out" <<'PY'
import sys
doc, results = sys.argv[1], open(sys.argv[2]).read()
begin, end = "<!-- server:begin -->", "<!-- server:end -->"
text = open(doc).read()
block = begin + "\n" + results + end
if begin in text and end in text:
    text = text[:text.index(begin)] + block + text[text.index(end) + len(end):]
else:
    text = text.rstrip("\n") + "\n\n" + block + "\n"
open(doc, "w").write(text)
PY
fi
