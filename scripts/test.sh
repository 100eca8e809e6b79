#!/bin/sh
# Builds the program as a user would, with nothing but a compiler and CMake, and
# checks its manual page, its install rules and its Debian package; then builds
# everything and runs every test, twice: as released, and under AddressSanitizer
# and UndefinedBehaviorSanitizer, then the fuzz targets for a bounded time. The
# one command CI runs.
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

# The plain build, with the test and benchmark libraries out of its reach: it must
# not need them. The same hiding must stop a build that asks for the tests, or
# it would prove nothing.
hide_libraries="-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
  -DCMAKE_DISABLE_FIND_PACKAGE_absl=ON -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON
  -DCMAKE_DISABLE_FIND_PACKAGE_Threads=ON"
rm -rf "$build/hidden"
# shellcheck disable=SC2086  # the options are words
if cmake -S "$top" -B "$build/hidden" $hide_libraries -DZAV_TESTS=ON >/dev/null 2>&1; then
  echo "error: the test libraries could not be hidden from CMake" >&2
  exit 1
fi
rm -rf "$build/plain" "$build/hidden"
# shellcheck disable=SC2086
cmake -S "$top" -B "$build/plain" -DZAV_WERROR=ON $hide_libraries
cmake --build "$build/plain" -j "$jobs"

# The manual page renders without a warning (groff reports them but exits 0).
warnings=$(groff -man -ww -z "$build/plain/zavcheck.1" 2>&1)
if [ -n "$warnings" ]; then
  echo "$warnings" >&2
  exit 1
fi
mandoc -Tlint "$build/plain/zavcheck.1"

# The install rules and the package, from the plain build.
sh "$top/tests/install/install_test.sh" cmake "$build/plain" \
  "$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/plain/CMakeCache.txt")" \
  "$(sed -n 's/^ZAV_WORDS_NOTICE:[A-Z]*=//p' "$build/plain/CMakeCache.txt")"
"$top/scripts/check_package.sh" "$build/plain"

run_suite "$build/release" -DCMAKE_BUILD_TYPE=Release -DZAV_BENCH=ON
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
run_suite "$build/sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAV_BENCH=OFF -DZAV_SANITIZE=ON

# Each fuzz target for a minute over its seeds; a finding fails the run.
"$top/scripts/fuzz.sh" "${ZAV_FUZZ_SECONDS:-60}"
