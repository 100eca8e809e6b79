#!/bin/sh
# Builds everything and runs every test, twice: as released, and under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzz targets for a
# bounded time. The one command CI runs.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${ZAV_BUILD_DIR:-$top/build}
jobs=$(nproc)
"$top/scripts/deps.sh"

run_suite() {  # <build dir> <cmake options>...
  dir=$1
  shift
  cmake -S "$top" -B "$dir" -DZAV_WERROR=ON -DZAV_TESTS=ON "$@"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

run_suite "$build/release" -DCMAKE_BUILD_TYPE=Release -DZAV_BENCH=ON
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
run_suite "$build/sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAV_BENCH=OFF -DZAV_SANITIZE=ON

# Each fuzz target for a minute over its seeds; a finding fails the run.
"$top/scripts/fuzz.sh" "${ZAV_FUZZ_SECONDS:-60}"
