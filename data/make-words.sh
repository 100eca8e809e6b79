#!/bin/sh
# Regenerates data/words.txt, the list of the lexicon en, from Debian's scowl package
# (apt-get install scowl): the English, American and British lists of every size up
# to 80, read as the UTF-8 they are, through make-lexicon.py: their lowercase
# entries of 2 to 15 letters a to z once accents are folded (café as cafe), sorted
# bytewise, each once.
# Usage: make-words.sh [OUTPUT]   (OUTPUT defaults to data/words.txt)
set -eu
data=$(dirname "$0")
out=${1:-$data/words.txt}
dir=/usr/share/dict/scowl
if [ ! -d "$dir" ]; then
  echo "error: $dir: not found; install it with: apt-get install scowl" >&2
  exit 1
fi
set --
for kind in english american british; do
  for size in 10 20 35 40 50 55 60 70 80; do
    set -- "$@" "$dir/$kind-words.$size"
  done
done
echo "scowl $(dpkg-query -W -f='${Version}' scowl)"
"$data/make-lexicon.py" "$@" "$out"
