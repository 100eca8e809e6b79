#!/bin/sh
# Builds the program and starts it in the current directory (where its log goes).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${ZAV_BUILD_DIR:-$top/build/run}
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZAV_TESTS=OFF -DZAV_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target zavcheck >/dev/null
exec "$build/src/zavcheck/zavcheck"
