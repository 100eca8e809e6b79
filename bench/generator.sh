#!/usr/bin/env bash
# The word graph's build-time figures: the table generator on a word list as a whole
# process (RUNS runs from exec to exit: median, least, peak resident size), and the
# compile time of the table source it writes, with the build's compiler and release
# flags. A benchmark, not a test: it fails only when a program cannot be run.
#
#   bench/generator.sh [LIST]
#
# Environment: RUNS (20), ZAV_BENCH_BUILD (the build folder, build-bench).
set -euo pipefail
source "$(dirname "$0")/common.sh"

LIST=${1:-$WORDS}
RUNS=${RUNS:-20}

need_packages cmake g++
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DZAV_TESTS=OFF >&2 || die "cannot configure $BUILD"
cmake --build "$BUILD" -j1 --target zavgen >&2 || die "cannot build zavgen"
build_tools
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

table=$work/dawg_en.cpp
runstat -n "$RUNS" -- "$BUILD/tools/zavgen/zavgen" en "$LIST" "$table" list rights title licence
((R_exit == 0)) || die "zavgen failed on $LIST"
echo "generator on $LIST, $RUNS runs: median $(calc %.1f "$R_median_us / 1000") ms," \
  "least $(calc %.1f "$R_min_us / 1000") ms, user $(calc %.1f "$R_user_us / 1000") ms," \
  "system $(calc %.1f "$R_sys_us / 1000") ms, peak resident $(grouped "$R_max_rss_kb") KiB"

cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$BUILD/CMakeCache.txt")
flags=$(sed -n 's/^CMAKE_CXX_FLAGS_RELEASE:[A-Z]*=//p' "$BUILD/CMakeCache.txt")
# shellcheck disable=SC2086  # the flags are words
runstat -n 5 -- "$cxx" -std=c++20 $flags -I"$ROOT/src" -c "$table" -o "$work/dawg_en.o"
((R_exit == 0)) || die "the table source does not compile"
echo "compiling the table source ($(grouped "$(wc -c <"$table")") bytes) with $cxx $flags, 5 runs:" \
  "median $(calc %.0f "$R_median_us / 1000") ms, least $(calc %.0f "$R_min_us / 1000") ms," \
  "peak resident $(grouped "$R_max_rss_kb") KiB"
echo "$(machine); load average $(cut -d' ' -f1-3 /proc/loadavg)"
