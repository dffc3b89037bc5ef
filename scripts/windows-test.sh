#!/usr/bin/env bash
# Builds KelvoCluster.dll and DemoKelvoCluster.exe for 64-bit Windows with
# MinGW-w64 (build-windows/) and runs the Windows tests under Wine: the tests
# of the C interface, the DLL's export table, the result files of the DLL
# against the Linux library's, the topics of KelvoOverview.dll against the
# Linux overview's, the program's resource script against its
# resource tables, and the demonstration program driven under Xvfb
# (screenshots in build-windows/demo-under-wine/). See docs/WINDOWS.md.
#
# Usage: scripts/windows-test.sh [NATIVE_BUILD_DIR]
#
# The default lexicon is made by the native kelvo-lexicon: from
# NATIVE_BUILD_DIR when given (a configured and built native build with its
# tests, such as build/ of scripts/test.sh), otherwise from a native build
# made here in build-winnative/.
set -euo pipefail
native=${1:-}
if [ -n "$native" ]; then native=$(cd "$native" && pwd); fi
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --windows
jobs=$(nproc)
root=$PWD

if [ -z "$native" ]; then
  native=build-winnative
  cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release -DKELVO_WERROR=ON \
    -DKELVO_BUILD_TESTS=ON -DKELVO_BUILD_BENCH=OFF -DKELVO_BUILD_DEMO=OFF
  cmake --build "$native" -j"$jobs" --target default_lexicon cluster_files overview_files
fi
native=$(cd "$native" && pwd)
for f in lexicon/Dict.pdat lexicon/Dict.wordlist lexicon/stop.ung bin/cluster_files bin/overview_files; do
  if [ ! -e "$native/$f" ]; then
    echo "windows-test.sh: $native/$f is missing (build the native tree first)" >&2
    exit 1
  fi
done

# One Wine prefix for the build's programs, made on first use.
export WINEPREFIX="$root/build-windows/wine-prefix"
trap 'tests/windows/wine-run.sh --stop-server 2>/dev/null || true' EXIT

cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$root/tests/windows/wine-run.sh" \
  -DCMAKE_BUILD_TYPE=Release -DKELVO_WERROR=ON \
  -DKELVO_BUILD_TESTS=ON -DKELVO_BUILD_DEMO=ON -DKELVO_BUILD_TOOLS=OFF -DKELVO_BUILD_BENCH=OFF \
  -DKELVO_NATIVE_BUILD_DIR="$native"
cmake --build build-windows -j"$jobs" --target \
  KelvoCluster DemoKelvoCluster interface_tests c_api_smoke cluster_files native_lexicon \
  KelvoOverview overview_files \
  demo_resources_test demo_conversion_test
ctest --test-dir build-windows -L 'interface|windows' --output-on-failure -j"$jobs"
