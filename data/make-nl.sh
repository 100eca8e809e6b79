#!/bin/sh
# Regenerates data/nl.txt, the list of the lexicon nl, from Debian's wdutch package
# (apt-get install wdutch), the OpenTaal word list, through make-lexicon.py: its
# lowercase entries of 2 to 15 letters a to z once accents are folded (één as een),
# sorted bytewise, each once.
# Usage: make-nl.sh [OUTPUT]   (OUTPUT defaults to data/nl.txt)
set -eu
data=$(dirname "$0")
out=${1:-$data/nl.txt}
source=/usr/share/dict/nederlands
if [ ! -f "$source" ]; then
  echo "error: $source: not found; install it with: apt-get install wdutch" >&2
  exit 1
fi
echo "wdutch $(dpkg-query -W -f='${Version}' wdutch)"
"$data/make-lexicon.py" "$source" "$out"
