#!/bin/sh
# The run command as a newcomer meets it, in a build folder of its own: a tool
# missing is named before anything is built; a start after a configure that
# failed (make missing) or a build cut short builds again and says so; a later
# start is quiet; the README's install command works on the folder it built.
# Usage: first_start_test.sh <build folder, made afresh> <version>
set -eu
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$1 version=$2
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
rm -rf "$build"
mkdir -p "$build"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
run() { ZAV_BUILD_DIR=$build/run "$top/scripts/run.sh" "$@"; }

# A PATH with cmake and the compiler but no make.
mkdir "$scratch/bin"
for tool in sh dirname cmake g++ c++ cc gcc as ld; do
  [ -x "/usr/bin/$tool" ] && ln -s "/usr/bin/$tool" "$scratch/bin/$tool"
done
status=0
PATH=$scratch/bin run --version >"$scratch/out" 2>"$scratch/err" || status=$?
[ "$status" != 0 ] || fail "run.sh without make ended with 0"
grep -q "missing: make" "$scratch/err" || fail "run.sh without make said: $(cat "$scratch/err")"
grep -q "apt-get install cmake make g++" "$scratch/err" || fail "run.sh without make gave no apt-get line"
[ ! -e "$build/run" ] || fail "run.sh without make began a build"

# The first start as it used to go: cmake run without make fails and leaves its cache.
if PATH=$scratch/bin cmake -S "$top" -B "$build/run" >/dev/null 2>&1; then
  fail "cmake without make did not fail: the test cannot set up a failed first start"
fi
[ -f "$build/run/CMakeCache.txt" ] || fail "the failed configure left no cache"
out=$(run --version 2>"$scratch/err") || fail "the start after a failed one failed: $(tail -n 5 "$scratch/err")"
grep -q "did not finish setting up" "$scratch/err" || fail "the start after a failed one did not say so"
[ "$(echo "$out" | head -n 1)" = "zavcheck $version" ] || fail "--version after the failed start said '$out'"

# A build cut short before the program was linked.
rm "$build/run/src/zavcheck/zavcheck"
run --version >/dev/null 2>"$scratch/err" || fail "the start after a cut-short build failed"
grep -q "did not finish building" "$scratch/err" || fail "the start after a cut-short build did not say so"

run --version >/dev/null 2>"$scratch/err" || fail "a later start failed"
[ ! -s "$scratch/err" ] || fail "a later start was not quiet: $(cat "$scratch/err")"

# The README's install command for the user's own prefix, word for word but for the folder.
line=$(sed -n 's/^    \(cmake --install build\/run --prefix ~\/\.local\)$/\1/p' "$top/README.md")
[ -n "$line" ] || fail "the README has no 'cmake --install build/run --prefix ~/.local'"
line=$(echo "$line" | sed "s|build/run|$build/run|")
(cd "$top" && HOME=$scratch/home eval "$line") >/dev/null || fail "'$line' failed"
[ "$("$scratch/home/.local/bin/zavcheck" --version | head -n 1)" = "zavcheck $version" ] ||
  fail "the program installed by the README's command does not answer --version"
echo "first start: tools named, failed and cut-short starts recovered, installed as the README says"
