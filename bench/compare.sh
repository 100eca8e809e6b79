#!/usr/bin/env bash
# zavcheck side by side with the spell checkers people would use instead, and with
# the floor of its own system calls: the same generated text through zavcheck's
# line mode, `aspell list` and `hunspell -l`, and through write_replay, which makes
# the reads and writes zavcheck made (recorded by strace) without checking
# anything; the same words one a line; the same text as one long line (memory);
# one line from exec to exit against empty programs linked statically and
# dynamically (start-up); and, given ZAV_BEFORE, a build of the revision before a
# change, run in turn with this one on the same texts, its output and its log
# (without the time stamps) compared byte for byte. One run, the programs taken in
# turn, medians. The figures, the ratios against the targets and the commands
# replace the system section of docs/performance.md. A benchmark, not a test: it
# fails only when a program gives a wrong count or answer, or cannot be run.
#
#   bench/compare.sh
#
# Environment: BATCH_REPS (5), START_ROUNDS (5), START_RUNS (200 a round; a quarter
# of it for hunspell, which is slower by far), PERF_RUNS (20, runs sampled by perf),
# ZAV_BEFORE (a zavcheck to hold this one against), ZAV_BENCH_BUILD (the build
# folder, build-bench).
set -euo pipefail
source "$(dirname "$0")/common.sh"

BATCH_REPS=${BATCH_REPS:-5}
START_ROUNDS=${START_ROUNDS:-5}
START_RUNS=${START_RUNS:-200}
PERF_RUNS=${PERF_RUNS:-20}
HUNSPELL_RUNS=$(((START_RUNS + 3) / 4))
SEED=20250704
LISTED=1000000
ABSENT=100000
PER_LINE=8
PROFILE_LINES=10000
BEFORE=${ZAV_BEFORE:-}

need_packages hunspell hunspell-en-us aspell aspell-en strace valgrind cmake g++ python3
if [[ -n $BEFORE ]]; then
  [[ -x $BEFORE ]] || die "ZAV_BEFORE=$BEFORE is no program"
  BEFORE=$(realpath "$BEFORE")
fi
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

# zavcheck's reads and writes for a text, recorded by strace in a run of its own
# (not timed), with that run's log and output: record TEXT DIR
TRACE_OPTIONS="-f -qq -y -s 0 -e trace=read,write -e signal=none"
record() {
  mkdir -p "$2"
  # shellcheck disable=SC2086  # the options are words
  (cd "$2" && strace $TRACE_OPTIONS -o "$2/trace" "$ZAVCHECK" <"$1" >"$2/out") || [[ $? == 1 ]] ||
    die "zavcheck failed under strace on $1"
}
record "$TEXT" "$WORK/reference"
# The same words one a line, with a trace of their own.
ONE_TEXT=$WORK/one-a-line.txt
tr ' ' '\n' <"$TEXT" >"$ONE_TEXT"
ONE_LINES=$(wc -l <"$ONE_TEXT")
((ONE_LINES == WORDS_IN)) || die "the one-a-line text holds $ONE_LINES lines"
record "$ONE_TEXT" "$WORK/reference-one"

least() { printf '%s\n' "$@" | sort -g | head -1; }
greatest() { printf '%s\n' "$@" | sort -g | tail -1; }

# The programs, by key; zavcheck, the replay and the build before each run in a
# folder of their own, where they append to zavcheck.log.
declare -A COMMAND=(
  [zav]="$ZAVCHECK"
  [replay]="$TOOLS/write_replay $WORK/reference/trace"
  [aspell]="aspell list -d en_US"
  [hunspell]="hunspell -l -d en_US"
  [zav_one]="$ZAVCHECK"
  [replay_one]="$TOOLS/write_replay $WORK/reference-one/trace"
  [aspell_one]="aspell list -d en_US"
  [before]="$BEFORE"
  [before_one]="$BEFORE"
  [empty_static]="$TOOLS/empty_static"
  [empty]="$TOOLS/empty"
  [empty_cxx]="$TOOLS/empty_cxx"
)
declare -A EXIT_WANTED=([zav]=1 [replay]=0 [aspell]=0 [hunspell]=0 [zav_one]=1 [replay_one]=0 [aspell_one]=0
  [before]=1 [before_one]=1)
for key in zav replay zav_one replay_one before before_one; do mkdir -p "$WORK/$key"; done
folder() { [[ $1 == zav* || $1 == replay* || $1 == before* ]] && echo "$WORK/$1" || echo "$WORK"; }
# The text a key reads, its lines, and the recorded run of zavcheck on it.
text_of() { [[ $1 == *_one ]] && echo "$ONE_TEXT" || echo "$TEXT"; }
lines_of() { [[ $1 == *_one ]] && echo "$ONE_LINES" || echo "$LINES"; }
reference_of() { [[ $1 == *_one ]] && echo "$WORK/reference-one" || echo "$WORK/reference"; }

# ---- batch checking and peak resident size --------------------------------
BATCH=(zav replay aspell hunspell zav_one replay_one aspell_one)
[[ -n $BEFORE ]] && BATCH=(before "${BATCH[@]:0:4}" before_one "${BATCH[@]:4}")
declare -A B_TIMES B_USER B_SYS B_RSS
for ((rep = 1; rep <= BATCH_REPS; rep++)); do
  for key in "${BATCH[@]}"; do
    dir=$(folder "$key")
    rm -f "$dir/zavcheck.log"
    # shellcheck disable=SC2086  # the command is words on purpose
    runstat -i "$(text_of "$key")" -o "$WORK/out.$key" -C "$dir" -- ${COMMAND[$key]}
    ((R_exit == ${EXIT_WANTED[$key]})) || die "$key ended with exit status $R_exit"
    if [[ $key == zav* || $key == before* ]]; then
      records=$(wc -l <"$dir/zavcheck.log")
      ((records == $(lines_of "$key"))) || die "$key logged $records records for $(lines_of "$key") lines"
    fi
    B_TIMES[$key]+="$R_median_us "
    B_USER[$key]+="$R_user_us "
    B_SYS[$key]+="$R_sys_us "
    B_RSS[$key]+="$R_max_rss_kb "
    echo "batch $rep/$BATCH_REPS $key: $(calc '%.3f' "$R_median_us / 1e6") s" >&2
  done
done

# Every listed word is accepted and every absent one rejected, once a line, and
# the timed runs answered as the recorded ones did.
for key in zav zav_one; do
  rejected=$(tr -cd '*' <"$WORK/$key/zavcheck.log" | wc -c)
  ((rejected == ABSENT)) || die "zavcheck rejected $rejected words, not $ABSENT ($key)"
  verdicts=$(wc -l <"$WORK/out.$key")
  ((verdicts == $(lines_of "$key"))) || die "zavcheck printed $verdicts verdicts for $(lines_of "$key") lines ($key)"
  cmp -s "$WORK/out.$key" "$(reference_of "$key")/out" || die "zavcheck's output changed between runs ($key)"
done
declare -A REJECTED=([zav]=$ABSENT [replay]="-" [zav_one]=$ABSENT [replay_one]="-" [before]="-" [before_one]="-")
REJECTED[aspell]=$(wc -l <"$WORK/out.aspell")
REJECTED[aspell_one]=$(wc -l <"$WORK/out.aspell_one")
REJECTED[hunspell]=$(wc -l <"$WORK/out.hunspell")

# What zavcheck's peak is made of, sampled from /proc every half millisecond in a run
# of its own on each text: anonymous memory (its buffers, heap and stack) and pages
# mapped from files (most of them its own image, the table among them). How many of
# the latter a fault maps depends on how the file lies in the page cache, so a fresh
# copy of the same program file is measured too.
declare -A ANON_KB FILE_KB
for key in zav zav_one; do
  rm -f "$WORK/$key/zavcheck.log"
  runstat -i "$(text_of "$key")" -o /dev/null -C "$WORK/$key" -s "$WORK/samples.$key" -t 500 -- "$ZAVCHECK"
  ANON_KB[$key]=$(awk '!/^#/ && $4 > m { m = $4 } END { print m + 0 }' "$WORK/samples.$key")
  FILE_KB[$key]=$(awk '!/^#/ && $5 > m { m = $5 } END { print m + 0 }' "$WORK/samples.$key")
done
cp "$ZAVCHECK" "$WORK/zavcheck-copy"
declare -A COPY_RSS
for key in zav zav_one; do
  rm -f "$WORK/$key/zavcheck.log"
  runstat -i "$(text_of "$key")" -o /dev/null -C "$WORK/$key" -- "$WORK/zavcheck-copy"
  COPY_RSS[$key]=$R_max_rss_kb
done

# The replay wrote as many bytes as zavcheck, to each descriptor, in the same calls
# of the same sizes in the same order: its own trace, on a run that is not timed,
# against zavcheck's.
calls() { # a trace -> one line a call replayed: read, log or out, the count asked, the count given
  sed -n -E 's/^[0-9]+ +read\(0<[^>]*>, .*, ([0-9]+)\) = ([0-9]+)$/read \1 \2/p
    s/^[0-9]+ +write\([0-9]+<[^>]*zavcheck\.log>, .*, ([0-9]+)\) = ([0-9]+)$/log \1 \2/p
    s/^[0-9]+ +write\(1<[^>]*>, .*, ([0-9]+)\) = ([0-9]+)$/out \1 \2/p' "$1"
}
for key in replay replay_one; do
  dir=$(folder "$key")
  reference=$(reference_of "$key")
  (($(stat -c %s "$WORK/out.$key") == $(stat -c %s "$reference/out"))) ||
    die "$key wrote another number of bytes than zavcheck to its output"
  (($(stat -c %s "$dir/zavcheck.log") == $(stat -c %s "$reference/zavcheck.log"))) ||
    die "$key wrote another number of bytes than zavcheck to its log"
  rm -f "$dir/zavcheck.log"
  # shellcheck disable=SC2086  # the options and the command are words
  (cd "$dir" && strace $TRACE_OPTIONS -o "$WORK/trace.$key" ${COMMAND[$key]} <"$(text_of "$key")" >/dev/null) ||
    die "$key failed under strace"
  cmp -s <(calls "$reference/trace") <(calls "$WORK/trace.$key") ||
    die "$key did not make zavcheck's reads and writes"
done
# All of zavcheck's system calls on the batch text, counted by strace in a run of its
# own, and those around its writes of records.
rm -f "$WORK/zav/zavcheck.log"
(cd "$WORK/zav" && strace -f -qq -c -o "$WORK/summary" "$ZAVCHECK" <"$TEXT" >/dev/null) || [[ $? == 1 ]] ||
  die "zavcheck failed under strace -c"
ALL_CALLS=$(awk '$NF == "total" { print $4 }' "$WORK/summary")
LOG_CHECKS=$(awk '$NF == "newfstatat" || $NF == "rt_sigprocmask" { n += $4 } END { print n + 0 }' "$WORK/summary")
READS=$(calls "$WORK/reference/trace" | grep -c '^read')
LOG_WRITES=$(calls "$WORK/reference/trace" | grep -c '^log')
OUT_WRITES=$(calls "$WORK/reference/trace" | grep -c '^out')
ONE_READS=$(calls "$WORK/reference-one/trace" | grep -c '^read')
ONE_WRITES=$(calls "$WORK/reference-one/trace" | grep -c -v '^read')

# The build before answers as this one does: the same output, and the same log but
# for the time stamps that begin its records.
SAME_AS_BEFORE=""
if [[ -n $BEFORE ]]; then
  for key in zav zav_one; do
    cmp -s "$WORK/out.$key" "$WORK/out.before${key#zav}" || die "the output differs from ZAV_BEFORE's ($key)"
    cmp -s <(cut -c20- "$WORK/$key/zavcheck.log") <(cut -c20- "$WORK/before${key#zav}/zavcheck.log") ||
      die "the log, without its time stamps, differs from ZAV_BEFORE's ($key)"
  done
  SAME_AS_BEFORE=yes
fi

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

# ---- where the time goes ----------------------------------------------------
# Instructions a line, by callgrind, over the first lines of the batch text.
head -n $PROFILE_LINES "$TEXT" >"$WORK/profile.txt"
rm -f "$WORK/zav/zavcheck.log"
(cd "$WORK/zav" && valgrind -q --tool=callgrind --callgrind-out-file="$WORK/callgrind.out" \
  "$ZAVCHECK" <"$WORK/profile.txt" >/dev/null) || [[ $? == 1 ]] || die "zavcheck failed under callgrind"
# shellcheck disable=SC2016  # Python, not shell
IFS='|' read -r ZAV_IPL ZAV_TOP <<<"$(callgrind_annotate "$WORK/callgrind.out" 2>/dev/null | python3 -c '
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
    name = name.replace("[abi:cxx11]", "").replace("(anonymous namespace)::", "")
    name = name.split("(")[0]
    if len(top) < 6:
        top.append(f"`{name}` {share} %")
print(f"{total / lines:.0f}|" + ", ".join(top))
' "$PROFILE_LINES")"

# Where the time goes, by perf's samples of the CPU clock (the hardware counters may
# not be there, as in a virtual machine) over whole runs on the batch text.
PERF_TOP=""
if ! command -v perf >/dev/null; then
  PERF_NOTE="perf is not installed (Debian package linux-perf): no time profile"
else
  rm -f "$WORK/zav/zavcheck.log"
  if perf record -q -e cpu-clock -o "$WORK/perf.data" -- "$TOOLS/runstat" -n "$PERF_RUNS" -i "$TEXT" -o /dev/null \
    -C "$WORK/zav" -- "$ZAVCHECK" >/dev/null 2>"$WORK/perf.err"; then
    # shellcheck disable=SC2016  # Python, not shell
    PERF_TOP=$(perf report -q -i "$WORK/perf.data" --stdio --comm zavcheck --percentage relative --sort sym \
      2>/dev/null | python3 -c '
import re, sys
kernel, top = 0.0, []
for line in sys.stdin:
    m = re.match(r"\s*([\d.]+)%\s+\[(.)\]\s+(.*)$", line)
    if not m:
        continue
    share, space, name = float(m[1]), m[2], m[3].strip()
    if space == "k":
        kernel += share
        continue
    name = name.replace("(anonymous namespace)::", "")
    if len(top) < 5:
        top.append(f"`{name}` {share:.0f} %")
print(", ".join(top) + f"; the kernel (the reads, the writes and the page faults) {kernel:.0f} %")
')
    PERF_SAMPLES=$(perf report -i "$WORK/perf.data" --stdio --comm zavcheck 2>/dev/null |
      sed -n 's/^# Samples: \([^ ]*\) .*/\1/p' | head -1)
    PERF_NOTE="perf's samples of the CPU clock ($PERF_SAMPLES of them over $PERF_RUNS runs on the batch text)"
  else
    PERF_NOTE="perf could not sample the CPU clock here ($(head -1 "$WORK/perf.err")): no time profile"
  fi
fi

# ---- start-up ---------------------------------------------------------------
echo cat >"$WORK/one.txt"
START=(empty_static empty empty_cxx zav aspell hunspell)
[[ -n $BEFORE ]] && START+=(before)
EXIT_WANTED[zav]=0
EXIT_WANTED[before]=0
EXIT_WANTED[empty_static]=0
EXIT_WANTED[empty]=0
EXIT_WANTED[empty_cxx]=0
declare -A S_MEDIANS S_LEAST
for ((round = 1; round <= START_ROUNDS; round++)); do
  for key in "${START[@]}"; do
    runs=$START_RUNS
    [[ $key == hunspell ]] && runs=$HUNSPELL_RUNS
    rm -f "$(folder "$key")/zavcheck.log"
    # shellcheck disable=SC2086
    runstat -n "$runs" -i "$WORK/one.txt" -C "$(folder "$key")" -- ${COMMAND[$key]}
    ((R_exit == ${EXIT_WANTED[$key]})) || die "$key ended with exit status $R_exit on one line"
    S_MEDIANS[$key]+="$R_median_us "
    S_LEAST[$key]+="$R_min_us "
  done
  echo "start-up round $round/$START_ROUNDS done" >&2
done
LOAD_AFTER=$(cut -d' ' -f1-3 /proc/loadavg)
# The system calls of one start, zavcheck's and the static empty program's (strace -c).
start_calls() {
  rm -f "$WORK/zav/zavcheck.log"
  # shellcheck disable=SC2086  # the command is words on purpose
  (cd "$WORK/zav" && strace -f -qq -c -o "$WORK/start-summary" ${COMMAND[$1]} <"$WORK/one.txt" >/dev/null) ||
    die "$1 failed under strace -c"
  awk '$NF == "total" { print $4 }' "$WORK/start-summary"
}
ZAV_START_CALLS=$(start_calls zav)
EMPTY_START_CALLS=$(start_calls empty_static)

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
mib() { calc '%.2f MiB' "$1 / 1024"; }
yes_no() { awk "BEGIN { exit !($1) }" && echo yes || echo no; }

HUNSPELL_RATIO=$(calc '%.1f' "${BT[hunspell]} / ${BT[zav]}")
ASPELL_RATIO=$(calc '%.2f' "${BT[aspell]} / ${BT[zav]}")
ONE_ASPELL_RATIO=$(calc '%.2f' "${BT[aspell_one]} / ${BT[zav_one]}")
REPLAY_RATIO=$(calc '%.2f' "${BT[zav]} / ${BT[replay]}")
ONE_REPLAY_RATIO=$(calc '%.2f' "${BT[zav_one]} / ${BT[replay_one]}")
PEAK_RSS=$(greatest "${BR[zav]}" "${BR[zav_one]}")
START_ABOVE=$(calc '%.0f' "${ST[zav]} - ${ST[empty_static]}")
LONG_MIB=$(calc '%.1f' "$LONG_BYTES / 1048576")
long_ratio() { calc '%.2f' "${LONG_RSS[$1]} * 1024 / $LONG_BYTES"; }
# Above the peak of the batch run, whose lines are short: what the line itself costs.
long_above() { calc '%.2f' "(${LONG_RSS[$1]} - ${BR[zav]}) * 1024 / $LONG_BYTES"; }

batch_row() { # key label [zavcheck's key for the ratio]
  local key=$1 label=$2 base=${3:-zav} ratio
  ratio=$(calc '%.2f' "${BT[$key]} / ${BT[$base]}")
  echo "| $label | $(seconds "${BT[$key]}") | $(seconds "${BMIN[$key]}") |" \
    "$(grouped "$(calc '%.0f' "$(lines_of "$key") / (${BT[$key]} / 1e6)")") | $ratio |" \
    "$(seconds "${BU[$key]}") | $(seconds "${BS[$key]}") | $(mib "${BR[$key]}") | $(grouped "${REJECTED[$key]}") |"
}
start_row() { # key label [key of the program it is compared with, its label]
  local key=$1 label=$2 base=${3:-} base_label=${4:-}
  if [[ -z $base ]]; then
    echo "| $label | $(millis "${ST[$key]}") | $(millis "${SMIN[$key]}") | | |"
  else
    echo "| $label | $(millis "${ST[$key]}") | $(millis "${SMIN[$key]}") | $base_label |" \
      "$(calc '%+.2f ms' "(${ST[$key]} - ${ST[$base]}) / 1e3") |"
  fi
}
# The rows of each table, the build before's only when there is one.
batch_rows() {
  batch_row zav "zavcheck, line mode"
  [[ -z $BEFORE ]] || batch_row before "zavcheck, the build before"
  batch_row replay "system-call floor (\`write_replay\`, no checking)"
  batch_row aspell "\`aspell list\`"
  batch_row hunspell "\`hunspell -l\`"
}
one_rows() {
  batch_row zav_one "zavcheck, line mode" zav_one
  [[ -z $BEFORE ]] || batch_row before_one "zavcheck, the build before" zav_one
  batch_row replay_one "system-call floor (\`write_replay\`, no checking)" zav_one
  batch_row aspell_one "\`aspell list\`" zav_one
}
start_rows() {
  start_row empty_static "empty program, static (zavcheck's floor)"
  start_row empty "empty program, dynamic" empty_static "the static empty program"
  start_row empty_cxx "empty program, dynamic, with the C++ libraries (the peers' floor)" empty "the dynamic empty program"
  start_row zav "zavcheck, one line" empty_static "the static empty program"
  [[ -z $BEFORE ]] || start_row before "zavcheck, the build before" empty_static "the static empty program"
  start_row aspell "\`aspell list\`, one word" empty_cxx "the empty program with the C++ libraries"
  start_row hunspell "\`hunspell -l\`, one word" empty_cxx "the empty program with the C++ libraries"
}
target_rows() {
  echo "| Against \`hunspell -l\`, batch text | at least 150 times as fast | ${HUNSPELL_RATIO} times | $(yes_no "$HUNSPELL_RATIO >= 150") |"
  echo "| Against \`aspell list\`, batch text | at least 10 times as fast | ${ASPELL_RATIO} times | $(yes_no "$ASPELL_RATIO >= 10") |"
  echo "| Against \`aspell list\`, one word a line | at least 7 times as fast | ${ONE_ASPELL_RATIO} times | $(yes_no "$ONE_ASPELL_RATIO >= 7") |"
  echo "| Peak resident size, batch text and one word a line | below 3 MiB (3,072 KiB) | $(grouped "${BR[zav]}") and $(grouped "${BR[zav_one]}") KiB (a fresh copy of the file: $(grouped "${COPY_RSS[zav]}") and $(grouped "${COPY_RSS[zav_one]}") KiB) | $(yes_no "$PEAK_RSS < 3072") |"
  if [[ -n $BEFORE ]]; then
    echo "| Against the build before, batch text and one word a line | at most 15 % slower |" \
      "$(calc '%+.1f %%' "(${BT[zav]} / ${BT[before]} - 1) * 100") and $(calc '%+.1f %%' "(${BT[zav_one]} / ${BT[before_one]} - 1) * 100") |" \
      "$(yes_no "${BT[zav]} <= 1.15 * ${BT[before]} && ${BT[zav_one]} <= 1.15 * ${BT[before_one]}") |"
    echo "| Output and log (without the time stamps) against the build before, both texts | byte for byte | the same | yes |"
  else
    echo "| Against the build before a change, batch text and one word a line | at most 15 % slower | not in this run (no \`ZAV_BEFORE\`) | |"
    echo "| Output and log (without the time stamps) against the build before, both texts | byte for byte | not in this run (no \`ZAV_BEFORE\`) | |"
  fi
  echo "| The program's walk against \`absl::flat_hash_set\` | at most 0.6 of its time | in the lookup section (\`bench/lookup.sh\`) | |"
  echo "| Start-up | within 0.1 ms of the static empty program | $(calc '%+.2f ms' "$START_ABOVE / 1e3") | $(yes_no "$START_ABOVE <= 100") |"
  echo "| Log writes, batch text | a few hundred, not one a line | $(grouped "$LOG_WRITES") | $(yes_no "$LOG_WRITES < 1000") |"
  echo "| Memory for a long line | at most three times its length, plus a constant | $(long_above long) and $(long_above letters) times | $(yes_no "$(long_above letters) <= 3") |"
  echo "| Against the system-call floor, batch text | within 1.5 times its time (set against an earlier floor, far slower than this one) | ${REPLAY_RATIO} times | $(yes_no "$REPLAY_RATIO <= 1.5") |"
  echo "| Against the system-call floor, one word a line | within 3 times its time (set as the one above) | ${ONE_REPLAY_RATIO} times | $(yes_no "$ONE_REPLAY_RATIO <= 3") |"
}

SECTION=$WORK/section.md
cat >"$SECTION" <<EOF
## Side by side with hunspell and aspell, measured at revision $(revision)

Measured by \`bench/compare.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC'), zavcheck at revision $(revision),
on $(machine); load average $LOAD_BEFORE at the start and $LOAD_AFTER at the end (the
machine is shared, so every figure is a median of runs taken in turn). Peers:
$(hunspell -v 2>/dev/null | head -1 | sed 's/.*(but really \(.*\))/\1/') with hunspell-en-us $(dpkg-query -W -f='${Version}' hunspell-en-us),
$(aspell -v 2>/dev/null | sed 's/.*(but really \(.*\))/\1/') with aspell-en $(dpkg-query -W -f='${Version}' aspell-en).$(
  # shellcheck disable=SC2016  # backquotes of Markdown
  [[ -z $BEFORE ]] || printf '\nThe build before the change, run in turn with this one: `%s`.' "$BEFORE")

### Batch checking and memory

The text: $(grouped "$WORDS_IN") words, $(grouped $LISTED) drawn from \`data/words.txt\` and $(grouped $ABSENT)
random strings of 4 to 10 letters that it does not hold, $PER_LINE a line, $(grouped "$LINES") lines
(seed $SEED, sha256 $TEXT_SHA…). Each program reads it on its standard input and writes to a
file; zavcheck runs in line mode in an empty working folder and appends one record a line to
the \`zavcheck.log\` there: for each read, the records of its complete lines with one write,
then their verdicts with one. The system-call floor (\`bench/write_replay.cpp\`) checks
nothing: it makes the reads and writes that zavcheck made on this text, as strace recorded
them ($(grouped "$READS") reads of the standard input, $(grouped "$LOG_WRITES") writes to the log and $(grouped "$OUT_WRITES") to the standard
output, of the same sizes, in the same order, to a log file and an output file as zavcheck's
are), from one buffer that stays in the cache, and is statically linked as zavcheck is; its
own strace shows the same calls. What zavcheck takes above it is its own work. Medians of
$BATCH_REPS runs each; "against zavcheck" is the program's time divided by zavcheck's; the peak
resident size is the largest of the runs.

| Program | Median | Fastest | Lines per second | Against zavcheck | User | System | Peak resident | Words rejected |
|---|---:|---:|---:|---:|---:|---:|---:|---:|
$(batch_rows)

Of zavcheck's peak, sampled from \`/proc\` in a run of its own, at most $(grouped "${ANON_KB[zav]}") KiB on this text
($(grouped "${ANON_KB[zav_one]}") KiB one word a line) is anonymous memory (its buffers, heap and stack), and at most
$(grouped "${FILE_KB[zav]}") KiB ($(grouped "${FILE_KB[zav_one]}") KiB) pages mapped from files, most of them its own image with the
table. Those pages are shared with the page cache, and how many of them a fault maps depends
on how the file lies there: a fresh copy of the same program file peaked at $(grouped "${COPY_RSS[zav]}") KiB on
this text and $(grouped "${COPY_RSS[zav_one]}") KiB one word a line, against $(grouped "${BR[zav]}") and $(grouped "${BR[zav_one]}") KiB for the file built.

zavcheck rejected exactly the $(grouped $ABSENT) absent words.$(
  [[ -z $SAME_AS_BEFORE ]] || printf ' Its output was that of the build before to the byte, and\nits log too but for the time stamps, on this text and on the one below.')
The peers do more than test membership: they split the text into words by their own rules,
try the capitalisations a word may take, and strip prefixes and suffixes by their affix rules
to find a stem in their lexicon (hunspell also joins compounds). Their lexicons differ from
zavcheck's: \`en_US\` in both is SCOWL's American list up to size 60, against
\`data/words.txt\`'s English, American and British words up to size 80, so they reject many of
the listed words. The comparison is of the time to answer for the same text, not of the
same answers.

### One word a line

The same words one a line ($(grouped "$ONE_LINES") lines: the batch text with its spaces made line
ends), which costs every line its own verdict and record. Its floor is the replay of
zavcheck's calls on this text ($(grouped "$ONE_READS") reads, $(grouped "$ONE_WRITES") writes). Medians of $BATCH_REPS runs each, taken in
turn with the batch runs above; "against zavcheck" is against zavcheck on this text.
(\`hunspell -l\`, some 10 s a run, is left out here.)

| Program | Median | Fastest | Lines per second | Against zavcheck | User | System | Peak resident | Words rejected |
|---|---:|---:|---:|---:|---:|---:|---:|---:|
$(one_rows)

### One long line

The batch text with its line ends made spaces, $LONG_MIB MiB without a line end, and a line as
long of one-letter words (\`q q q …\`), each rejected, which gives the longest verdict text a line
can: the log's record is half as long again as the line. One run each.

| Line | Time | Peak resident | Against the line's length | Above the batch run's peak, against the line's length |
|---|---:|---:|---:|---:|
| the batch text's words | $(seconds "${LONG_TIME[long]}") | $(mib "${LONG_RSS[long]}") | $(long_ratio long) | $(long_above long) |
| one-letter words | $(seconds "${LONG_TIME[letters]}") | $(mib "${LONG_RSS[letters]}") | $(long_ratio letters) | $(long_above letters) |

### Start-up

From exec to exit with the one line \`cat\` on the standard input and the output to
\`/dev/null\`: $START_ROUNDS rounds of $START_RUNS runs each ($HUNSPELL_RUNS for hunspell), the median of the rounds' medians,
and the fastest run. The empty programs are \`int main(void) { return 0; }\` (\`bench/empty.c\`):
built with \`cc -O2 -static\`, linked statically as zavcheck is; with \`cc -O2\`, linked
dynamically with the C library; and linked dynamically with the C++ run-time libraries too
(libstdc++, libm, libgcc_s), as \`aspell\` and \`hunspell\` are. Each program is compared with the
empty program linked as it is.

| Program | Median | Fastest | Compared with | Above it |
|---|---:|---:|---|---:|
$(start_rows)

### Targets

| Target | Wanted | Measured | Met |
|---|---|---|---|
$(target_rows)

### Where zavcheck's time goes

- Batch text: the reads and writes alone (the replay) take $(seconds "${BT[replay]}") of zavcheck's $(seconds "${BT[zav]}");
  the rest, $(seconds "$(calc '%.0f' "${BT[zav]} - ${BT[replay]}")"), is its own work, $(calc '%.0f' "(${BT[zav]} - ${BT[replay]}) * 1000 / $WORDS_IN") ns a word. Of the time, by
  $PERF_NOTE${PERF_TOP:+: $PERF_TOP}. Callgrind counts $(grouped "$ZAV_IPL") instructions a line
  (the first $(grouped $PROFILE_LINES) lines): $ZAV_TOP. zavcheck makes $(grouped "$ALL_CALLS") system calls
  in all on this text, $(grouped $((READS + LOG_WRITES + OUT_WRITES))) of them the reads and writes that the replay makes; of the
  rest, which the replay does not make, $(grouped "$LOG_CHECKS") are the four around each write of records:
  two that find the log still the file it opened, and two that block and unblock signals.
- One word a line: the replay takes $(seconds "${BT[replay_one]}") of zavcheck's $(seconds "${BT[zav_one]}"),
  $(calc '%.0f' "(${BT[zav_one]} - ${BT[replay_one]}) * 1000 / $ONE_LINES") ns a line above it for the walk, the verdict and the record of each line.
- Start-up: $(calc '%+.2f ms' "(${ST[zav]} - ${ST[empty_static]}) / 1e3") against the static empty program: zavcheck makes $ZAV_START_CALLS system calls
  for one line against its $EMPTY_START_CALLS (the locale's and the time zone's files read, the log opened,
  checked and locked, the standard descriptors and the terminal tested), and touches a
  larger image. A dynamic link would add the loading of the C++ libraries, which costs the
  empty program $(calc '%+.2f ms' "(${ST[empty_cxx]} - ${ST[empty]}) / 1e3") (\`bench/linking.sh\` measures zavcheck so linked).

### Commands

    $GENERATE
    tr ' ' '\\n' < batch.txt > one-a-line.txt
    # zavcheck's calls, in a run of its own in an empty folder (not timed), for each text:
    strace $TRACE_OPTIONS -o trace zavcheck < batch.txt > out
    # batch, $BATCH_REPS times each, in turn, each in an empty folder:
    zavcheck < batch.txt > out.zav              # exit status 1: some lines are BAD
    bench-tools/write_replay trace < batch.txt > out.replay
    aspell list -d en_US < batch.txt > out.aspell
    hunspell -l -d en_US < batch.txt > out.hunspell
    # one word a line: zavcheck, the replay of its trace for one-a-line.txt, aspell list
    # long lines: tr '\\n' ' ' < batch.txt > long.txt; a line of "q q q ..." as long > letters.txt
    #         zavcheck < long.txt > out.long; zavcheck < letters.txt > out.letters
    # start-up: bench-tools/empty_static, empty, empty_cxx, zavcheck, aspell list, hunspell -l
    #         with the line "cat" on the standard input, output to /dev/null
    # profile: valgrind --tool=callgrind zavcheck < (the first $PROFILE_LINES lines of batch.txt)
    #          perf record -e cpu-clock -- bench-tools/runstat -n $PERF_RUNS -i batch.txt -- zavcheck
    #          perf report --comm zavcheck --percentage relative --sort sym

Every timed run is spawned by \`bench/runstat.cpp\` (posix_spawn, wall time from the spawn
to the return of \`wait4\`, peak resident size from \`wait4\`'s \`ru_maxrss\`), with
\`LC_ALL=C.UTF-8\`. \`ZAV_BEFORE=OLD/zavcheck bench/compare.sh\` adds a build of the
revision before a change, in turn with this one, and compares its answers.
EOF

mkdir -p "$(dirname "$DOC")"
python3 "$ROOT/bench/update_section.py" "$DOC" system "$SECTION"
cat "$SECTION"
