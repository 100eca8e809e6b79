#!/bin/sh
# The test command's report, from steps that take seconds: one line a step and
# the summary last; a failed step named with its log (in CI its end shown, and
# what each failed test printed) and exit status 1; a name that is no step, or
# an option it does not know, refused with status 2 and the list of steps; the
# logs of the steps not run left as they were. For a user other than root: the
# step that installs packages skipped and counted, a missing package named, and
# the tests that change users or need root run by the suite step. The host's
# packages play no part: a stand-in dpkg-query answers for them.
# Usage: test_command_test.sh <program> <its end-to-end tests> <its unit tests> <the harness's tests>
set -eu
top=$(cd "$(dirname "$0")/../.." && pwd)
program=$1 e2e_tests=$2 unit_tests=$3 harness_tests=$4
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
scratch=$(mktemp -d)
chmod 777 "$scratch"  # the folder of a run as another user, below
trap 'rm -rf "$scratch"' EXIT

# dpkg-query -W -f=FORMAT PACKAGE, as the scripts ask it: every package installed
# but those listed in the file missing beside it (zavcheck among them, so that no
# step takes it for installed).
mkdir "$scratch/stand-ins"
cat >"$scratch/stand-ins/dpkg-query" <<'EOF'
#!/bin/sh
for argument; do
  case $argument in -f=*) format=${argument#-f=} ;; esac
  package=$argument
done
if grep -qxF "$package" "$(dirname "$0")/missing"; then
  echo "dpkg-query: no packages found matching $package" >&2
  exit 1
fi
printf '%s' "$format" | sed 's/${Status}/install ok installed/; s/${db:Status-Status}/installed/; s/${Version}/1.0/'
EOF
missing=$scratch/stand-ins/missing
echo zavcheck >"$missing"
chmod a+rx "$scratch/stand-ins" "$scratch/stand-ins/dpkg-query"
chmod a+r "$missing"
PATH=$scratch/stand-ins:$PATH
export PATH

# A step name mistyped, an unknown option, or one of them among steps: nothing
# run, nothing built, status 2 with the reason and the list of steps.
for arguments in "manuel" "--frobnicate" "manual manuel"; do
  status=0
  # shellcheck disable=SC2086  # the arguments are words
  ZAV_BUILD_DIR=$scratch/refused CI='' sh "$top/scripts/test.sh" $arguments </dev/null >"$scratch/out" 2>"$scratch/err" || status=$?
  [ "$status" = 2 ] || fail "test.sh $arguments ended with $status: $(cat "$scratch/out" "$scratch/err")"
  [ ! -s "$scratch/out" ] || fail "test.sh $arguments printed on its output: $(cat "$scratch/out")"
  case $arguments in
    --*) reason="test.sh: unknown option: $arguments" ;;
    *) reason="test.sh: no step named 'manuel'" ;;
  esac
  [ "$(head -n 1 "$scratch/err")" = "$reason" ] || fail "test.sh $arguments said: $(cat "$scratch/err")"
  grep -qx "  release_tests" "$scratch/err" || fail "test.sh $arguments did not list the steps: $(cat "$scratch/err")"
  [ ! -e "$scratch/refused" ] || fail "test.sh $arguments made its build folder"
done
status=0
ZAV_BUILD_DIR=$scratch/refused sh "$top/scripts/test.sh" --help </dev/null >"$scratch/out" 2>"$scratch/err" || status=$?
[ "$status" = 0 ] || fail "test.sh --help ended with $status"
[ "$(head -n 1 "$scratch/out")" = "Usage: test.sh [--help] [STEP...]" ] || fail "test.sh --help printed: $(cat "$scratch/out")"
for listed in packages manual release_tests fuzz; do
  grep -qx "  $listed" "$scratch/out" || fail "test.sh --help does not list $listed: $(cat "$scratch/out")"
done
[ ! -s "$scratch/err" ] || fail "test.sh --help wrote to standard error: $(cat "$scratch/err")"
[ ! -e "$scratch/refused" ] || fail "test.sh --help made its build folder"

# The manual page's lint in a folder without a plain build fails, and leaves the
# logs of the steps it did not run.
for ci in "" true; do
  mkdir -p "$scratch/manual$ci/logs"
  echo "an earlier run's" >"$scratch/manual$ci/logs/release_tests.log"
  status=0
  ZAV_BUILD_DIR=$scratch/manual$ci CI=$ci sh "$top/scripts/test.sh" manual </dev/null >"$scratch/out" 2>&1 || status=$?
  [ "$status" = 1 ] || fail "a failed step (CI='$ci') ended the command with $status"
  log=$scratch/manual$ci/logs/manual.log
  [ "$(head -n 1 "$scratch/out")" = "FAIL  manual page lint (log: $log)" ] ||
    fail "a failed step (CI='$ci') printed: $(cat "$scratch/out")"
  [ "$(tail -n 1 "$scratch/out")" = "0 passed, 1 failed" ] || fail "the summary (CI='$ci') is: $(tail -n 1 "$scratch/out")"
  [ -s "$log" ] || fail "the failed step's log is empty"
  [ "$(cat "$scratch/manual$ci/logs/release_tests.log")" = "an earlier run's" ] ||
    fail "a run of the manual step (CI='$ci') did not leave the release tests' log"
  lines=$(wc -l <"$scratch/out")
  if [ -z "$ci" ]; then
    [ "$lines" = 2 ] || fail "a failed step printed more than its line: $(cat "$scratch/out")"
  else
    [ "$lines" -gt 2 ] || fail "in CI the failed step's log was not shown"
  fi
done

# In CI a failed test's own output is shown, however much the step printed after it.
mkdir -p "$scratch/tests/release"
cat >"$scratch/tests/release/CTestTestfile.cmake" <<'EOF'
add_test(a_test_that_fails "sh" "-c" "echo 'the reason it failed'; i=0; while [ $i -lt 60 ]; do echo \"more output $i\"; i=$((i+1)); done; exit 1")
EOF
status=0
ZAV_BUILD_DIR=$scratch/tests CI=true sh "$top/scripts/test.sh" release_tests </dev/null >"$scratch/out" 2>&1 || status=$?
[ "$status" = 1 ] || fail "a failed test ended the command with $status"
grep -q "^ *the reason it failed$" "$scratch/out" || fail "in CI a failed test's output was not shown: $(cat "$scratch/out")"

# ---- as a user other than root
. "$top/tests/install/other_user.sh"
# The scripts it runs, copied where that user can read them: a checkout may be
# private to its owner.
mkdir -p "$scratch/checkout/scripts"
cp "$top/scripts/test.sh" "$top/scripts/deps.sh" "$scratch/checkout/scripts/"
chmod -R a+rX "$scratch/checkout"
# run_as_other_user <build folder> <step>...: the test command's output in $scratch/out, its status in $status.
run_as_other_user() {
  build=$1
  shift
  status=0
  as_other_user env PATH="$PATH" ZAV_BUILD_DIR="$build" CI= sh "$scratch/checkout/scripts/test.sh" "$@" </dev/null \
    >"$scratch/out" 2>&1 || status=$?
}

run_as_other_user "$scratch/user" packages
[ "$status" = 0 ] || fail "as another user the packages step ended with $status: $(cat "$scratch/out")"
[ "$(cat "$scratch/out")" = "PASS  Debian packages the build and the tests need, all present
SKIP  installing Debian packages: not root
1 passed, 0 failed, 1 skipped" ] || fail "as another user it printed: $(cat "$scratch/out")"

echo tmux >>"$missing"
run_as_other_user "$scratch/user" packages
[ "$status" = 1 ] || fail "as another user, with tmux missing, the packages step ended with $status: $(cat "$scratch/out")"
[ "$(cat "$scratch/out")" = "FAIL  Debian packages the build and the tests need, all present (log: $scratch/user/logs/packages.log)
0 passed, 1 failed" ] || fail "as another user, with tmux missing, it printed: $(cat "$scratch/out")"
grep -qx "error: missing Debian packages: tmux (run this script as root to install them)" "$scratch/user/logs/packages.log" ||
  fail "the packages step's log does not name tmux: $(cat "$scratch/user/logs/packages.log")"

# The suite step, over the tests whose course depends on the user that runs
# them: for a user other than root each runs, or skips with its reason, and
# passes. Run from the build folder, which that user cannot reach when it is
# private to its owner: then this part is skipped, as ctest is told (77).
for file in "$program" "$e2e_tests" "$unit_tests" "$harness_tests"; do
  as_other_user test -x "$file" || {
    echo "skipped: $file cannot be run by a user other than root here (a build folder private to its owner)"
    exit 77
  }
done
mkdir -p "$scratch/suite/release" "$scratch/suite/results"
# <test> <its result for a user other than root, as its XML report gives it> <the tests it is among>
cat >"$scratch/suite/expected" <<EOF
LogRun.ALogThatCannotBeOpenedShowsTheAlertWithItsReason completed $e2e_tests
CheckLog.AFolderThatCannotBeSearchedKeepsALinkedLogTakingRecords completed $unit_tests
CheckLog.RefusesADevice skipped $unit_tests
HarnessSession.RunsAsAnUnprivilegedUser completed $harness_tests
EOF
while read -r name result tests; do
  echo "add_test($name \"$tests\" \"--gtest_filter=$name\" \"--gtest_output=xml:$scratch/suite/results/$name.xml\")"
done <"$scratch/suite/expected" >"$scratch/suite/release/CTestTestfile.cmake"
chmod -R a+rwX "$scratch/suite"
run_as_other_user "$scratch/suite" release_tests
[ "$status" = 0 ] || fail "as another user the release tests step ended with $status: $(cat "$scratch/out" "$scratch/suite/logs/release_tests.log")"
[ "$(cat "$scratch/out")" = "PASS  release tests
1 passed, 0 failed" ] || fail "as another user the release tests step printed: $(cat "$scratch/out")"
while read -r name result _; do
  report=$scratch/suite/results/$name.xml
  grep -q "<testcase name=\"${name#*.}\" .* result=\"$result\"" "$report" ||
    fail "as another user $name was not $result: $(cat "$report" 2>&1)"
done <"$scratch/suite/expected"
echo "test command: its steps' lines, the summary, failures, refusals and skips reported, also for a user other than root"
