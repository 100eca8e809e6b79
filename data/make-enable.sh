#!/bin/sh
# Regenerates data/enable.txt, the list of the lexicon enable, from ENABLE's own
# file (172,820 words of 2 to 28 letters, one a line, not sorted; no Debian package
# ships it, see data/ENABLE-NOTICE): its words of 2 to 15 letters, sorted bytewise,
# each once, through make-lexicon.py. Only that file is taken: its SHA-256 is checked.
# Usage: make-enable.sh ENABLE-FILE [OUTPUT]   (OUTPUT defaults to data/enable.txt)
set -eu
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: make-enable.sh ENABLE-FILE [OUTPUT]" >&2
  exit 2
fi
data=$(dirname "$0")
out=${2:-$data/enable.txt}
expected=51b2b12a1a6789380879f705fdab0254bbbb27263c39d3a0c51bd5cf9792ee60
if [ ! -f "$1" ] || [ ! -r "$1" ]; then
  echo "error: $1: cannot read" >&2
  exit 1
fi
digest=$(sha256sum <"$1")
digest=${digest%% *}
if [ "$digest" != "$expected" ]; then
  echo "error: $1: SHA-256 $digest, not that of ENABLE's file ($expected)" >&2
  exit 1
fi
"$data/make-lexicon.py" "$1" "$out"
