#!/bin/sh
# Builds the program and starts it in the current directory (where its log goes),
# with the arguments given. The build reports on standard error, so that line
# mode's verdicts on standard output stay clean; after the first start it speaks
# only when something fails.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${ZAV_BUILD_DIR:-$top/build/run}
if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "run.sh: first start: building zavcheck in $build (a quarter of a minute or so)" >&2
  cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZAV_TESTS=OFF -DZAV_BENCH=OFF >&2
  cmake --build "$build" -j "$(nproc)" --target zavcheck >&2
else
  cmake --build "$build" -j "$(nproc)" --target zavcheck >/dev/null
fi
exec "$build/src/zavcheck/zavcheck" "$@"
