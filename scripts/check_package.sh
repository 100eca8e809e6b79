#!/bin/sh
# Makes the Debian package in a build folder with cpack, checks its metadata and
# contents, installs it with dpkg, uses the installed program in a scratch folder
# and removes the package again. Needs root (dpkg -i).
# Usage: check_package.sh <build folder>
set -eu
build=$(cd "$1" && pwd)
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
deb=$build/zavcheck_${version}_${arch}.deb
rm -f "$deb"
(cd "$build" && cpack -G DEB)
[ -f "$deb" ] || fail "cpack made no $deb"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = zavcheck ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
field Maintainer | grep -Eq '^[^<]+ <[^>]+@[^>]+>$' || fail "Maintainer: $(field Maintainer)"
field Description | sed -n 2p | grep -q '^ ' || fail "Description has no long part: $(field Description)"
echo "== $(basename "$deb"): $(field Package) $(field Version) $(field Architecture)," \
  "Depends: $(field Depends | grep . || echo 'none (linked statically)')"

doc=./usr/share/doc/zavcheck
expected=$(printf '%s\n' ./usr/bin/zavcheck $doc/README.md $doc/SCOWL-COPYRIGHT $doc/copyright \
  ./usr/share/man/man1/zavcheck.1 | sort)
files=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sort)
[ "$files" = "$expected" ] || fail "the package holds: $files"
dpkg-deb --fsys-tarfile "$deb" | tar -xO $doc/copyright |
  grep -q "Permission to use, copy, modify, distribute and sell these word" ||
  fail "the copyright file lacks the word list's permission notice"

dpkg -i "$deb"
work=$(mktemp -d)
trap 'rm -rf "$work"; dpkg -r zavcheck >/dev/null 2>&1 || true' EXIT
first=$(cd "$work" && /usr/bin/zavcheck --version | head -n 1)
[ "$first" = "zavcheck $version" ] || fail "the installed --version says '$first'"
out=$(cd "$work" && echo "Cat, dog." | /usr/bin/zavcheck)
[ "$out" = "GOOD   cat dog" ] || fail "the installed program in line mode printed '$out'"
grep -q "GOOD   cat dog" "$work/zavcheck.log" || fail "no record in the scratch folder's zavcheck.log"
man -w zavcheck | grep -q '^/usr/share/man/man1/zavcheck\.1' || fail "man does not find zavcheck(1)"
dpkg -r zavcheck
[ ! -e /usr/bin/zavcheck ] || fail "/usr/bin/zavcheck is left after dpkg -r"
echo "== the package installs, works and goes again"
