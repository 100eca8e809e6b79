#!/bin/sh
# Makes the Debian package in a build folder with cpack, checks its metadata, its
# contents and lintian's verdict (an error fails the check), and tries the program
# unpacked into a scratch root. With --install it also installs the package with
# dpkg -i, uses the installed program and removes it again: that needs root, and
# is refused where a zavcheck package is installed already, so that the machine's
# packages are always left as they were found.
# Usage: check_package.sh [--install] <build folder>
set -eu
install=no
if [ "${1:-}" = --install ]; then
  install=yes
  shift
fi
build=$(cd "$1" && pwd)
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# The state dpkg has for zavcheck: empty or "not-installed" when it knows none.
installed_state() { dpkg-query -W -f='${db:Status-Status}' zavcheck 2>/dev/null || true; }
if [ "$install" = yes ]; then
  [ "$(id -u)" -eq 0 ] || fail "--install needs root (dpkg -i)"
  case $(installed_state) in
    "" | not-installed) ;;
    *) fail "a zavcheck package is on this machine ($(installed_state)): not installing over it" ;;
  esac
fi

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
[ "$(field Section)" = text ] || fail "Section: $(field Section)"
field Maintainer | grep -Eq '^[^<]+ <[^>]+@[^>]+>$' || fail "Maintainer: $(field Maintainer)"
field Description | sed -n 2p | grep -q '^ ' || fail "Description has no long part: $(field Description)"
echo "== $(basename "$deb"): $(field Package) $(field Version) $(field Architecture)," \
  "Depends: $(field Depends | grep . || echo none)"

doc=./usr/share/doc/zavcheck
# The notices of the lexicons' word lists: installed name, a tab, the file.
tab=$(printf '\t')
notices=$(cut -f1 "$build/notices.txt" | sed "s|^|$doc/|")
# shellcheck disable=SC2086  # one file a word
expected=$(printf '%s\n' ./usr/bin/zavcheck $doc/README.md $doc/LICENSE $doc/changelog.gz $doc/copyright \
  $notices ./usr/share/man/man1/zavcheck.1.gz ./usr/share/lintian/overrides/zavcheck | sort)
files=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sort)
[ "$files" = "$expected" ] || fail "the package holds: $files"

# lintian's errors fail the check; its warnings are shown.
lintian --fail-on error "$deb" || fail "lintian reports errors on $(basename "$deb")"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/root"
while IFS=$tab read -r name notice; do
  cmp -s "$notice" "$work/root/$doc/$name" || fail "the package holds $notice not as it is, as $name"
  grep -qF "$(sed -n 1p "$notice")" "$work/root/$doc/copyright" || fail "the copyright file lacks the notice $notice"
done <"$build/notices.txt"
grep -q "Permission is hereby granted, free of charge" "$work/root/$doc/copyright" ||
  fail "the copyright file lacks the program's licence"
# Used from the scratch root and from a folder of its own, as a user would.
use() {  # <the program>
  mkdir "$work/use"
  first=$(cd "$work/use" && "$1" --version | head -n 1)
  [ "$first" = "zavcheck $version" ] || fail "$1 --version says '$first'"
  out=$(cd "$work/use" && echo "Cat, dog." | "$1")
  [ "$out" = "GOOD   cat dog" ] || fail "$1 in line mode printed '$out'"
  grep -q "GOOD   cat dog" "$work/use/zavcheck.log" || fail "$1 left no record in its folder's zavcheck.log"
  rm -rf "$work/use"
}
use "$work/root/usr/bin/zavcheck"
echo "== the package passes lintian, and its program works unpacked"
[ "$install" = yes ] || exit 0

trap 'rm -rf "$work"; dpkg --purge zavcheck >/dev/null 2>&1 || true' EXIT
# Stopped by a signal, the shell would leave without its EXIT trap, and the package
# installed: the exit runs it.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
dpkg -i "$deb"
use /usr/bin/zavcheck
man -w zavcheck | grep -q '^/usr/share/man/man1/zavcheck\.1\.gz' || fail "man does not find zavcheck(1)"
dpkg --purge zavcheck
[ ! -e /usr/bin/zavcheck ] || fail "/usr/bin/zavcheck is left after dpkg --purge"
echo "== the package installs, works and goes again"
