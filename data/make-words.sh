#!/bin/sh
# Regenerates data/words.txt from Debian's scowl package (apt-get install scowl):
# the English, American and British lists of every size up to 80, read as Latin-1,
# keeping only words of 2 to 15 letters a to z, sorted bytewise, without duplicates.
set -eu
dir=/usr/share/dict/scowl
out=$(dirname "$0")/words.txt
for kind in english american british; do
  for size in 10 20 35 40 50 55 60 70 80; do
    iconv -f latin1 -t utf-8 "$dir/$kind-words.$size"
  done
done | LC_ALL=C grep -E '^[a-z]{2,15}$' | LC_ALL=C sort -u > "$out.tmp"
mv "$out.tmp" "$out"
wc -l < "$out"
