#!/bin/sh
# The lexicons of a build. Names the build does not know, a list named twice, no
# list at all, ZAV_LEXICONS beside a ZAV_WORDS of one's own and a lexicon whose
# Debian package is missing each stop the configure, which says why. Then a build
# of three small lexicons from a lexicons file of the test's own (one made by the
# build from a source with accents and capitals, under the GPL, with its notice
# named "copyright"; one with a notice; one without), the second of the file the
# default: --lexicons, --version, --word-list and --lexicon answer for each; a run
# keeps its records in its lexicon's own log; the banner at a terminal names the
# list in use; the copyright file, the manual page and the installed notices name
# every lexicon, and the GPL.
# Usage: lexicon_settings_test.sh <build folder, made afresh>
set -eu
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$1
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
rm -rf "$build"
mkdir -p "$build"
build=$(cd "$build" && pwd)
scratch=$(mktemp -d)
socket=zavcheck-lexicons-$$
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$scratch"' EXIT

printf 'cat\ndog\nquiz\n' >"$scratch/aa.txt"
printf 'The AA list: no rights reserved.\n' >"$scratch/AA-NOTICE"
printf 'Caf\303\251\ncaf\303\251\n\303\211cole\nna\303\257ve\n\305\223uvre\nab-c\nx\n' >"$scratch/bb-source.txt"
printf 'The BB list is free software under the GPL, version 2 or later.\n' >"$scratch/copyright"
printf 'zebra\nzoo\n' >"$scratch/cc.txt"
printf 'cafe\nnaive\noeuvre\n' >"$scratch/bb-expected.txt"
cat >"$scratch/lexicons.cmake" <<EOF
set(ZAV_LEXICONS_KNOWN aa bb cc zz)
set(ZAV_LEXICONS_DEFAULT aa)
set(ZAV_LEXICON_aa_BANNER "AA list")
set(ZAV_LEXICON_aa_TITLE "The AA list (test)")
set(ZAV_LEXICON_aa_RIGHTS "(c) aa")
set(ZAV_LEXICON_aa_LICENCE "CC0-1.0")
set(ZAV_LEXICON_aa_NOTICE "$scratch/AA-NOTICE")
set(ZAV_LEXICON_aa_LIST "$scratch/aa.txt")
set(ZAV_LEXICON_bb_BANNER "BB list")
set(ZAV_LEXICON_bb_TITLE "The BB list (test, folded)")
set(ZAV_LEXICON_bb_RIGHTS "(c) bb")
set(ZAV_LEXICON_bb_LICENCE "GPL-2.0-or-later")
set(ZAV_LEXICON_bb_NOTICE "$scratch/copyright")
set(ZAV_LEXICON_bb_LIST "")
set(ZAV_LEXICON_bb_PACKAGE "wbb")
set(ZAV_LEXICON_bb_SOURCE "$scratch/bb-source.txt")
set(ZAV_LEXICON_bb_SCRIPT "data/make-lexicon.py")
set(ZAV_LEXICON_cc_BANNER "CC list")
set(ZAV_LEXICON_cc_TITLE "The CC list (test)")
set(ZAV_LEXICON_cc_RIGHTS "not stated")
set(ZAV_LEXICON_cc_LICENCE "not stated")
set(ZAV_LEXICON_cc_NOTICE "")
set(ZAV_LEXICON_cc_LIST "$scratch/cc.txt")
set(ZAV_LEXICON_zz_BANNER "ZZ list")
set(ZAV_LEXICON_zz_TITLE "A list whose package is missing")
set(ZAV_LEXICON_zz_RIGHTS "(c) zz")
set(ZAV_LEXICON_zz_LICENCE "MIT")
set(ZAV_LEXICON_zz_NOTICE "/usr/share/doc/wzz-missing/copyright")
set(ZAV_LEXICON_zz_LIST "")
set(ZAV_LEXICON_zz_PACKAGE "wzz-missing")
set(ZAV_LEXICON_zz_SOURCE "/usr/share/dict/zz-missing")
set(ZAV_LEXICON_zz_SCRIPT "data/make-lexicon.py")
EOF

# refused <message> <cmake options>...: the configure stops with status 1 and the
# message, before it writes a Makefile.
refused() {
  message=$1
  shift
  rm -rf "$scratch/refused"
  status=0
  cmake -S "$top" -B "$scratch/refused" "$@" >"$scratch/configure.log" 2>&1 || status=$?
  [ "$status" = 1 ] || fail "$*: ended with $status, not refused: $(tail -n 5 "$scratch/configure.log")"
  # CMake wraps its messages.
  tr -s ' \n' ' ' <"$scratch/configure.log" | grep -qF "$message" ||
    fail "$*: does not say '$message': $(cat "$scratch/configure.log")"
  [ ! -e "$scratch/refused/Makefile" ] || fail "$*: wrote a Makefile"
}
refused "ZAV_LEXICONS: unknown lexicon 'de'; the known lexicons are: en enable nl fr it" "-DZAV_LEXICONS=en;de"
refused "ZAV_LEXICONS: the lexicon 'nl' is named twice" "-DZAV_LEXICONS=nl;en;nl"
refused "ZAV_LEXICONS names no lexicon; the known lexicons are: en enable nl fr it" "-DZAV_LEXICONS="
refused "ZAV_WORDS makes a program of that one list, so ZAV_LEXICONS (en;enable) cannot be given with it" \
  "-DZAV_WORDS=$scratch/aa.txt" "-DZAV_LEXICONS=en;enable"
refused "ZAV_LEXICONS: the lexicon zz needs /usr/share/dict/zz-missing, from the Debian package wzz-missing, which is not installed: apt-get install wzz-missing" \
  "-DZAV_LEXICONS_FILE=$scratch/lexicons.cmake" "-DZAV_LEXICONS=aa;zz"
refused "ZAV_LEXICONS_FILE: no such file: $scratch/none.cmake" "-DZAV_LEXICONS_FILE=$scratch/none.cmake"

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release "-DZAV_LEXICONS_FILE=$scratch/lexicons.cmake" \
  "-DZAV_LEXICONS=bb;aa;cc" >"$scratch/configure.log" 2>&1 || fail "configure: $(tail -n 5 "$scratch/configure.log")"
grep -q "Lexicons: bb, aa, cc (the first the default); the program's licence: GPL-2.0-or-later" "$scratch/configure.log" ||
  fail "the configure does not name the lexicons and the licence: $(cat "$scratch/configure.log")"
cmake --build "$build" -j 4 >"$scratch/build.log" 2>&1 || fail "build: $(tail -n 5 "$scratch/build.log")"
program=$build/src/zavcheck/zavcheck

sha() { sha256sum <"$1" | cut -c1-64; }
expected=$(printf '%s\n' \
  "* bb  3 words  The BB list (test, folded)  (c) bb      $(sha "$scratch/bb-expected.txt")" \
  "  aa  3 words  The AA list (test)          (c) aa      $(sha "$scratch/aa.txt")" \
  "  cc  2 words  The CC list (test)          not stated  $(sha "$scratch/cc.txt")")
[ "$("$program" --lexicons)" = "$expected" ] || fail "--lexicons says: $("$program" --lexicons)"
expected=$(printf '%s\n' "zavcheck 1.0" "Word list: BB list, 3 words, (c) bb" \
  "Word list SHA-256: $(sha "$scratch/bb-expected.txt")" "Lexicons: bb (default), aa, cc" \
  "Licence: GPL-2.0-or-later, the licence of the word list of bb (the program's own code: MIT)")
[ "$("$program" --version)" = "$expected" ] || fail "--version says: $("$program" --version)"
[ "$("$program" --version --lexicon=cc | sed -n 2,3p)" = "$(printf '%s\n' "Word list: CC list, 2 words, not stated" \
  "Word list SHA-256: $(sha "$scratch/cc.txt")")" ] || fail "--version --lexicon=cc says: $("$program" --version --lexicon=cc)"
"$program" --word-list | cmp -s - "$scratch/bb-expected.txt" || fail "--word-list is not the list the build made"
"$program" --lexicon aa --word-list | cmp -s - "$scratch/aa.txt" || fail "--lexicon aa --word-list is not aa's list"

# Line mode in each lexicon, all in one folder: each its own log, accents folded
# once a lexicon is named.
mkdir "$scratch/run"
cd "$scratch/run"
out=$(printf 'Caf\303\251 zoo\n' | "$program") && fail "the default run ended with 0"
[ "$out" = " BAD   caf$(printf '\303\251') zoo" ] || fail "the default run printed: $out"
out=$(printf 'Caf\303\251 na\303\257ve\n' | "$program" --lexicon bb) || fail "--lexicon bb ended with $?: $out"
[ "$out" = "GOOD   cafe naive" ] || fail "--lexicon bb printed: $out"
out=$(printf 'zoo Z\303\211BRA\n' | "$program" --lexicon=cc) || fail "--lexicon=cc ended with $?: $out"
[ "$out" = "GOOD   zoo zebra" ] || fail "--lexicon=cc printed: $out"
status=0
out=$(printf 'cat\n' | "$program" --lexicon de 2>&1) || status=$?
[ "$status" = 2 ] || fail "--lexicon de ended with $status"
[ "$out" = "$(printf '%s\n' "zavcheck: unknown lexicon 'de'; this program has bb, aa, cc" \
  "Try 'zavcheck --help' for more information.")" ] || fail "--lexicon de said: $out"
[ "$(ls | tr '\n' ' ')" = "zavcheck-cc.log zavcheck.log " ] || fail "the folder holds: $(ls)"
tr -d '\r' <zavcheck.log | cut -c23- | tr '\n' '|' | grep -qx " BAD   caf.* zoo\*|GOOD   cafe naive|" ||
  fail "zavcheck.log holds: $(cat zavcheck.log)"
tr -d '\r' <zavcheck-cc.log | cut -c23- | grep -qx "GOOD   zoo zebra" || fail "zavcheck-cc.log holds: $(cat zavcheck-cc.log)"

# The banner at a terminal of 80 columns, in a lexicon other than the default.
rm -f ./*.log
tmux -L "$socket" new-session -d -x 80 -y 25 "$program --lexicon aa"
shown=""
for _ in $(seq 100); do
  shown=$(tmux -L "$socket" capture-pane -p)
  case $shown in *"check> "*) break ;; esac
  sleep 0.1
done
echo "$shown" | sed -n 2p | grep -qx "                      Word list: AA list, 3 words, (c) aa *" ||
  fail "the banner at a terminal: $shown"
tmux -L "$socket" send-keys 'quiz' Enter Enter y
for _ in $(seq 100); do
  tmux -L "$socket" has-session 2>/dev/null || break
  sleep 0.1
done
tr -d '\r' <zavcheck-aa.log | cut -c23- | grep -qx "GOOD   quiz" || fail "zavcheck-aa.log holds: $(cat zavcheck-aa.log)"
cd "$top"

# What the build says of its lexicons beside the program.
grep -qF "GPL-2.0-or-later" "$build/copyright" || fail "the copyright file does not name the GPL"
grep -qF "/usr/share/common-licenses/GPL-2" "$build/copyright" || fail "the copyright file does not point to the GPL's text"
for notice in "The word list of the lexicon bb compiled into the program: BB list, (c) bb; licence: GPL-2.0-or-later." \
  "also in BB-COPYRIGHT beside this file" "The BB list is free software" "also in AA-NOTICE beside this file" \
  "The AA list: no rights reserved." "The word list of the lexicon cc compiled into the program: CC list, not stated"; do
  grep -qF "$notice" "$build/copyright" || fail "the copyright file lacks: $notice"
done
[ "$(cut -f1 "$build/notices.txt" | tr '\n' ' ')" = "BB-COPYRIGHT AA-NOTICE " ] ||
  fail "notices.txt lists: $(cat "$build/notices.txt")"
for line in "^\.B bb$" "^\.IR BB-COPYRIGHT \.$" "^\.IR AA-NOTICE \.$" "^The default\.$" \
  "^No copyright notice was given for it when the program was built, so none is installed\.$" "(GPL-2.0-or-later)"; do
  grep -q "$line" "$build/zavcheck.1" || fail "the manual page lacks $line"
done
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
cmp -s "$scratch/copyright" "$prefix/share/doc/zavcheck/BB-COPYRIGHT" || fail "bb's notice is not installed as BB-COPYRIGHT"
cmp -s "$scratch/AA-NOTICE" "$prefix/share/doc/zavcheck/AA-NOTICE" || fail "aa's notice is not installed"
cmp -s "$build/copyright" "$prefix/share/doc/zavcheck/copyright" || fail "the copyright file is not installed as it was made"

# The lists of fr and it, made from their installed packages (in CI always there).
if [ -f /usr/share/dict/french ] && [ -f /usr/share/dict/italian ]; then
  cmake -S "$top" -B "$scratch/gpl" "-DZAV_LEXICONS=en;fr;it" >"$scratch/configure.log" 2>&1 ||
    fail "configure with fr and it: $(tail -n 5 "$scratch/configure.log")"
  grep -q "the program's licence: GPL-3.0-or-later" "$scratch/configure.log" ||
    fail "with fr and it, the configure names no GPL-3.0-or-later: $(cat "$scratch/configure.log")"
  [ "$(cut -f1 "$scratch/gpl/notices.txt" | tr '\n' ' ')" = "SCOWL-COPYRIGHT FR-COPYRIGHT IT-COPYRIGHT " ] ||
    fail "with fr and it, notices.txt lists: $(cat "$scratch/gpl/notices.txt")"
fi
echo "lexicon settings: refused names and packages, and a build of three lexicons, each answering for itself"
