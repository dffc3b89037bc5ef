#!/usr/bin/env bash
# Builds the fuzz targets with clang-14 (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs every target for SECONDS seconds
# (default 60), all targets at once, one process each. Before fuzzing, each
# target replays its seed corpus and its regression inputs.
#
# Usage: tests/fuzz/run.sh [SECONDS] [TARGET...]
#   TARGET: segment_text, is_number_string, pdat_load, wordlist_load,
#   pdat_build, unigram_load, block_load, block_merge, interface_calls,
#   interface_calls_fixed, cluster_request, http_request
#   (default: all).
# Exit status: 0 when no target found a fault, 1 otherwise; the failing
# inputs are left under build-fuzz/artifacts/<target>/.
# The build goes to build-fuzz (or $KELVO_FUZZ_BUILD); the corpus that the
# fuzzers grow is kept there too, under corpus/<target>, from run to run.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-60}
[ $# -gt 0 ] && shift
build=${KELVO_FUZZ_BUILD:-$root/build-fuzz}

mkdir -p "$build"
CC=clang-14 CXX=clang++-14 cmake -S "$root/tests/fuzz" -B "$build" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log"; exit 1; }
cmake --build "$build" --target fuzz_all -j"$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$build"/bin/fuzz_*; do targets+=("$(basename "$f" | sed 's/^fuzz_//')"); done
fi

export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

status=0
pids=()
for t in "${targets[@]}"; do
  bin="$build/bin/fuzz_$t"
  [ -x "$bin" ] || { echo "no fuzz target $t"; exit 1; }
  seeds="$root/tests/fuzz/corpus/$t"
  regressions="$root/tests/fuzz/regressions/$t"
  corpus="$build/corpus/$t"
  artifacts="$build/artifacts/$t"
  mkdir -p "$corpus" "$artifacts"
  # Paths are absolute: some targets change their working directory.
  inputs=()
  for d in "$seeds" "$regressions"; do
    [ -d "$d" ] && while IFS= read -r -d '' f; do inputs+=("$f"); done < <(find "$d" -type f -print0)
  done
  if [ ${#inputs[@]} -gt 0 ]; then
    if ! "$bin" -close_fd_mask=1 "${inputs[@]}" >"$build/replay-$t.log" 2>&1; then
      echo "FAIL $t: a seed or regression input fails; see $build/replay-$t.log"
      tail -n 30 "$build/replay-$t.log"
      status=1
      continue
    fi
  fi
  dirs=("$corpus")
  [ -d "$seeds" ] && dirs+=("$seeds")
  [ -d "$regressions" ] && dirs+=("$regressions")
  (
    cd "$build"
    exec "$bin" -max_total_time="$seconds" -timeout=120 -rss_limit_mb=4096 -max_len=8192 \
      -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$artifacts/" "${dirs[@]}"
  ) >"$build/fuzz-$t.log" 2>&1 &
  pids+=("$!:$t")
done

for entry in "${pids[@]}"; do
  pid=${entry%%:*}
  t=${entry#*:}
  if wait "$pid"; then
    echo "ok   $t: $(grep -E '^stat::number_of_executed_units' "$build/fuzz-$t.log" | awk '{print $2}') runs"
  else
    echo "FAIL $t: see $build/fuzz-$t.log and $build/artifacts/$t/"
    grep -E 'ERROR|check failed|SUMMARY|Test unit written' "$build/fuzz-$t.log" | head -n 10
    status=1
  fi
done
exit $status
