#!/usr/bin/env bash
# Builds everything and runs every test twice: a normal build (warnings are
# errors) and a build under AddressSanitizer and UndefinedBehaviorSanitizer;
# the library and the overview under clang's thread-safety analysis; the
# threaded interface under ThreadSanitizer.
# Then the Windows build (MinGW-w64) of the library and the demonstration
# program, tested under Wine, and the fuzzers (libFuzzer, clang-14) for a
# minute each. Before the builds it checks the formatting of the C and C++
# files (scripts/check-format.sh); after the normal build it makes the Debian
# packages and tries them unpacked (scripts/package.sh).
# Usage: scripts/test.sh [--quick] [--no-sanitize]
#   --quick        only the normal build and its tests
#   --no-sanitize  leave out the AddressSanitizer build
set -euo pipefail
cd "$(dirname "$0")/.."
quick=no
sanitize=yes
for a in "$@"; do
  case "$a" in
    --quick) quick=yes ;;
    --no-sanitize) sanitize=no ;;
    *) echo "usage: scripts/test.sh [--quick] [--no-sanitize]" >&2; exit 2 ;;
  esac
done
if [ "$quick" = yes ]; then
  bash scripts/install-deps.sh
else
  bash scripts/install-deps.sh --demo --windows --ci
  bash scripts/check-format.sh
fi
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKELVO_WERROR=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
if [ "$quick" = yes ]; then exit 0; fi

# The installed library, header, pkg-config file and lexicon serve a C program
# compiled on its own with cc.
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install build --prefix "$prefix" >/dev/null
libdir=$(dirname "$(find "$prefix" -name KelvoCluster.pc)")/..
cc -std=c99 -Wall -Wextra -Werror tests/interface/c_api_smoke.c -o "$prefix/c_api_smoke" \
  $(PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --cflags --libs KelvoCluster) \
  -Wl,-rpath,"$(cd "$libdir" && pwd)"
"$prefix/c_api_smoke" "$prefix/share/kelvocluster"
"$prefix/bin/kelvocluster" --format text --max-clusters 3 examples/sample >/dev/null

# The Debian packages: their files, dependencies and programs.
bash scripts/package.sh build

if [ "$sanitize" = yes ]; then
  cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVO_WERROR=ON \
    -DKELVO_SANITIZE=ON -DKELVO_BUILD_BENCH=OFF
  cmake --build build-sanitize -j"$jobs"
  ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir build-sanitize --output-on-failure -j"$jobs"
fi

# Checked locking: the library and the overview built with clang's
# thread-safety analysis as errors, so that state declared GUARDED_BY a
# lock (base/Mutex.h, base/ThreadAnnotations.h) is only touched under it.
cmake -S . -B build-tsa -DCMAKE_BUILD_TYPE=Release -DKELVO_WERROR=ON \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_CXX_FLAGS=-Wthread-safety \
  -DKELVO_BUILD_BENCH=OFF -DKELVO_BUILD_DEMO=OFF
cmake --build build-tsa -j"$jobs" --target KelvoCluster KelvoOverview

# ThreadSanitizer: the engine tests (the build's team, on threads of its own
# and on lent ones), the interface tests (every one runs with worker threads,
# one session is compared with one thread and four), the overview's team of
# threads and its parallel steps, the tool's read-ahead pool, and the tool on
# a corpus with eight threads (two of them reading ahead), whose result must
# equal the normal build's; and the server's event loop, pool and slots
# through its API and hostile-client tests.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVO_WERROR=ON \
  -DKELVO_SANITIZE_THREAD=ON -DKELVO_BUILD_BENCH=OFF -DKELVO_BUILD_DEMO=OFF
cmake --build build-tsan -j"$jobs" --target engine_tests interface_tests tools_unit_tests \
  overview_parallel_tests kelvocluster kelvocluster-server default_lexicon
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build-tsan -L 'engine|interface|tools|overview_threads' --output-on-failure -j"$jobs"
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build-tsan -R 'server_(api|hostile_clients)' --output-on-failure
tsan_out=$(mktemp -d)
corpus=examples/sample
[ -d ../shared/corpora/sogou_tiny/docs ] && corpus=../shared/corpora/sogou_tiny/docs
KELVO_THREADS=1 build/bin/kelvocluster -q --output-encoding gb2312 -o "$tsan_out/one.xml" "$corpus"
KELVO_THREADS=8 TSAN_OPTIONS=halt_on_error=1 build-tsan/bin/kelvocluster -q --output-encoding gb2312 \
  --lexicon build-tsan/lexicon -o "$tsan_out/eight.xml" "$corpus"
cmp "$tsan_out/one.xml" "$tsan_out/eight.xml"
rm -rf "$tsan_out"

# Windows: the DLL, the C-interface tests and the dialog program under Wine,
# against the lexicon and the Linux results of the normal build.
bash scripts/windows-test.sh build

# Fuzzing: every target replays its seeds and regression inputs, then runs
# for a minute; a crash, leak or sanitizer report fails the run.
bash tests/fuzz/run.sh 60
