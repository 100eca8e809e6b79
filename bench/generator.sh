#!/bin/sh
# Measures the table generator on a word list, as a whole process from exec to exit
# (median and least of RUNS runs, and its peak resident size), and the compile time of
# the table source it writes, with the build's compiler and release flags.
#
#   bench/generator.sh BUILD_DIR [LIST]     (RUNS=20 by default)
#
# Needs GNU time (Debian package "time") for the peak resident size.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: bench/generator.sh BUILD_DIR [LIST]}" && pwd)
list=${2:-$top/data/words.txt}
runs=${RUNS:-20}
zavgen=$build/tools/zavgen/zavgen
cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
flags=$(sed -n 's/^CMAKE_CXX_FLAGS_RELEASE:[A-Z]*=//p' "$build/CMakeCache.txt")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Prints the median and the least of the nanosecond figures on standard input, in ms.
summary() {
  sort -n | awk '{ t[NR] = $1 } END { printf "median %.1f ms, least %.1f ms (%d runs)\n", t[int((NR + 1) / 2)] / 1e6, t[1] / 1e6, NR }'
}

generate() { "$zavgen" "$list" "$work/dawg_table.cpp" "list" "rights" > /dev/null; }

generate  # warms the page cache
echo "generator on $list:"
i=0
while [ $i -lt "$runs" ]; do
  start=$(date +%s%N)
  generate
  end=$(date +%s%N)
  echo $((end - start))
  i=$((i + 1))
done | summary
/usr/bin/time -f "peak resident size %M KiB" "$zavgen" "$list" "$work/dawg_table.cpp" list rights 2>&1 > /dev/null

echo "compiling the table source ($(wc -c < "$work/dawg_table.cpp") bytes) with $cxx $flags:"
i=0
while [ $i -lt 5 ]; do
  start=$(date +%s%N)
  # shellcheck disable=SC2086
  "$cxx" -std=c++20 $flags -I"$top/src" -c "$work/dawg_table.cpp" -o "$work/dawg_table.o"
  end=$(date +%s%N)
  echo $((end - start))
  i=$((i + 1))
done | summary
