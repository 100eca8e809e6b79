#!/bin/sh
# Each word list in data/ made from a Debian package is what its script makes
# from that package, where it is installed: a list edited by hand, or a script
# changed without its list made again, fails. Exits with 77 (skipped) when none
# of the packages is installed, as in CI.
# Usage: lexicon_lists_test.sh
set -eu
data=$(cd "$(dirname "$0")/../../data" && pwd)
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
checked=0
# Each: the package, the script, its list in data/.
for entry in "scowl make-words.sh words.txt" "wdutch make-nl.sh nl.txt"; do
  # shellcheck disable=SC2086 # split into its three fields
  set -- $entry
  if ! dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; then
    echo "skipped data/$3: $1 is not installed"
    continue
  fi
  sh "$data/$2" "$scratch/$3" >"$scratch/summary.txt" 2>&1 || fail "data/$2 failed: $(cat "$scratch/summary.txt")"
  cmp -s "$scratch/$3" "$data/$3" || fail "data/$3 is not what data/$2 makes from $1: $(diff "$scratch/$3" "$data/$3" | head)"
  checked=$((checked + 1))
done
[ "$checked" -gt 0 ] || exit 77
