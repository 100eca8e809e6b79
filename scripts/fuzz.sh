#!/bin/sh
# Builds the libFuzzer targets with clang (AddressSanitizer and UBSan on) and runs
# each over its seed corpus for a bounded time: SECONDS each, 60 unless given;
# only the TARGETs named, when any are. A crash, a leak, a sanitizer report or a
# failed property ends the run non-zero.
# Usage: fuzz.sh [SECONDS [TARGET...]]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=${*:-fuzz_key_decoder fuzz_line_editor fuzz_line_checks fuzz_valid fuzz_generator}
build=${ZAV_BUILD_DIR:-$top/build}/fuzz
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DZAV_FUZZ=ON -DZAV_SANITIZE=ON -DZAV_TESTS=OFF -DZAV_BENCH=OFF -DZAV_WERROR=ON
# shellcheck disable=SC2086  # one target a word
cmake --build "$build" -j "$(nproc)" --target $targets
for target in $targets; do
  corpus=$(mktemp -d)  # new inputs go here; the committed seeds stay as they are
  echo "== $target for ${seconds}s"
  "$build/tests/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$build/$target-" "$corpus" "$top/tests/fuzz/corpus/$target"
  rm -rf "$corpus"
done
