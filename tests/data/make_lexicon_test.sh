#!/bin/sh
# data/make-lexicon.py on a fixture with each kind of entry: the words it keeps,
# folded, sorted and each once, from two sources (one with a byte order mark, a
# CRLF line, a decomposed accent and no line end at its end), and the summary of
# what it kept and dropped; then each way it refuses, with its message and status,
# leaving the output as it was.
# Usage: make_lexicon_test.sh
set -eu
here=$(cd "$(dirname "$0")" && pwd)
command=$here/../../data/make-lexicon.py
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
umask 022

printf '\357\273\277zebra\r\nfe\314\202te\nzoo' >bytes.txt
status=0
"$command" "$here/lexicon_source.txt" bytes.txt out.txt >summary.txt 2>errors.txt || status=$?
[ "$status" = 0 ] || fail "the fixture ended with $status: $(cat errors.txt)"
[ ! -s errors.txt ] || fail "the fixture printed errors: $(cat errors.txt)"
cmp -s out.txt "$here/lexicon_words.txt" || fail "the words differ from lexicon_words.txt: $(diff out.txt "$here/lexicon_words.txt")"
cat >expected.txt <<'END'
37 entries read from 2 files
17 words written to out.txt
  12 entries with accents folded (e.g. 'café' -> cafe)
  2 entries the same word as an earlier one (e.g. 'cafe')
18 entries dropped
  3 with a capital letter (e.g. 'Paris')
  2 with a digit (e.g. 'mp3')
  1 with a hyphen or dash (e.g. 'well-being')
  2 with an apostrophe (e.g. "don't")
  2 with a space (e.g. 'ad hoc')
  2 with a letter that does not fold to a to z (e.g. 'straße')
  2 with another character (e.g. 'etc.')
  3 of fewer than 2 letters (e.g. 'a')
  1 of more than 15 letters (e.g. 'abcdefghijklmnop')
END
cmp -s summary.txt expected.txt || fail "the summary differs: $(diff summary.txt expected.txt)"
[ "$(stat -c %a out.txt)" = 644 ] || fail "the list's mode is $(stat -c %a out.txt) under umask 022"
# One source alone, in the singular.
printf 'word\n' >one.txt
"$command" one.txt single.txt >summary.txt || fail "a one-word source failed"
[ "$(head -n 2 summary.txt)" = "1 entry read from 1 file
1 word written to single.txt" ] || fail "a one-word source's summary: $(cat summary.txt)"

# refused <status> <expected error, or - for none> <arguments>...: the command ends
# with that status and message, and the list written above is still there as it was.
refused() {
  expected_status=$1 expected_error=$2
  shift 2
  cp "$here/lexicon_words.txt" kept.txt
  status=0
  "$command" "$@" >/dev/null 2>errors.txt || status=$?
  [ "$status" = "$expected_status" ] || fail "$* ended with $status, not $expected_status"
  if [ "$expected_error" != - ]; then
    [ "$(cat errors.txt)" = "$expected_error" ] || fail "$* printed: $(cat errors.txt)"
  fi
  cmp -s kept.txt "$here/lexicon_words.txt" || fail "$* changed the list it refused to make"
  # No half-written list beside it.
  [ -z "$(find . -name '*.txt.*')" ] || fail "$* left $(find . -name '*.txt.*')"
}
printf 'fine\ncaf\351\n' >latin1.txt
printf 'Paris\n-\n' >nothing.txt
refused 1 "error: latin1.txt:2: not UTF-8 (byte 0xE9, byte 4 of the line); convert the list first: iconv -f ITS-ENCODING -t UTF-8" \
  latin1.txt kept.txt
refused 1 "error: no entry makes a word of 2 to 15 letters a to z; kept.txt not written" nothing.txt kept.txt
refused 1 "error: missing.txt: cannot read: No such file or directory" one.txt missing.txt kept.txt
refused 1 "error: no/such/folder.txt: cannot write: No such file or directory" one.txt no/such/folder.txt
refused 2 "usage: make-lexicon.py SOURCE... OUTPUT"
refused 2 "usage: make-lexicon.py SOURCE... OUTPUT" kept.txt
refused 2 "usage: make-lexicon.py SOURCE... OUTPUT" --fold one.txt kept.txt
# A summary that cannot be written is an error, not a silent loss.
status=0
"$command" one.txt full.txt >/dev/full 2>errors.txt || status=$?
[ "$status" = 1 ] || fail "a full standard output ended with $status"
[ "$(cat errors.txt)" = "error: the summary: cannot write: No space left on device" ] ||
  fail "a full standard output printed: $(cat errors.txt)"
