#!/bin/sh
# The package check where a zavcheck package is installed already: it passes,
# leaves that package as it was (version and files), and --install refuses to go
# over it. Needs root: it installs a stand-in package of its own first and purges
# it at the end, and is not for a machine where zavcheck is installed.
# Usage: package_kept_test.sh <build folder of the plain build>
set -eu
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$1
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
[ "$(id -u)" -eq 0 ] || fail "needs root (dpkg -i)"
state() { dpkg-query -W -f='${db:Status-Status} ${Version}' zavcheck 2>/dev/null || true; }
case $(state) in
  "" | not-installed*) ;;
  *) fail "zavcheck is installed on this machine ($(state)): this test would replace it" ;;
esac

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"; dpkg --purge zavcheck >/dev/null 2>&1 || true' EXIT
# Stopped by a signal, the shell would leave without its EXIT trap, and the package
# installed: the exit runs it.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
mkdir -p "$scratch/pkg/DEBIAN" "$scratch/pkg/usr/bin"
cat >"$scratch/pkg/DEBIAN/control" <<CONTROL
Package: zavcheck
Version: 0.9-standin
Architecture: all
Maintainer: Package check test <test@example.org>
Description: stand-in for an installed zavcheck
 Installed only while the package check is tested.
CONTROL
printf '#!/bin/sh\necho stand-in\n' >"$scratch/pkg/usr/bin/zavcheck"
chmod 755 "$scratch/pkg/usr/bin/zavcheck"
dpkg-deb --root-owner-group --build "$scratch/pkg" "$scratch/standin.deb" >/dev/null
dpkg -i "$scratch/standin.deb" >/dev/null
before=$(state)

"$top/scripts/check_package.sh" "$build" >"$scratch/check.log" 2>&1 ||
  fail "the package check failed with zavcheck installed: $(tail -n 5 "$scratch/check.log")"
[ "$(state)" = "$before" ] || fail "the package check changed the installed zavcheck: $before, now $(state)"
[ "$(/usr/bin/zavcheck)" = stand-in ] || fail "the package check replaced /usr/bin/zavcheck"

if "$top/scripts/check_package.sh" --install "$build" >"$scratch/install.log" 2>&1; then
  fail "the package check installed over the installed zavcheck"
fi
grep -q "not installing over it" "$scratch/install.log" || fail "--install gave no reason: $(tail -n 3 "$scratch/install.log")"
[ "$(state)" = "$before" ] || fail "--install changed the installed zavcheck: $before, now $(state)"
echo "package check: an installed zavcheck is left as it was"
