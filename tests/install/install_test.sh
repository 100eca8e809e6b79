#!/bin/sh
# The install rules into a temporary prefix: the files in place, nothing else,
# and the installed program at work in a folder of its own. The notices of the
# lexicons' word lists are those the build lists in notices.txt.
# Usage: install_test.sh <cmake> <build dir> <version> [static]
set -eu
cmake=$1 build=$2 version=$3 static=${4:-}
tab=$(printf '\t')
prefix=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

"$cmake" --install "$build" --prefix "$prefix" >/dev/null
doc=share/doc/zavcheck
notices=$(cut -f1 "$build/notices.txt" | sed "s|^|$doc/|")
expected="bin/zavcheck $doc/README.md $doc/LICENSE $doc/changelog.gz $doc/copyright $notices
  share/man/man1/zavcheck.1.gz${static:+ share/lintian/overrides/zavcheck}"
# shellcheck disable=SC2086  # one file a word
expected=$(printf '%s\n' $expected | sort | tr '\n' ' ')
actual=$(cd "$prefix" && find . ! -type d | sed 's|^\./||' | sort | tr '\n' ' ')
[ "$actual" = "$expected" ] || fail "installed: $actual; expected: $expected"
[ -x "$prefix/bin/zavcheck" ] || fail "bin/zavcheck is not executable"
while IFS=$tab read -r name notice; do
  cmp -s "$notice" "$prefix/$doc/$name" || fail "the notice $notice is not installed as it is, as $name"
  grep -qF "$(head -n 1 "$notice")" "$prefix/$doc/copyright" || fail "copyright lacks the notice $notice"
done <"$build/notices.txt"
top=$(cd "$(dirname "$0")/../.." && pwd)
cmp -s "$top/LICENSE" "$prefix/$doc/LICENSE" || fail "the licence is not installed as it is"
grep -qF "$(sed -n 5p "$top/LICENSE")" "$prefix/$doc/copyright" || fail "copyright lacks the program's licence"
gzip -dc "$prefix/share/man/man1/zavcheck.1.gz" | grep -q "^\.TH ZAVCHECK 1 .*\"zavcheck $version\"" ||
  fail "the manual page does not name version $version"
gzip -dc "$prefix/$doc/changelog.gz" | head -n 1 | grep -q "^zavcheck ($version) " ||
  fail "the changelog does not begin with version $version"

cd "$work"  # away from the build: the installed program needs nothing of it
first=$("$prefix/bin/zavcheck" --version | head -n 1)
[ "$first" = "zavcheck $version" ] || fail "--version says '$first'"
status=0
out=$(printf 'cat dog\ncat xyzzy\n' | "$prefix/bin/zavcheck") || status=$?
[ "$status" = 1 ] || fail "line mode ended with $status, not 1"
[ "$out" = "$(printf 'GOOD   cat dog\n BAD   cat xyzzy')" ] || fail "line mode printed: $out"
[ "$(grep -c . zavcheck.log)" = 2 ] || fail "the log in the working folder does not hold two records"
status=0
"$prefix/bin/zavcheck" --help >/dev/full 2>"$work/err" || status=$?
[ "$status" = 217 ] || fail "--help into a full disk ended with $status, not 217"
grep -q "cannot write to the standard output" "$work/err" || fail "--help into a full disk: $(cat "$work/err")"
echo "install rules: all in place under a temporary prefix"
