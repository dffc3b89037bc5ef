#!/usr/bin/env bash
# The speed race: kelvocluster against the Python peer (jieba + TF-IDF +
# k-means, shared/tools/peers/baseline.py) on the same corpora and machine,
# and the cost of kelvocluster on a corpus repeated 1x, 4x and 16x, on one
# thread and on many; segmentation also against @node-rs/jieba.
#
#   bench/race.sh [--build DIR] [--runs N] [--peer-runs N] [--no-scaling]
#                 [--no-write] [--doc FILE] [--cpu N|none] [--threads N]
#
#   --build DIR      build directory (default build-race next to this folder's
#                    parent); configured as a Release build when it has none
#   --runs N         runs per measurement on our side; the median is reported (5)
#   --peer-runs N    runs of the peer per corpus; the median is reported (1)
#   --no-scaling     leave out the 1x/4x/16x runs
#   --no-write       print the results only, leave docs/PERFORMANCE.md alone
#   --doc FILE       where the results go (default docs/PERFORMANCE.md), between
#                    the lines "<!-- race:begin -->" and "<!-- race:end -->"
#                    (appended when the file has none)
#   --cpu N          CPU that every timed run is pinned to with taskset (default:
#                    the last one); "none" leaves the scheduler free. On a shared
#                    machine a pinned single-thread run varies far less.
#   --threads N      the thread count (KELVO_THREADS) of the runs on many
#                    threads, pinned to CPUs 0..N-1 when pinning (default: nproc)
#
# Both sides run on one thread (OMP_NUM_THREADS, OPENBLAS_NUM_THREADS and
# MKL_NUM_THREADS are 1, and KELVO_THREADS is 1), under /usr/bin/time -v for
# wall time and peak resident memory; kelvocluster runs once more on
# --threads threads. The corpora are read once before the runs so that both
# sides find them in the page cache.
#
# @node-rs/jieba (2.0.3, a native jieba port for Node.js, HMM off) is the
# segmentation anchor: it is installed with npm into the race's private
# folder, and left out with a note when node, npm or the registry is missing.
#
# Slow (a few minutes, most of it the peer): run by hand, never from ctest.
# Needs /usr/bin/time (Debian package time), node and npm for @node-rs/jieba
# (scripts/install-deps.sh --race), /usr/bin/python3 with
# python3-jieba and python3-sklearn, and the corpora in shared/corpora.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
shared=$(cd "$root/../shared" 2>/dev/null && pwd || true)
build="$root/build-race"
runs=5
peer_runs=1
scaling=1
write=1
doc="$root/docs/PERFORMANCE.md"
cpu=$(( $(nproc) - 1 ))
threads=$(nproc)

usage() { sed -n '2,38p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; }
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --peer-runs) peer_runs=$2; shift 2 ;;
    --no-scaling) scaling=0; shift ;;
    --no-write) write=0; shift ;;
    --doc) doc=$2; shift 2 ;;
    --cpu) cpu=$2; shift 2 ;;
    --threads) threads=$2; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    *) echo "race.sh: unknown argument $1" >&2; usage >&2; exit 2 ;;
  esac
done
case "$runs$peer_runs" in *[!0-9]*) echo "race.sh: --runs and --peer-runs take a number" >&2; exit 2 ;; esac
[ "$runs" -ge 1 ] && [ "$peer_runs" -ge 1 ] || { echo "race.sh: runs must be at least 1" >&2; exit 2; }
case "$threads" in ''|*[!0-9]*|0) echo "race.sh: --threads takes a number of at least 1" >&2; exit 2 ;; esac
pin=()
pin_many=()
if [ "$cpu" != none ]; then
  case "$cpu" in ''|*[!0-9]*) echo "race.sh: --cpu takes a CPU number or none" >&2; exit 2 ;; esac
  command -v taskset >/dev/null || { echo "race.sh: taskset (util-linux) is missing; use --cpu none" >&2; exit 1; }
  pin=(taskset -c "$cpu")
  pin_many=(taskset -c "0-$(( threads - 1 ))")
fi
export KELVO_THREADS=1

corpora="$shared/corpora"
peer="$shared/tools/peers/baseline.py"
python=/usr/bin/python3
for need in /usr/bin/time "$python" "$peer" "$corpora/sogou_news/docs" "$corpora/thucnews_titles/lines.txt"; do
  [ -e "$need" ] || { echo "race.sh: missing $need" >&2; exit 1; }
done
"$python" -c 'import jieba, sklearn' 2>/dev/null ||
  { echo "race.sh: $python lacks jieba or sklearn (python3-jieba, python3-sklearn)" >&2; exit 1; }

cores=$(env -u OMP_NUM_THREADS -u OMP_THREAD_LIMIT nproc)  # nproc obeys the OpenMP limits
load_before=$(cut -d' ' -f1-3 /proc/loadavg)  # other work on the machine skews both sides
export OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 MKL_NUM_THREADS=1
export LC_ALL=C

# --- build -------------------------------------------------------------------
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKELVO_BUILD_DEMO=OFF \
    -DKELVO_BUILD_TESTS=OFF >/dev/null
fi
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
[ "$build_type" = Release ] || echo "race.sh: warning: $build is a '$build_type' build, not Release" >&2
echo "== building kelvocluster, kelvo-lexicon, segment_bench and the default lexicon in $build" >&2
cmake --build "$build" -j"$(nproc)" --target kelvocluster kelvo-lexicon segment_bench default_lexicon >/dev/null
tool="$build/bin/kelvocluster"
lexicon="$build/lexicon"
# The default lexicon's own build command, from the generated build rules,
# with a private output folder; else the sources named in the cache.
lexicon_args=()
rule=$(grep -rhs -- 'kelvo-lexicon --words' "$build/data" | head -1 || true)
if [ -n "$rule" ]; then
  read -ra lexicon_args <<<"${rule#*kelvo-lexicon }"
else
  for option in WORDS:--words STOPWORDS:--stop GENRE:--stop IDF:--idf; do
    value=$(sed -n "s/^KELVO_LEXICON_${option%%:*}:[A-Z]*=//p" "$build/CMakeCache.txt")
    [ -n "$value" ] && lexicon_args+=("${option#*:}" "$value")
  done
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-race-XXXXXX")
trap 'rm -rf "$work"' EXIT
results="$work/results.tsv"  # name <TAB> value
: >"$results"
put() { printf '%s\t%s\n' "$1" "$2" >>"$results"; }

# --- measuring -----------------------------------------------------------------
# timed NAME CMD...: runs CMD under /usr/bin/time -v, its output in
# $work/NAME.out/.err; appends "wall_seconds peak_kb" to $work/NAME.times.
# The prefix of every timed command: one thread pinned, or (many) our
# threads on their CPUs.
runner=("${pin[@]}")
many() { runner=(env KELVO_THREADS="$threads" "${pin_many[@]}"); "$@"; runner=("${pin[@]}"); }
timed() {
  local name=$1; shift
  /usr/bin/time -v -o "$work/$name.time" "${runner[@]}" "$@" >"$work/$name.out" 2>"$work/$name.err" || {
    echo "race.sh: $name failed: $*" >&2; tail -5 "$work/$name.err" >&2; exit 1; }
  awk -F': ' '
    /Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i] }
    /Maximum resident set size/ { kb = $2 }
    END { printf "%.2f %d\n", s, kb }' "$work/$name.time" >>"$work/$name.times"
}
# median NAME FIELD: the median of field 1 (wall) or 2 (peak) of NAME's runs.
median() {
  awk -v f="$2" '{ print $f }' "$work/$1.times" | sort -g |
    awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# record NAME: puts NAME's median wall time, peak memory (MB) and runs.
record() {
  put "$1.wall" "$(median "$1" 1)"
  put "$1.peak_mb" "$(awk -v kb="$(median "$1" 2)" 'BEGIN { printf "%.1f", kb / 1024 }')"
  put "$1.runs" "$(wc -l <"$work/$1.times")"
}
repeat() { local n=$1 name=$2; shift 2; for _ in $(seq "$n"); do timed "$name" "$@"; done; record "$name"; }

warm() { find "$1" -type f -exec cat {} + >/dev/null; }
bytes_of() { find "$1" -maxdepth 1 -name '*.txt' -printf '%s\n' | awk '{ s += $1 } END { print s }'; }

sogou="$corpora/sogou_news"
thuc="$corpora/thucnews_titles"
warm "$sogou/docs"; warm "$thuc/docs"; warm "$thuc/lines.txt"; warm "$lexicon"
put sogou.bytes "$(bytes_of "$sogou/docs")"
put sogou.docs "$(find "$sogou/docs" -maxdepth 1 -name '*.txt' | wc -l)"
put thuc.bytes "$(stat -c %s "$thuc/lines.txt")"
put thuc.docs "$(grep -c . "$thuc/lines.txt")"

ours_sogou=("$tool" -q --lexicon "$lexicon" --output-encoding gb2312 -o "$work/ours-sogou.xml" "$sogou/docs")
ours_thuc=("$tool" -q --lexicon "$lexicon" --output-encoding gb2312 --lines -o "$work/ours-thuc.xml" "$thuc/lines.txt")
peer_sogou=("$python" "$peer" "$sogou" --algo kmeans --json "$work/peer-sogou.json")
peer_thuc=("$python" "$peer" "$thuc" --algo kmeans --json "$work/peer-thuc.json")
lexicon_build=("$build/bin/kelvo-lexicon")
for ((k = 0; k < ${#lexicon_args[@]}; ++k)); do
  case "${lexicon_args[k]}" in
    --output|-o) ((++k)) ;;  # replaced below
    *) lexicon_build+=("${lexicon_args[k]}") ;;
  esac
done
lexicon_build+=(--output "$work/lexicon")
mkdir -p "$work/lexicon"

echo "== kelvocluster, sogou_news ($runs runs)" >&2
repeat "$runs" ours_sogou "${ours_sogou[@]}"
echo "== kelvocluster --lines, thucnews_titles ($runs runs)" >&2
repeat "$runs" ours_thuc "${ours_thuc[@]}"
echo "== kelvocluster on $threads threads, sogou_news ($runs runs)" >&2
cp "$work/ours-sogou.xml" "$work/one-sogou.xml"
many repeat "$runs" many_sogou "${ours_sogou[@]}"
if cmp -s "$work/one-sogou.xml" "$work/ours-sogou.xml"; then put identical yes; else
  put identical no; echo "race.sh: warning: the result on $threads threads differs from one thread's" >&2; fi
echo "== default lexicon build ($runs runs)" >&2
repeat "$runs" lexicon "${lexicon_build[@]}"
for f in Dict.pdat Dict.wordlist stop.ung; do
  cmp -s "$work/lexicon/$f" "$lexicon/$f" ||
    echo "race.sh: warning: the timed lexicon build's $f differs from $lexicon/$f" >&2
done
echo "== segment_bench ($runs repetitions)" >&2
"${pin[@]}" "$build/bin/segment_bench" --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true \
  --benchmark_format=json >"$work/segment.json" 2>"$work/segment.err"
echo "== peer baseline.py --algo kmeans, sogou_news ($peer_runs runs; about a minute each)" >&2
repeat "$peer_runs" peer_sogou "${peer_sogou[@]}"
echo "== peer baseline.py --algo kmeans, thucnews_titles ($peer_runs runs)" >&2
repeat "$peer_runs" peer_thuc "${peer_thuc[@]}"

# jieba over exactly the text segment_bench reads: sogou_news documents in
# file-name order, up to the first that reaches 16 MiB; dictionary loaded first.
echo "== jieba over segment_bench's text" >&2
"${pin[@]}" "$python" - "$sogou/docs" >"$work/jieba-prefix.tsv" <<'EOF'
import os, sys, time
import jieba
jieba.setLogLevel(60)
docs = sys.argv[1]
texts, size = [], 0
for name in sorted(n for n in os.listdir(docs) if n.endswith('.txt')):
    if size >= 16 << 20:
        break
    raw = open(os.path.join(docs, name), 'rb').read().replace(b'\0', b'')
    size += len(raw)
    try:
        texts.append(raw.decode('gb2312'))
    except UnicodeDecodeError:
        texts.append(raw.decode('gb18030', errors='replace'))
jieba.initialize()
t0 = time.perf_counter()
for t in texts:
    jieba.lcut(t)
print('jieba_prefix.seconds\t%.3f' % (time.perf_counter() - t0))
print('jieba_prefix.bytes\t%d' % size)
print('jieba_prefix.docs\t%d' % len(texts))
EOF
cat "$work/jieba-prefix.tsv" >>"$results"

# @node-rs/jieba over the same text, installed into the private folder.
echo "== @node-rs/jieba over segment_bench's text" >&2
noders=0
if command -v node >/dev/null && command -v npm >/dev/null &&
   timeout 300 npm install --prefix "$work/npm" --no-audit --no-fund --loglevel=error \
     @node-rs/jieba@2.0.3 >"$work/npm.log" 2>&1; then
  "${pin[@]}" node "$here/noders_segment.js" "$work/npm" "$sogou/docs" >"$work/noders.tsv" 2>"$work/noders.err" &&
    noders=1 && cat "$work/noders.tsv" >>"$results"
fi
[ "$noders" = 1 ] || echo "race.sh: note: @node-rs/jieba left out (no node, npm or registry; see $work/npm.log)" >&2
put noders "$noders"

# --- scaling ---------------------------------------------------------------------
if [ "$scaling" = 1 ]; then
  for r in 1 4 16; do
    need_kb=$(( $(bytes_of "$sogou/docs") / 1024 * r ))
    echo "== kelvocluster on sogou_news repeated ${r}x ($runs runs)" >&2
    # Hard links where the file system allows, else copies; names c00_..., c01_...
    "$python" - "$sogou/docs" "$work/x$r" "$r" "$need_kb" <<'EOF'
import os, shutil, sys
src, dst, r, need_kb = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
os.makedirs(dst)
names = sorted(n for n in os.listdir(src) if n.endswith('.txt'))
link = True
for k in range(r):
    for n in names:
        a, b = os.path.join(src, n), os.path.join(dst, 'c%02d_%s' % (k, n))
        if link:
            try:
                os.link(a, b)
                continue
            except OSError:
                link = False
                free_kb = shutil.disk_usage(dst).free // 1024
                if free_kb < 2 * need_kb:
                    sys.exit('race.sh: %d KB free in %s, %d KB needed' % (free_kb, dst, need_kb))
        shutil.copyfile(a, b)
EOF
    put "x$r.bytes" "$(bytes_of "$work/x$r")"
    put "x$r.docs" "$(find "$work/x$r" -maxdepth 1 -name '*.txt' | wc -l)"
    repeat "$runs" "x$r" "$tool" -q --lexicon "$lexicon" --output-encoding gb2312 -o "$work/x$r.xml" "$work/x$r"
    many repeat "$runs" "m$r" "$tool" -q --lexicon "$lexicon" --output-encoding gb2312 -o "$work/m$r.xml" "$work/x$r"
    cmp -s "$work/x$r.xml" "$work/m$r.xml" || { put identical no; echo "race.sh: warning: ${r}x differs on $threads threads" >&2; }
    rm -f "$work/m$r.xml"
    rm -rf "$work/x$r" "$work/x$r.xml"
  done
fi

# --- report ----------------------------------------------------------------------
put date "$(date '+%Y-%m-%d %H:%M %Z')"
put nproc "$cores"
put load "$load_before / $(cut -d' ' -f1-3 /proc/loadavg)"
put cpu "$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)"
put mem_gb "$(awk '/^MemTotal/ { printf "%.1f", $2 / 1048576 }' /proc/meminfo)"
put kernel "$(uname -sr)"
put compiler "$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt" | xargs -r -I{} sh -c '{} --version | head -1')"
put build_type "$build_type"
put commit "$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)$(git -C "$root" diff --quiet HEAD 2>/dev/null || echo ' (with uncommitted changes)')"
put python "$("$python" -c 'import sys, jieba, sklearn, numpy; print("Python %s, jieba %s, scikit-learn %s, NumPy %s" % (sys.version.split()[0], jieba.__version__, sklearn.__version__, numpy.__version__))')"
put lexicon_words "$(od -An -t d4 -j 4 -N 4 "$lexicon/Dict.wordlist" | tr -d ' ')"
put lexicon_pdat_mb "$(awk -v b="$(stat -c %s "$lexicon/Dict.pdat")" 'BEGIN { printf "%.1f", b / 1e6 }')"
put runs "$runs"
put peer_runs "$peer_runs"
put pinned_cpu "$cpu"
put threads "$threads"

"$python" - "$results" "$work" "$scaling" >"$work/report.md" <<'EOF'
import json, sys
results, work, scaling = sys.argv[1], sys.argv[2], sys.argv[3] == '1'
v = {}
for line in open(results, encoding='utf-8'):
    k, _, x = line.rstrip('\n').partition('\t')
    v[k] = x
f = lambda k: float(v[k])
seg = json.load(open(work + '/segment.json'))
med = [b for b in seg['benchmarks'] if b.get('aggregate_name') == 'median' or
       (b.get('run_type') == 'iteration' and b['name'] == 'BM_SegmentText')]
ours_seg = med[0]['bytes_per_second'] / 1e6
seg_label = med[0].get('label', '')
ps, pt = json.load(open(work + '/peer-sogou.json')), json.load(open(work + '/peer-thuc.json'))
jieba_s = ps['stages']['segment'] - ps['stages']['segment_dict_load']
jieba_rate = f('sogou.bytes') / 1e6 / jieba_s
prefix_rate = f('jieba_prefix.bytes') / 1e6 / f('jieba_prefix.seconds')
e2e = f('peer_sogou.wall') / f('ours_sogou.wall')
mem = f('ours_sogou.peak_mb') / f('peer_sogou.peak_mb')
thuc = f('peer_thuc.wall') / f('ours_thuc.wall')
ok = lambda good: 'met' if good else '**not met**'
rows = []
out = print
out('Measured by `bench/race.sh` on %s.' % v['date'])
out('')
out('Machine: %s, `nproc` %s, %s GB memory; %s; load average (1, 5, 15 min) before / after the '
    'race: %s. Build: %s, %s; sources at %s. Peer: %s.' % (
    v['cpu'], v['nproc'], v['mem_gb'], v['kernel'], v['load'], v['build_type'], v['compiler'],
    v['commit'], v['python']))
out('Lexicon: the build\'s default lexicon, %s words (Dict.pdat %s MB); our figures depend on it '
    '(a larger dictionary means larger tables and more cache misses).' % (v['lexicon_words'], v['lexicon_pdat_mb']))
out('Our side: median of %s runs; the peer: median of %s run(s). One thread each side '
    '(OMP_NUM_THREADS=OPENBLAS_NUM_THREADS=MKL_NUM_THREADS=1), %s; wall time and peak resident '
    'memory from `/usr/bin/time -v`. MB = 10^6 bytes of GB2312 input.' % (v['runs'], v['peer_runs'],
    'every run not pinned' if v['pinned_cpu'] == 'none' else 'every run of both sides pinned to CPU %s (`taskset`)' % v['pinned_cpu']))
out('')
out('| measurement | threads | kelvocluster | peer (baseline.py, k-means) | ratio | goal | |')
out('| --- | ---: | ---: | ---: | ---: | --- | --- |')
out('| sogou_news end to end (%s articles, %.1f MB), wall | 1 | %.2f s | %.2f s | %.1f× faster | ≥ 50× | %s |' % (
    v['sogou.docs'], f('sogou.bytes') / 1e6, f('ours_sogou.wall'), f('peer_sogou.wall'), e2e, ok(e2e >= 50)))
out('| sogou_news end to end, peak memory | 1 | %.0f MB | %.0f MB | %.2f of the peer\'s | ≤ 1/3 | %s |' % (
    f('ours_sogou.peak_mb'), f('peer_sogou.peak_mb'), mem, ok(mem <= 1 / 3)))
out('| thucnews_titles (%s headlines; ours `--lines`), wall | 1 | %.2f s | %.2f s | %.1f× faster | ≥ 20× | %s |' % (
    v['thuc.docs'], f('ours_thuc.wall'), f('peer_thuc.wall'), thuc, ok(thuc >= 20)))
out('| thucnews_titles, peak memory | 1 | %.0f MB | %.0f MB | %.2f of the peer\'s | | |' % (
    f('ours_thuc.peak_mb'), f('peer_thuc.peak_mb'), f('ours_thuc.peak_mb') / f('peer_thuc.peak_mb')))
out('| segmentation, one core, sogou_news | 1 | %.0f MB/s | %.2f MB/s | %.0f× faster | ≥ 200 MB/s, ≥ 100× | %s |' % (
    ours_seg, jieba_rate, ours_seg / jieba_rate, ok(ours_seg >= 200 and ours_seg / jieba_rate >= 100)))
out('| segmentation, the same %.1f MB for both | 1 | %.0f MB/s | %.2f MB/s | %.0f× faster | | |' % (
    f('jieba_prefix.bytes') / 1e6, ours_seg, prefix_rate, ours_seg / prefix_rate))
many_speed = f('ours_sogou.wall') / f('many_sogou.wall')
out('| sogou_news end to end, wall | %s | %.2f s | | %.1f× faster than 1 thread | ≥ 3× | %s |' % (
    v['threads'], f('many_sogou.wall'), many_speed, ok(many_speed >= 3)))
out('| sogou_news end to end, peak memory | %s | %.0f MB | | %.2f of 1 thread\'s | | |' % (
    v['threads'], f('many_sogou.peak_mb'), f('many_sogou.peak_mb') / f('ours_sogou.peak_mb')))
if v.get('noders') == '1':
    nr = f('noders.bytes') / 1e6 / f('noders.seconds')
    out('| segmentation, the same %.1f MB, against @node-rs/jieba %s (HMM off) | 1 | %.0f MB/s | %.2f MB/s | %.1f× faster | ≥ 20× | %s |' % (
        f('noders.bytes') / 1e6, v['noders.version'], ours_seg, nr, ours_seg / nr, ok(ours_seg / nr >= 20)))
out('| default lexicon build (kelvo-lexicon) | 1 | %.2f s, %.0f MB | | | seconds | %s |' % (
    f('lexicon.wall'), f('lexicon.peak_mb'), ok(f('lexicon.wall') < 10)))
out('')
out('Segmentation: ours is `segment_bench` (BM_SegmentText, median of %s repetitions; %s): '
    'SegmentText with the default lexicon over the sogou_news documents in file-name order up to '
    '16 MiB (%s documents, %.1f MB). jieba\'s first figure is baseline.py\'s segment stage less its '
    'dictionary load (%.2f s − %.2f s over all %.1f MB, `jieba.lcut` and its token filter); '
    'the second times `jieba.lcut` alone over exactly segment_bench\'s documents (%.2f s).' % (
        v['runs'], seg_label, v['jieba_prefix.docs'], f('jieba_prefix.bytes') / 1e6,
        ps['stages']['segment'], ps['stages']['segment_dict_load'], f('sogou.bytes') / 1e6,
        f('jieba_prefix.seconds')))
out('')
out('Peer stages on sogou_news (baseline.py\'s own timers): read %.2f s, dictionary load %.2f s, '
    'segment %.2f s, TF-IDF %.2f s, k-means fit %.2f s. On thucnews_titles: read %.2f s, segment %.2f s, '
    'TF-IDF %.2f s, k-means fit %.2f s.' % (
        ps['stages']['read'], ps['stages']['segment_dict_load'], jieba_s, ps['stages']['tfidf'],
        ps['runs'][0]['fit_s'], pt['stages']['read'], pt['stages']['segment'], pt['stages']['tfidf'],
        pt['runs'][0]['fit_s']))
if scaling:
    out('')
    out('Linear cost: kelvocluster on sogou_news repeated (every document hard-linked or copied '
        'under a new name c00_…, c01_…; one folder; median of %s runs):' % v['runs'])
    out('')
    out('| corpus | documents | MB | wall | s/MB | peak memory | s/MB vs 1× | wall, %s threads | speed-up | peak memory, %s threads |' % (v['threads'], v['threads']))
    out('| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: |')
    base = f('x1.wall') / (f('x1.bytes') / 1e6)
    for r in ('1', '4', '16'):
        mb = f('x%s.bytes' % r) / 1e6
        spm = f('x%s.wall' % r) / mb
        out('| sogou_news × %s | %s | %.1f | %.2f s | %.4f | %.0f MB | %+.0f%% | %.2f s | %.1f× | %.0f MB |' % (
            r, v['x%s.docs' % r], mb, f('x%s.wall' % r), spm, f('x%s.peak_mb' % r), 100 * (spm / base - 1),
            f('m%s.wall' % r), f('x%s.wall' % r) / f('m%s.wall' % r), f('m%s.peak_mb' % r)))
    spm16 = f('x16.wall') / (f('x16.bytes') / 1e6)
    out('')
    out('Goal: seconds per MB at 16× within 25%% of 1×: %s (%+.0f%%).' % (
        ok(abs(spm16 / base - 1) <= 0.25), 100 * (spm16 / base - 1)))
out('')
out('Results on %s threads byte-identical with one thread\'s: %s.' % (
    v['threads'], 'yes' if v.get('identical', 'yes') == 'yes' else '**no**'))
EOF

# The commands, as run.
{
  echo
  echo 'Commands (from the repository root; `$B` is the build directory, `$S` the shared folder, `$T` a temporary folder):'
  echo
  echo '```sh'
  echo "export OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 MKL_NUM_THREADS=1 KELVO_THREADS=1"
  show() { printf '%s\n' "$*" | sed -e "s#$work#\$T#g" -e "s#$build#\$B#g" -e "s#$shared#\$S#g" -e "s#$root/##g"; }
  p="${pin[*]}${pin[*]:+ }"
  show "/usr/bin/time -v $p${ours_sogou[*]}"
  show "/usr/bin/time -v $p${ours_thuc[*]}"
  show "KELVO_THREADS=$threads /usr/bin/time -v ${pin_many[*]}${pin_many[*]:+ }${ours_sogou[*]}"
  show "/usr/bin/time -v $p${peer_sogou[*]}"
  show "/usr/bin/time -v $p${peer_thuc[*]}"
  show "$p$build/bin/segment_bench --benchmark_repetitions=$runs --benchmark_report_aggregates_only=true"
  show "npm install --prefix $work/npm @node-rs/jieba@2.0.3 && ${p}node bench/noders_segment.js $work/npm $sogou/docs"
  show "/usr/bin/time -v $p${lexicon_build[*]}"
  if [ "$scaling" = 1 ]; then
    show "/usr/bin/time -v $p$tool -q --lexicon $lexicon --output-encoding gb2312 -o $work/xR.xml $work/xR   # R = 1, 4, 16"
  fi
  echo '```'
} >>"$work/report.md"

cat "$work/report.md"
if [ "$write" = 1 ]; then
  mkdir -p "$(dirname "$doc")"
  [ -f "$doc" ] || printf '# Performance\n' >"$doc"
  "$python" - "$doc" "$work/report.md" <<'EOF'
import sys
doc, report = sys.argv[1], open(sys.argv[2], encoding='utf-8').read().rstrip('\n')
text = open(doc, encoding='utf-8').read()
begin, end = '<!-- race:begin -->', '<!-- race:end -->'
block = begin + '\n' + report + '\n' + end
if begin in text and end in text:
    text = text[:text.index(begin)] + block + text[text.index(end) + len(end):]
else:
    text = text.rstrip('\n') + '\n\n' + block + '\n'
open(doc, 'w', encoding='utf-8').write(text)
EOF
  echo "race.sh: results written to $doc" >&2
fi
