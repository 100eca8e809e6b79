#!/bin/sh
# The batch walks ask for each child list ahead of its scan: every one of them holds
# prefetch instructions. GCC has dropped them without a word once (a call to a
# function that only prefetches looked like one without effect), so the compiled
# code is what is looked at.
#
#   walk_prefetches_test.sh OBJDUMP LIBRARY
set -eu
objdump=$1
library=$2
command -v "$objdump" >/dev/null 2>&1 || { echo "no $objdump to read the code with"; exit 77; }
code=$("$objdump" -d -C --no-show-raw-insn "$library")
status=0
for walk in walk_words_portable walk_words_avx2_bmi; do
  body=$(printf '%s\n' "$code" | awk -v walk="$walk" '
    /^[0-9a-f]+ <.*>:$/ { inside = index($0, "::" walk "(") > 0 && index($0, ".cold") == 0 }
    inside')
  if [ -z "$body" ]; then
    echo "$walk is not in $library"
    status=1
  elif ! printf '%s\n' "$body" | grep -q prefetch; then
    echo "$walk has no prefetch instruction"
    status=1
  else
    echo "$walk prefetches"
  fi
done
exit $status
