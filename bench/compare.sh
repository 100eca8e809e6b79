#!/usr/bin/env bash
# zavcheck side by side with the spell checkers people would use instead: the
# same generated text through zavcheck's line mode, a write floor that writes
# zavcheck's bytes without checking, `hunspell -l` and `aspell list` (batch
# checking and peak resident size, with the writes counted by strace), the same
# words one a line against zavcheck's write floor for that text and `aspell list`,
# the same text as one long line (memory), and one line from exec to exit against the same
# peers and against an empty program (start-up). One run, several repetitions of
# each taken in turn, medians. The figures, the ratios against the targets and
# the commands replace the system section of docs/performance.md. A benchmark,
# not a test: it fails only when a program gives a wrong count or cannot be run.
#
#   bench/compare.sh
#
# Environment: BATCH_REPS (5), START_ROUNDS (5), START_RUNS (200 a round; a
# quarter of it for hunspell, which is slower by far), ZAV_BENCH_BUILD (the build
# folder, build-bench).
set -euo pipefail
source "$(dirname "$0")/common.sh"

BATCH_REPS=${BATCH_REPS:-5}
START_ROUNDS=${START_ROUNDS:-5}
START_RUNS=${START_RUNS:-200}
HUNSPELL_RUNS=$(((START_RUNS + 3) / 4))
SEED=20250704
LISTED=1000000
ABSENT=100000
PER_LINE=8
PROFILE_LINES=10000

need_packages hunspell hunspell-en-us aspell aspell-en strace valgrind cmake g++ python3
build_zavcheck
build_tools

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
LOAD_BEFORE=$(cut -d' ' -f1-3 /proc/loadavg)

GENERATE="python3 bench/make_text.py --list data/words.txt --listed $LISTED --absent $ABSENT --per-line $PER_LINE --seed $SEED --out batch.txt"
TEXT=$WORK/batch.txt
(cd "$ROOT" && python3 bench/make_text.py --list data/words.txt --listed $LISTED --absent $ABSENT \
  --per-line $PER_LINE --seed $SEED --out "$TEXT" >/dev/null) || die "cannot make the batch text"
LINES=$(wc -l <"$TEXT")
WORDS_IN=$(wc -w <"$TEXT")
TEXT_SHA=$(sha256sum "$TEXT" | cut -c1-16)
((WORDS_IN == LISTED + ABSENT)) || die "the batch text holds $WORDS_IN words"

# zavcheck's own log and output for a text, which the write floor writes again:
# reference TEXT DIR
reference() {
  mkdir -p "$2"
  (cd "$2" && "$ZAVCHECK" <"$1" >"$2/out") || [[ $? == 1 ]] || die "zavcheck failed on $1"
}
reference "$TEXT" "$WORK/reference"
# The same words one a line, with a write floor of its own.
ONE_TEXT=$WORK/one-a-line.txt
tr ' ' '\n' <"$TEXT" >"$ONE_TEXT"
ONE_LINES=$(wc -l <"$ONE_TEXT")
((ONE_LINES == WORDS_IN)) || die "the one-a-line text holds $ONE_LINES lines"
reference "$ONE_TEXT" "$WORK/reference-one"

least() { printf '%s\n' "$@" | sort -g | head -1; }
greatest() { printf '%s\n' "$@" | sort -g | tail -1; }

# The programs, by key; zavcheck and the write floor each run in a folder of their own.
declare -A COMMAND=(
  [zav]="$ZAVCHECK"
  [floor]="$TOOLS/write_floor $WORK/reference/zavcheck.log $WORK/reference/out"
  [aspell]="aspell list -d en_US"
  [hunspell]="hunspell -l -d en_US"
  [zav_one]="$ZAVCHECK"
  [floor_one]="$TOOLS/write_floor $WORK/reference-one/zavcheck.log $WORK/reference-one/out"
  [aspell_one]="aspell list -d en_US"
  [empty]="$TOOLS/empty"
  [empty_cxx]="$TOOLS/empty_cxx"
)
declare -A EXIT_WANTED=([zav]=1 [floor]=0 [aspell]=0 [hunspell]=0 [zav_one]=1 [floor_one]=0 [aspell_one]=0)
for key in zav floor zav_one floor_one; do mkdir -p "$WORK/$key"; done
folder() { [[ $1 == zav* || $1 == floor* ]] && echo "$WORK/$1" || echo "$WORK"; }
# The text a key reads and its lines.
text_of() { [[ $1 == *_one ]] && echo "$ONE_TEXT" || echo "$TEXT"; }
lines_of() { [[ $1 == *_one ]] && echo "$ONE_LINES" || echo "$LINES"; }

# ---- batch checking and peak resident size --------------------------------
BATCH=(zav floor aspell hunspell zav_one floor_one aspell_one)
declare -A B_TIMES B_USER B_SYS B_RSS
for ((rep = 1; rep <= BATCH_REPS; rep++)); do
  for key in "${BATCH[@]}"; do
    dir=$(folder "$key")
    rm -f "$dir/zavcheck.log"
    # shellcheck disable=SC2086  # the command is words on purpose
    runstat -i "$(text_of "$key")" -o "$WORK/out.$key" -C "$dir" -- ${COMMAND[$key]}
    ((R_exit == ${EXIT_WANTED[$key]})) || die "$key ended with exit status $R_exit"
    if [[ $key == zav* || $key == floor* ]]; then
      records=$(wc -l <"$dir/zavcheck.log")
      (($records == $(lines_of "$key"))) || die "$key logged $records records for $(lines_of "$key") lines"
    fi
    B_TIMES[$key]+="$R_median_us "
    B_USER[$key]+="$R_user_us "
    B_SYS[$key]+="$R_sys_us "
    B_RSS[$key]+="$R_max_rss_kb "
    echo "batch $rep/$BATCH_REPS $key: $(calc '%.3f' "$R_median_us / 1e6") s" >&2
  done
done

# Every listed word is accepted and every absent one rejected, once a line.
ZAV_REJECTED=$(tr -cd '*' <"$WORK/zav/zavcheck.log" | wc -c)
((ZAV_REJECTED == ABSENT)) || die "zavcheck rejected $ZAV_REJECTED words, not $ABSENT"
VERDICTS=$(wc -l <"$WORK/out.zav")
((VERDICTS == LINES)) || die "zavcheck printed $VERDICTS verdicts for $LINES lines"
cmp -s "$WORK/out.zav" "$WORK/out.floor" || die "the write floor's output is not zavcheck's"
cmp -s "$WORK/out.zav_one" "$WORK/out.floor_one" || die "the write floor's output is not zavcheck's, one a line"
ONE_REJECTED=$(tr -cd '*' <"$WORK/zav_one/zavcheck.log" | wc -c)
((ONE_REJECTED == ABSENT)) || die "zavcheck rejected $ONE_REJECTED words one a line, not $ABSENT"
(($(stat -c %s "$WORK/zav/zavcheck.log") == $(stat -c %s "$WORK/floor/zavcheck.log"))) ||
  die "the write floor's log is not as long as zavcheck's"
declare -A REJECTED=([zav]=$ZAV_REJECTED [floor]="-" [zav_one]=$ONE_REJECTED [floor_one]="-")
REJECTED[aspell]=$(wc -l <"$WORK/out.aspell")
REJECTED[aspell_one]=$(wc -l <"$WORK/out.aspell_one")
REJECTED[hunspell]=$(wc -l <"$WORK/out.hunspell")

# The writes, counted by strace on a run of their own (not timed): key -> "log writes|all writes"
count_writes() {
  local dir
  dir=$(folder "$1")
  rm -f "$dir/zavcheck.log"
  # shellcheck disable=SC2086  # the command is words on purpose
  (cd "$dir" && strace -qq -f -y -e trace=write -e signal=none -o "$WORK/strace.$1" \
    ${COMMAND[$1]} <"$TEXT" >/dev/null) || [[ $? == "${EXIT_WANTED[$1]}" ]] || die "$1 failed under strace"
  echo "$(grep -c 'zavcheck\.log>' "$WORK/strace.$1" || true)|$(grep -c '^[0-9]* *write(' "$WORK/strace.$1" || true)"
}
IFS='|' read -r LOG_WRITES ALL_WRITES <<<"$(count_writes zav)"
IFS='|' read -r FLOOR_LOG_WRITES FLOOR_ALL_WRITES <<<"$(count_writes floor)"
((LOG_WRITES == FLOOR_LOG_WRITES && ALL_WRITES == FLOOR_ALL_WRITES)) ||
  die "the write floor made $FLOOR_LOG_WRITES log writes of $FLOOR_ALL_WRITES, zavcheck $LOG_WRITES of $ALL_WRITES"

# ---- one long line ----------------------------------------------------------
# The batch text with its line ends made spaces, and a line of as many bytes of
# one-letter words, each rejected: the longest verdict text a line can give.
tr '\n' ' ' <"$TEXT" >"$WORK/long.txt"
LONG_BYTES=$(stat -c %s "$WORK/long.txt")
python3 -c 'import sys; n = int(sys.argv[1]); sys.stdout.write(("q " * (n // 2 + 1))[:n])' "$LONG_BYTES" \
  >"$WORK/letters.txt"
declare -A LONG_RSS LONG_TIME
for key in long letters; do
  rm -f "$WORK/zav/zavcheck.log"
  runstat -i "$WORK/$key.txt" -o "$WORK/out.$key" -C "$WORK/zav" -- "$ZAVCHECK"
  ((R_exit == 1)) || die "zavcheck ended with exit status $R_exit on the long line $key"
  (($(wc -l <"$WORK/out.$key") == 1)) || die "zavcheck printed no single verdict for the long line $key"
  LONG_RSS[$key]=$R_max_rss_kb
  LONG_TIME[$key]=$R_median_us
done

# Instructions a line, by callgrind, over the first lines of the text.
head -n $PROFILE_LINES "$TEXT" >"$WORK/profile.txt"
profile() { # key -> "instructions-per-line|top functions"
  local dir
  dir=$(folder "$1")
  rm -f "$dir/zavcheck.log"
  # shellcheck disable=SC2086  # the command is words on purpose
  (cd "$dir" && valgrind -q --tool=callgrind --callgrind-out-file="$WORK/cg.$1" \
    ${COMMAND[$1]} <"$WORK/profile.txt" >/dev/null) || true
  # shellcheck disable=SC2016  # Python, not shell
  callgrind_annotate "$WORK/cg.$1" 2>/dev/null | python3 -c '
import re, sys
lines, total, top = int(sys.argv[1]), 0, []
for line in sys.stdin:
    m = re.match(r"\s*([\d,]+) \(\s*([\d.]+)%\)\s+(.*)$", line)
    if not m:
        continue
    count, share, name = int(m[1].replace(",", "")), m[2], m[3]
    if "PROGRAM TOTALS" in name:
        total = count
        continue
    name = re.sub(r" \[[^ ]*\]$", "", name)              # the object file
    name = re.sub(r"^(\?\?\?|[^ :(]*[./][^ :(]*):", "", name)  # the source file, where known
    name = name.replace("[abi:cxx11]", "")
    lambda_ = "{lambda" in name
    name = name.split("(")[0] + (" (its lambda)" if lambda_ else "")
    if len(top) < 6:
        top.append(f"`{name}` {share} %")
print(f"{total / lines:.0f}|" + ", ".join(top))
' "$PROFILE_LINES"
}
IFS='|' read -r ZAV_IPL ZAV_TOP <<<"$(profile zav)"
reference "$WORK/profile.txt" "$WORK/profile-reference"
COMMAND[floor]="$TOOLS/write_floor $WORK/profile-reference/zavcheck.log $WORK/profile-reference/out"
IFS='|' read -r FLOOR_IPL _ <<<"$(profile floor)"

# ---- start-up ---------------------------------------------------------------
echo cat >"$WORK/one.txt"
START=(empty empty_cxx zav aspell hunspell)
EXIT_WANTED[zav]=0
EXIT_WANTED[empty]=0
EXIT_WANTED[empty_cxx]=0
declare -A S_MEDIANS S_LEAST
for ((round = 1; round <= START_ROUNDS; round++)); do
  for key in "${START[@]}"; do
    runs=$START_RUNS
    [[ $key == hunspell ]] && runs=$HUNSPELL_RUNS
    rm -f "$WORK/zav/zavcheck.log"
    # shellcheck disable=SC2086
    runstat -n "$runs" -i "$WORK/one.txt" -C "$(folder "$key")" -- ${COMMAND[$key]}
    ((R_exit == ${EXIT_WANTED[$key]})) || die "$key ended with exit status $R_exit on one line"
    S_MEDIANS[$key]+="$R_median_us "
    S_LEAST[$key]+="$R_min_us "
  done
  echo "start-up round $round/$START_ROUNDS done" >&2
done
LOAD_AFTER=$(cut -d' ' -f1-3 /proc/loadavg)

# ---- figures ----------------------------------------------------------------
declare -A BT BMIN BU BS BR ST SMIN
for key in "${BATCH[@]}"; do
  # shellcheck disable=SC2086
  {
    BT[$key]=$(median ${B_TIMES[$key]})
    BMIN[$key]=$(least ${B_TIMES[$key]})
    BU[$key]=$(median ${B_USER[$key]})
    BS[$key]=$(median ${B_SYS[$key]})
    BR[$key]=$(greatest ${B_RSS[$key]})
  }
done
for key in "${START[@]}"; do
  # shellcheck disable=SC2086
  {
    ST[$key]=$(median ${S_MEDIANS[$key]})
    SMIN[$key]=$(least ${S_LEAST[$key]})
  }
done

seconds() { calc '%.3f s' "$1 / 1e6"; }
millis() { calc '%.2f ms' "$1 / 1e3"; }
mib() { calc '%.1f MiB' "$1 / 1024"; }
yes_no() { awk "BEGIN { exit !($1) }" && echo yes || echo no; }

HUNSPELL_RATIO=$(calc '%.1f' "${BT[hunspell]} / ${BT[zav]}")
ONE_ASPELL_RATIO=$(calc '%.2f' "${BT[aspell_one]} / ${BT[zav_one]}")
ONE_FLOOR_RATIO=$(calc '%.2f' "${BT[zav_one]} / ${BT[floor_one]}")
PEAK_RSS=$(greatest "${BR[zav]}" "${BR[zav_one]}")
ASPELL_RATIO=$(calc '%.2f' "${BT[aspell]} / ${BT[zav]}")
FLOOR_RATIO=$(calc '%.1f' "${BT[zav]} / ${BT[floor]}")
START_ABOVE=$(calc '%.0f' "${ST[zav]} - ${ST[empty]}")
LONG_MIB=$(calc '%.1f' "$LONG_BYTES / 1048576")
long_ratio() { calc '%.2f' "${LONG_RSS[$1]} * 1024 / $LONG_BYTES"; }
# Above the peak of the batch run, whose lines are short: what the line itself costs.
long_above() { calc '%.2f' "(${LONG_RSS[$1]} - ${BR[zav]}) * 1024 / $LONG_BYTES"; }
FLOOR_NOTE=""
if awk "BEGIN { exit !($FLOOR_RATIO > 1.5) }"; then
  FLOOR_NOTE="
  The target of 1.5 times the floor is not met: the reads and writes cost
  $(calc '%.2f' "${BT[floor]} / $LINES") µs a line, the checking $(calc '%.2f' "(${BT[zav]} - ${BT[floor]}) / $LINES") µs, that is
  $(calc '%.0f' "(${BT[zav]} - ${BT[floor]}) * 1000 / $WORDS_IN") ns a word, of which the look-ups are the greater part (below); with batched
  writes the floor is a few copies of memory, and no look-up of a word costs less than a
  few cache misses in the word graph, even with the words of a read walked side by side."
fi
FLOOR_RATIOS="the floor itself is $(calc '%.0f' "${BT[hunspell]} / ${BT[floor]}") times as fast as \`hunspell -l\` and
  $(calc '%.1f' "${BT[aspell]} / ${BT[floor]}") times as fast as \`aspell list\`"

batch_row() { # key label [zavcheck's key for the ratio]
  local key=$1 label=$2 base=${3:-zav} ratio
  ratio=$(calc '%.2f' "${BT[$key]} / ${BT[$base]}")
  echo "| $label | $(seconds "${BT[$key]}") | $(seconds "${BMIN[$key]}") |" \
    "$(grouped "$(calc '%.0f' "$(lines_of "$key") / (${BT[$key]} / 1e6)")") | $ratio |" \
    "$(seconds "${BU[$key]}") | $(seconds "${BS[$key]}") | $(mib "${BR[$key]}") | $(grouped "${REJECTED[$key]}") |"
}
start_row() { # key label
  local key=$1 label=$2
  echo "| $label | $(millis "${ST[$key]}") | $(millis "${SMIN[$key]}") |" \
    "$(calc '%+.2f ms' "(${ST[$key]} - ${ST[empty]}) / 1e3") |"
}

SECTION=$WORK/section.md
cat >"$SECTION" <<EOF
## Side by side with hunspell and aspell

Measured by \`bench/compare.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC'), zavcheck at revision $(revision),
on $(machine); load average $LOAD_BEFORE at the start and $LOAD_AFTER at the end (the
machine is shared, so every figure is a median of runs taken in turn). Peers:
$(hunspell -v 2>/dev/null | head -1 | sed 's/.*(but really \(.*\))/\1/') with hunspell-en-us $(dpkg-query -W -f='${Version}' hunspell-en-us),
$(aspell -v 2>/dev/null | sed 's/.*(but really \(.*\))/\1/') with aspell-en $(dpkg-query -W -f='${Version}' aspell-en).

### Batch checking and memory

The text: $(grouped "$WORDS_IN") words, $(grouped $LISTED) drawn from \`data/words.txt\` and $(grouped $ABSENT)
random strings of 4 to 10 letters that it does not hold, $PER_LINE a line, $(grouped "$LINES") lines
(seed $SEED, sha256 $TEXT_SHA…). Each program reads it on its standard input and writes to a
file; zavcheck runs in line mode in an empty working folder and appends one record a line to
the \`zavcheck.log\` there, the records of all the lines of one read with one write and then
their verdicts with one. The write floor (\`bench/write_floor.cpp\`) checks nothing: given
zavcheck's log and output for the text, it reads the text as zavcheck does and writes those same
bytes, read by read, in the same number of writes, the least that line mode's reads and writes
can cost on this machine (its peak resident size counts the pages of the two files it maps). Medians of $BATCH_REPS runs each; "against zavcheck" is the program's time
divided by zavcheck's; the peak resident size is the largest of the runs.

| Program | Median | Fastest | Lines per second | Against zavcheck | User | System | Peak resident | Words rejected |
|---|---:|---:|---:|---:|---:|---:|---:|---:|
$(batch_row zav "zavcheck, line mode")
$(batch_row floor "write floor (no checking)")
$(batch_row aspell "\`aspell list\`")
$(batch_row hunspell "\`hunspell -l\`")

Under strace, zavcheck made $(grouped "$LOG_WRITES") writes to its log for the $(grouped "$LINES") lines
($(grouped "$ALL_WRITES") writes in all, the rest to the standard output), the write floor $(grouped "$FLOOR_LOG_WRITES") and
$(grouped "$FLOOR_ALL_WRITES"); zavcheck rejected exactly the $(grouped $ABSENT) absent words, and the floor's output
was zavcheck's to the byte.

The peers do more than test membership: they split the text into words by their own rules,
try the capitalisations a word may take, and strip prefixes and suffixes by their affix rules
to find a stem in their lexicon (hunspell also joins compounds); both are built around
suggestions for a rejected word, which \`-l\` and \`list\` do not ask for. Their lexicons also
differ from zavcheck's: \`en_US\` in both is SCOWL's American list up to size 60, against
\`data/words.txt\`'s English, American and British words up to size 80, so they reject many of
the listed words (and each a different number). The comparison is of the time to answer for the
same text, not of the same answers.

### One word a line

The same words one a line ($(grouped "$ONE_LINES") lines: the batch text with its spaces made line
ends), which costs every line its own verdict and record; the write floor is made for this text
as for the batch text, from zavcheck's log and output for it. Medians of $BATCH_REPS runs each, taken in
turn with the batch runs above; "against zavcheck" is against zavcheck on this text.
(\`hunspell -l\`, at 14 s a run on the batch text, is left out here.)

| Program | Median | Fastest | Lines per second | Against zavcheck | User | System | Peak resident | Words rejected |
|---|---:|---:|---:|---:|---:|---:|---:|---:|
$(batch_row zav_one "zavcheck, line mode" zav_one)
$(batch_row floor_one "write floor (no checking)" zav_one)
$(batch_row aspell_one "\`aspell list\`" zav_one)

### One long line

The same text with its line ends made spaces, $LONG_MIB MiB without a line end, and a line as
long of one-letter words (\`q q q …\`), each rejected, which gives the longest verdict text a line
can: the log's record is half as long again as the line.

| Line | Time | Peak resident | Against the line's length | Above the batch run's peak, against the line's length |
|---|---:|---:|---:|---:|
| the batch text's words | $(seconds "${LONG_TIME[long]}") | $(mib "${LONG_RSS[long]}") | $(long_ratio long) | $(long_above long) |
| one-letter words | $(seconds "${LONG_TIME[letters]}") | $(mib "${LONG_RSS[letters]}") | $(long_ratio letters) | $(long_above letters) |

### Start-up

From exec to exit with the one line \`cat\` on the standard input and the output to
\`/dev/null\`: $START_ROUNDS rounds of $START_RUNS runs each ($HUNSPELL_RUNS for hunspell), the median of the rounds' medians,
and the fastest run. The empty program is \`int main(void) { return 0; }\` built with \`cc -O2\`; the
second row is the same program linked with the C++ run-time libraries that zavcheck loads
(libstdc++, libm, libgcc_s).

| Program | Median | Fastest | Above the empty program |
|---|---:|---:|---:|
$(start_row empty "empty program (the floor)")
$(start_row empty_cxx "empty program with the C++ libraries")
$(start_row zav "zavcheck, one line")
$(start_row aspell "\`aspell list\`, one word")
$(start_row hunspell "\`hunspell -l\`, one word")

### Targets

| Target | Wanted | Measured | Met |
|---|---|---|---|
| Against \`hunspell -l\`, batch text | 150 times as fast | ${HUNSPELL_RATIO} times | $(yes_no "$HUNSPELL_RATIO >= 150") |
| Against \`aspell list\`, batch text | 10 times as fast | ${ASPELL_RATIO} times | $(yes_no "$ASPELL_RATIO >= 10") |
| Against \`aspell list\`, one word a line | 7 times as fast | ${ONE_ASPELL_RATIO} times | $(yes_no "$ONE_ASPELL_RATIO >= 7") |
| Against its write floor, one word a line | within 3 times its time | ${ONE_FLOOR_RATIO} times | $(yes_no "$ONE_FLOOR_RATIO <= 3") |
| Against the write floor | within 1.5 times its time | ${FLOOR_RATIO} times | $(yes_no "$FLOOR_RATIO <= 1.5") |
| Log writes, batch text | a few hundred, not one a line | $(grouped "$LOG_WRITES") | $(yes_no "$LOG_WRITES < 1000") |
| Start-up | within 0.1 ms of the empty program | $(calc '%+.2f ms' "$START_ABOVE / 1e3") | $(yes_no "$START_ABOVE <= 100") |
| Peak resident size, batch text and one word a line | below 3 MiB (and below both peers) | $(mib "${BR[zav]}") and $(mib "${BR[zav_one]}") | $(yes_no "$PEAK_RSS < 3072 && $PEAK_RSS < ${BR[aspell]} && $PEAK_RSS < ${BR[hunspell]}") |
| Memory for a long line | about three times its length at most, plus a constant | $(long_above long) and $(long_above letters) times | $(yes_no "$(long_above letters) <= 3") |

### Where zavcheck's time goes

- Batch: the write floor takes $(seconds "${BT[floor]}") of zavcheck's $(seconds "${BT[zav]}") for the reads and the
  writes of the same bytes. Against the peers,
  $FLOOR_RATIOS. The rest of zavcheck's time,
  $(seconds "$(calc '%.0f' "${BT[zav]} - ${BT[floor]}")"), is its own work: callgrind counts $(grouped "$ZAV_IPL") instructions a line in zavcheck
  against $(grouped "$FLOOR_IPL") in the floor (first $(grouped $PROFILE_LINES) lines), most of them in $ZAV_TOP.$FLOOR_NOTE
- Start-up: loading the C++ run-time libraries costs $(calc '%.2f ms' "(${ST[empty_cxx]} - ${ST[empty]}) / 1e3") over the empty
  program, and zavcheck takes $(calc '%+.2f ms' "(${ST[zav]} - ${ST[empty_cxx]}) / 1e3") against that program with the same libraries
  (its own start: the locale, the log, the check).

### Commands

    $GENERATE
    # batch, $BATCH_REPS times each, in turn; zavcheck in an empty folder:
    zavcheck < batch.txt > out.zav              # exit status 1: some lines are BAD
    bench-tools/write_floor zavcheck.log out.zav < batch.txt > out.floor   # zavcheck's log and output
                                                # of a run of its own, in a folder of its own
    aspell list -d en_US < batch.txt > out.aspell
    hunspell -l -d en_US < batch.txt > out.hunspell
    # one word a line: tr ' ' '\\n' < batch.txt > one-a-line.txt, then zavcheck, its write floor
    #         (from zavcheck's log and output for one-a-line.txt) and aspell list as above
    # start-up: the same programs with the line "cat" on the standard input, output to /dev/null
    # writes: strace -f -y -e trace=write zavcheck < batch.txt, counting writes to zavcheck.log and all
    #         writes, and the same for the write floor
    # long lines: tr '\\n' ' ' < batch.txt > long.txt; a line of "q q q ..." as long > letters.txt
    #         zavcheck < long.txt > out.long; zavcheck < letters.txt > out.letters
    # profile:    valgrind --tool=callgrind zavcheck < (the first $PROFILE_LINES lines)

Every run is spawned by \`bench/runstat.cpp\` (posix_spawn, wall time from the spawn to the
return of \`wait4\`, peak resident size from \`wait4\`'s \`ru_maxrss\`), with \`LC_ALL=C.UTF-8\`.
EOF

mkdir -p "$(dirname "$DOC")"
python3 "$ROOT/bench/update_section.py" "$DOC" system "$SECTION"
cat "$SECTION"
