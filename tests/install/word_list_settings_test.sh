#!/bin/sh
# A list that cannot be built from is refused by the configure, which names it.
# One build folder configured with the default list, another list, the default
# again: each time the program, its copyright file and its manual page name the
# list that was built, with its own rights and notice, and --word-list gives back
# that list byte for byte, whose SHA-256 --version states.
# Usage: word_list_settings_test.sh <build folder, made afresh>
set -eu
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$1
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
rm -rf "$build"
scratch=$(mktemp -d)
other=$(mktemp -d)
trap 'rm -rf "$scratch" "$other"' EXIT
printf 'cat\ndog\nquiz\nzebra\n' >"$scratch/small.txt"

# refused <folder started in> <build folder> <message> <command>...: the
# configure stops with status 1 and the message, before it writes a Makefile.
refused() {
  start=$1 refused_build=$2 message=$3
  shift 3
  rm -rf "$refused_build"
  status=0
  (cd "$start" && "$@") >"$scratch/configure.log" 2>&1 || status=$?
  [ "$status" = 1 ] || fail "$*: ended with $status, not refused: $(tail -n 5 "$scratch/configure.log")"
  # CMake wraps its messages.
  tr -s ' \n' ' ' <"$scratch/configure.log" | grep -qF "$message" ||
    fail "$*: does not say '$message': $(cat "$scratch/configure.log")"
  [ ! -e "$refused_build/Makefile" ] || fail "$*: wrote a Makefile"
}
printf 'cat\n' >"$scratch/a;b.txt"
while read -r option message; do
  refused "$scratch" "$scratch/refused" "$message" cmake -S "$top" -B "$scratch/refused" "$option"
done <<EOF
-DZAV_WORDS=smal.txt ZAV_WORDS: no such file: $scratch/smal.txt
-DZAV_WORDS=$scratch ZAV_WORDS: not a file: $scratch
-DZAV_WORDS=/dev/null ZAV_WORDS: not a file: /dev/null
-DZAV_WORDS=$scratch/a;b.txt ZAV_WORDS: a path with ';' cannot be used, as CMake splits it into a list: $scratch/a;b.txt
-DZAV_WORDS_NOTICE=NOTICE ZAV_WORDS_NOTICE: no such file: $scratch/NOTICE
EOF
# A mode stops only a user other than root, who configures a copy of the
# sources (the checkout may be private to its owner).
. "$top/tests/install/other_user.sh"
mkdir "$other/checkout"
(cd "$top" && tar -cf - --exclude='./build*' .) | tar -C "$other/checkout" -xf -
printf 'cat\n' >"$other/unreadable.txt"
chmod 000 "$other/unreadable.txt"
chmod -R a+rX "$other/checkout"
chmod 777 "$other"  # for the build folder that user makes
refused "$other" "$other/build" "ZAV_WORDS: no permission to read $other/unreadable.txt" \
  as_other_user cmake -S "$other/checkout" -B "$other/build" "-DZAV_WORDS=$other/unreadable.txt"
default_notice="Permission to use, copy, modify, distribute and sell these word"

# configure_and_check <list file> <name, rights as --version shows them> <notice: yes|no> <cmake options>...
configure_and_check() {
  list=$1 expected=$2 notice=$3
  shift 3
  # From the scratch folder, so that a list given by a relative name is found there.
  (cd "$scratch" && cmake -S "$top" -B "$build" "$@") >"$scratch/configure.log" 2>&1 ||
    fail "configure $*: $(tail -n 5 "$scratch/configure.log")"
  cmake --build "$build" -j "$(nproc)" >"$scratch/build.log" 2>&1 ||
    fail "build after configure $*: $(tail -n 5 "$scratch/build.log")"
  program=$build/src/zavcheck/zavcheck
  words=$(grep -c . "$list" | sed ':a;s/\B[0-9]\{3\}\>/,&/;ta')
  shown=$("$program" --version | sed -n 2p)
  [ "$shown" = "Word list: $expected" ] || fail "after configure $*: --version says '$shown'"
  "$program" --word-list >"$scratch/words.out" || fail "--word-list failed after configure $*"
  cmp -s "$scratch/words.out" "$list" || fail "after configure $*: --word-list is not $list"
  digest=$(sha256sum <"$list" | cut -c1-64)
  [ "$("$program" --version | sed -n 3p)" = "Word list SHA-256: $digest" ] ||
    fail "after configure $*: --version does not state the SHA-256 of $list ($digest)"
  [ "$(sha256sum <"$scratch/words.out" | cut -c1-64)" = "$digest" ] || fail "the SHA-256 of --word-list differs"
  case $expected in *", $words words, "*) ;; *) fail "'$expected' does not count the $words words of $list" ;; esac
  if [ "$notice" = yes ]; then
    grep -q "$default_notice" "$build/copyright" || fail "after configure $*: copyright lacks the list's notice"
    grep -q "SCOWL-COPYRIGHT" "$build/zavcheck.1" || fail "after configure $*: the manual page names no notice"
  else
    ! grep -q "$default_notice" "$build/copyright" || fail "after configure $*: copyright holds SCOWL's notice"
    grep -q "No copyright notice was given" "$build/copyright" || fail "after configure $*: copyright does not say there is no notice"
    grep -q "none is installed" "$build/zavcheck.1" || fail "after configure $*: the manual page does not say no notice is installed"
  fi
  grep -qF "${expected#*words, }" "$build/copyright" || fail "after configure $*: copyright does not give the rights"
}

scowl="SCOWL, $(grep -c . "$top/data/words.txt" | sed ':a;s/\B[0-9]\{3\}\>/,&/;ta') words, (c) 2000-2011 Kevin Atkinson"
configure_and_check "$top/data/words.txt" "$scowl" yes -DCMAKE_BUILD_TYPE=Release
configure_and_check "$scratch/small.txt" "small.txt, 4 words, not stated" no -DZAV_WORDS=small.txt
configure_and_check "$scratch/small.txt" "Small, 4 words, (c) its owner" no \
  -DZAV_WORDS_NAME=Small "-DZAV_WORDS_RIGHTS=(c) its owner"
configure_and_check "$scratch/small.txt" "Small, 4 words, (c) its owner" no
configure_and_check "$top/data/words.txt" "$scowl" yes "-DZAV_WORDS=$top/data/words.txt"
echo "word list settings: name, rights, notice and words follow the list that is built"
