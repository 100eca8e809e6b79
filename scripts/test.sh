#!/bin/sh
# Builds the program as a user would, with nothing but a compiler and CMake, and
# checks its manual page, its install rules, its word list and lexicon settings,
# its first start and its Debian package; then builds everything and runs every test,
# twice: as released, and under AddressSanitizer and UndefinedBehaviorSanitizer,
# then the fuzz targets for a bounded time. The one command CI runs.
#
# Each step prints one line, PASS, FAIL (with its log) or SKIP (with the reason);
# what the step's programs print goes to its log in <build>/logs/. The last line
# is "N passed, M failed" (", K skipped" when steps were skipped); any failure
# makes the exit status 1. Steps that need root (installing Debian packages,
# dpkg -i) are skipped for other users; in CI (CI=true) a skipped step fails.
# Given STEPs (the names after step_ below), it runs only those, against what
# earlier runs left in the build folder, and leaves the other steps' logs as they
# are. A name that is no step, or an option other than --help, ends it with
# status 2 and the list of steps.
# Usage: test.sh [--help] [STEP...]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${ZAV_BUILD_DIR:-$top/build}
jobs=$(nproc)
logs=$build/logs

# The plain build, with the test and benchmark libraries out of its reach: it must
# not need them. The same hiding must stop a build that asks for the tests, or
# it would prove nothing.
hide_libraries="-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
  -DCMAKE_DISABLE_FIND_PACKAGE_absl=ON -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON
  -DCMAKE_DISABLE_FIND_PACKAGE_Threads=ON"
cache_value() { sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"; }
fuzz_targets="fuzz_key_decoder fuzz_line_editor fuzz_line_checks fuzz_valid fuzz_generator"
fuzz_seconds=${ZAV_FUZZ_SECONDS:-60}

# ---- the steps, each run by a shell of its own (below), so that set -e holds in it

step_packages() { "$top/scripts/deps.sh"; }

step_hidden() {
  rm -rf "$build/hidden"
  # shellcheck disable=SC2086  # the options are words
  if cmake -S "$top" -B "$build/hidden" $hide_libraries -DZAV_TESTS=ON; then
    echo "error: the test libraries could not be hidden from CMake" >&2
    exit 1
  fi
  rm -rf "$build/hidden"
}

step_plain() {
  rm -rf "$build/plain"
  # shellcheck disable=SC2086
  cmake -S "$top" -B "$build/plain" -DZAV_WERROR=ON $hide_libraries
  cmake --build "$build/plain" -j "$jobs"
}

# The manual page renders without a warning (groff reports them but exits 0).
step_manual() {
  page=$build/plain/zavcheck.1
  [ -f "$page" ] || { echo "no manual page at $page: the plain build made none" >&2; exit 1; }
  status=0
  warnings=$(groff -man -ww -z "$page" 2>&1) || status=$?
  if [ "$status" != 0 ] || [ -n "$warnings" ]; then
    echo "$warnings" >&2
    exit 1
  fi
  mandoc -Tlint "$page"
  # Where a newcomer looks for the keys the prompt takes, and for more.
  for section in "AT THE KEYBOARD" "SEE ALSO"; do
    grep -q "^\.SH $section\$" "$page" || { echo "the manual page has no $section" >&2; exit 1; }
  done
  grep -q "^## At the keyboard\$" "$top/README.md" || { echo "the README has no 'At the keyboard'" >&2; exit 1; }
}

step_install() {
  sh "$top/tests/install/install_test.sh" cmake "$build/plain" "$(cache_value "$build/plain" CMAKE_PROJECT_VERSION)" static
}

step_package() { "$top/scripts/check_package.sh" "$build/plain"; }
step_package_installed() { "$top/scripts/check_package.sh" --install "$build/plain"; }
step_package_kept() { sh "$top/tests/install/package_kept_test.sh" "$build/plain"; }

step_word_list_settings() { sh "$top/tests/install/word_list_settings_test.sh" "$build/word-list-settings"; }
step_lexicon_settings() { sh "$top/tests/install/lexicon_settings_test.sh" "$build/lexicon-settings"; }

step_first_start() {
  sh "$top/tests/install/first_start_test.sh" "$build/first-start" \
    "$(sed -n 's/^project(zavcheck VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")"
}

suite_build() {  # <build dir> <cmake options>...
  dir=$1
  shift
  cmake -S "$top" -B "$dir" -DZAV_WERROR=ON -DZAV_TESTS=ON "$@"
  cmake --build "$dir" -j "$jobs"
}
step_release_build() { suite_build "$build/release" -DCMAKE_BUILD_TYPE=Release -DZAV_BENCH=ON; }
step_release_tests() { ctest --test-dir "$build/release" --output-on-failure -j "$jobs"; }
step_sanitize_build() {
  suite_build "$build/sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAV_BENCH=OFF -DZAV_SANITIZE=ON
}
step_sanitize_tests() {
  export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  ctest --test-dir "$build/sanitize" --output-on-failure -j "$jobs"
}
# A finding fails the step.
step_fuzz() { "$top/scripts/fuzz.sh" "$fuzz_seconds" "$1"; }

if [ "${1:-}" = --step ]; then
  shift
  "step_$@"
  exit 0
fi

# ---- the run

steps=$(sed -n 's/^step_\([a-z_]*\)() .*/\1/p' "$0")
usage() {
  echo "Usage: test.sh [--help] [STEP...]"
  echo "Runs every step, or only the STEPs named, in the order of a whole run. The steps:"
  # shellcheck disable=SC2086  # one name a line
  printf '  %s\n' $steps
}
for argument; do
  case $argument in
    --help)
      usage
      exit 0
      ;;
    -*) problem="unknown option: $argument" ;;
    *)
      # shellcheck disable=SC2086
      if printf '%s\n' $steps | grep -qxF -- "$argument"; then continue; fi
      problem="no step named '$argument'"
      ;;
  esac
  {
    echo "test.sh: $problem"
    usage
  } >&2
  exit 2
done

only=" $* "
# wanted <step function>: whether this run takes the step.
wanted() {
  case $only in
    "  " | *" $1 "*) return 0 ;;
    *) return 1 ;;
  esac
}
# A run starts afresh the logs of the steps it takes (a step given arguments
# logs to <step>-<arguments>.log) and leaves the others'.
if [ $# -eq 0 ]; then
  rm -rf "$logs"
else
  for name; do rm -f "$logs/$name.log" "$logs/$name-"*.log; done
fi
mkdir -p "$logs"
passed=0 failed=0 skipped=0
# failed_tests_output <log>: the output ctest shows under each failed test, up to
# the next test's line.
failed_tests_output() {
  awk '/Test +#[0-9]+:/ || /^ +Start +[0-9]+:/ { shown = 0 }
       /Test +#[0-9]+:.*\*\*\*/ { shown = 1 }
       shown' "$1" | head -n 200
}
failing() {  # <line>
  failed=$((failed + 1))
  echo "FAIL  $1"
}
# step <what> <step function> [argument]: runs it with its output in its log.
# A step this run does not take passes silently, so that the steps after it go on.
step() {
  what=$1
  shift
  wanted "$1" || return 0
  log=$logs/$(echo "$*" | tr ' ' '-').log
  if sh "$0" --step "$@" >"$log" 2>&1 </dev/null; then
    passed=$((passed + 1))
    echo "PASS  $what"
    return 0
  fi
  failing "$what (log: $log)"
  # CI keeps no build folder: what each failed test printed, and the end of the
  # log, go with the line.
  if [ "${CI:-}" = true ]; then
    failed_tests_output "$log" | sed 's/^/      /'
    tail -n 40 "$log" | sed 's/^/      /'
  fi
  return 1
}
skip() {  # <what> <step function> <reason>
  wanted "$2" || return 0
  if [ "${CI:-}" = true ]; then
    failing "$1: skipped ($3), which CI must not"
  else
    skipped=$((skipped + 1))
    echo "SKIP  $1: $3"
  fi
}

root=no
[ "$(id -u)" -eq 0 ] && root=yes
installed=$(dpkg-query -W -f='${db:Status-Status} ${Version}' zavcheck 2>/dev/null || true)
case $installed in "" | not-installed*) installed="" ;; esac

if [ "$root" = yes ]; then
  step "Debian packages the build and the tests need" packages || true
elif step "Debian packages the build and the tests need, all present" packages; then
  skip "installing Debian packages" packages "not root"
fi
step "test libraries hidden from CMake" hidden || true
if step "plain build" plain; then
  step "manual page lint" manual || true
  step "install rules" install || true
  if [ "$root" = yes ] && [ -z "$installed" ]; then
    step "Debian package: lintian, contents, installed with dpkg -i, used, purged" package_installed || true
    step "package check with zavcheck installed leaves it" package_kept || true
  else
    reason="not root"
    [ -n "$installed" ] && reason="zavcheck $installed on this machine, left as it is"
    step "Debian package: lintian, contents, used unpacked" package || true
    skip "Debian package installed with dpkg -i" package_installed "$reason"
    skip "package check with zavcheck installed leaves it" package_kept "$reason"
  fi
else
  skip "manual page lint" manual "the plain build failed"
  skip "install rules" install "the plain build failed"
  skip "Debian package" package "the plain build failed"
fi
step "word list settings follow the list" word_list_settings || true
step "lexicons: refused names and packages, a build of three answering for each" lexicon_settings || true
step "first start: tools named, failed starts recovered, README install" first_start || true
if step "release build" release_build; then
  step "release tests" release_tests || true
else
  skip "release tests" release_tests "the release build failed"
fi
if step "sanitizer build" sanitize_build; then
  step "sanitizer tests" sanitize_tests || true
else
  skip "sanitizer tests" sanitize_tests "the sanitizer build failed"
fi
for target in $fuzz_targets; do
  step "$target for ${fuzz_seconds}s" fuzz "$target" || true
done

summary="$passed passed, $failed failed"
[ "$skipped" -gt 0 ] && summary="$summary, $skipped skipped"
echo "$summary"
[ "$failed" -eq 0 ]
