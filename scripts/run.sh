#!/bin/sh
# Builds the program and starts it in the current directory (where its log goes),
# with the arguments given. The build reports on standard error, so that line
# mode's verdicts on standard output stay clean; after the first start it speaks
# only when something fails.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${ZAV_BUILD_DIR:-$top/build/run}
program=$build/src/zavcheck/zavcheck

missing=""
for tool in cmake make g++; do
  command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
done
if [ -n "$missing" ]; then
  echo "run.sh: cannot build zavcheck: missing:$missing" >&2
  echo "run.sh: on Debian or Ubuntu: sudo apt-get install cmake make g++" >&2
  exit 1
fi

if [ ! -f "$build/Makefile" ]; then
  if [ -e "$build/CMakeCache.txt" ]; then
    # A configure that failed (a tool missing then) or was cut short keeps what it
    # found in the cache, and every later build would fail the same way.
    echo "run.sh: the last start did not finish setting up $build: building zavcheck there afresh" >&2
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
  else
    echo "run.sh: first start: building zavcheck in $build (a quarter of a minute or so)" >&2
  fi
  cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZAV_TESTS=OFF -DZAV_BENCH=OFF >&2
  cmake --build "$build" -j "$(nproc)" >&2
elif [ ! -x "$program" ]; then
  echo "run.sh: the last start did not finish building zavcheck: building it in $build" >&2
  cmake --build "$build" -j "$(nproc)" >&2
else
  log=$build/run-build.log
  if ! cmake --build "$build" -j "$(nproc)" >"$log" 2>&1; then
    cat "$log" >&2
    echo "run.sh: building zavcheck failed (above; also in $log)" >&2
    exit 1
  fi
fi
exec "$program" "$@"
