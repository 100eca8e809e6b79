#!/bin/sh
# The test command's report, from steps that take seconds: one line a step and
# the summary last; a failed step named with its log (in CI its end shown, and
# what each failed test printed) and exit status 1; for a user other than root
# the step that installs packages skipped and counted.
# Usage: test_command_test.sh
set -eu
top=$(cd "$(dirname "$0")/../.." && pwd)
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
scratch=$(mktemp -d)
chmod 777 "$scratch"  # the folder of a run as another user, below
trap 'rm -rf "$scratch"' EXIT

# The manual page's lint in a folder without a plain build fails.
for ci in "" true; do
  status=0
  ZAV_BUILD_DIR=$scratch/manual$ci CI=$ci sh "$top/scripts/test.sh" manual </dev/null >"$scratch/out" 2>&1 || status=$?
  [ "$status" = 1 ] || fail "a failed step (CI='$ci') ended the command with $status"
  log=$scratch/manual$ci/logs/manual.log
  [ "$(head -n 1 "$scratch/out")" = "FAIL  manual page lint (log: $log)" ] ||
    fail "a failed step (CI='$ci') printed: $(cat "$scratch/out")"
  [ "$(tail -n 1 "$scratch/out")" = "0 passed, 1 failed" ] || fail "the summary (CI='$ci') is: $(tail -n 1 "$scratch/out")"
  [ -s "$log" ] || fail "the failed step's log is empty"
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

# As a user other than root.
as_other_user() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u nobody -- "$@"; else "$@"; fi
}
# The scripts it runs, copied where that user can read them: a checkout may be
# private to its owner.
mkdir -p "$scratch/checkout/scripts"
cp "$top/scripts/test.sh" "$top/scripts/deps.sh" "$scratch/checkout/scripts/"
chmod -R a+rX "$scratch/checkout"
status=0
as_other_user env ZAV_BUILD_DIR="$scratch/user" CI= sh "$scratch/checkout/scripts/test.sh" packages </dev/null >"$scratch/out" 2>&1 ||
  status=$?
[ "$status" = 0 ] || fail "as another user the packages step ended with $status: $(cat "$scratch/out")"
[ "$(cat "$scratch/out")" = "PASS  Debian packages the build and the tests need, all present
SKIP  installing Debian packages: not root
1 passed, 0 failed, 1 skipped" ] || fail "as another user it printed: $(cat "$scratch/out")"
echo "test command: its steps' lines, the summary, failures and skips reported"
