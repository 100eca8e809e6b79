#!/bin/sh
# Installs the Debian packages that building and testing need, when any is missing.
# Run as root (apt-get); a machine that has them all is left alone.
set -eu
packages="cmake g++ make pkg-config python3 libgtest-dev libgmock-dev libvterm-dev libbenchmark-dev libabsl-dev locales clang libclang-rt-14-dev libhunspell-dev hunspell-en-us libmarisa-dev groff-base mandoc man-db dpkg-dev file lintian gzip tmux screen scowl wdutch wfrench witalian"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "error: missing Debian packages:$missing (run this script as root to install them)" >&2
  exit 1
fi
echo "installing:$missing"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
# shellcheck disable=SC2086
apt-get install -y -q $missing
