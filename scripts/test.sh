#!/usr/bin/env bash
# Builds everything and runs every test twice: a normal build (warnings are
# errors) and a build under AddressSanitizer and UndefinedBehaviorSanitizer.
# Then the Windows build (MinGW-w64) of the library and the demonstration
# program, tested under Wine, and the fuzzers (libFuzzer, clang-14) for a
# minute each.
# Usage: scripts/test.sh [--no-sanitize]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --demo --windows
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKELVO_WERROR=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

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

if [ "${1:-}" != "--no-sanitize" ]; then
  cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVO_WERROR=ON \
    -DKELVO_SANITIZE=ON -DKELVO_BUILD_BENCH=OFF
  cmake --build build-sanitize -j"$jobs"
  ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir build-sanitize --output-on-failure -j"$jobs"
fi

# Windows: the DLL, the C-interface tests and the dialog program under Wine,
# against the lexicon and the Linux results of the normal build.
bash scripts/windows-test.sh build

# Fuzzing: every target replays its seeds and regression inputs, then runs
# for a minute; a crash, leak or sanitizer report fails the run.
bash tests/fuzz/run.sh 60
