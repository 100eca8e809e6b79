#!/usr/bin/env bash
# Soak: zavcheck's line mode over a long generated text, 10 million words unless
# told otherwise, with blank lines, lines of only digits and punctuation,
# capitals, stray characters and CR LF ends mixed in. Two checks:
#   - nothing is lost: the standard output holds one line for every input
#     line, and the log one record for every input line that holds a word (a
#     byte that is not a word delimiter or an asterisk);
#   - memory is flat: the resident size, sampled from /proc while the run lasts,
#     is no more than SOAK_TOLERANCE_KB (64) higher late in the input than early.
# A run of the full 10 million words (or one given --record) records its figures
# in docs/performance.md between the soak markers.
#
#   bench/soak.sh [--record | --no-record] [WORDS]
#
# Exit status: 0 when both checks pass, 1 when one fails, 2 when it cannot run.
set -euo pipefail
source "$(dirname "$0")/common.sh"

FULL=10000000
COUNT=$FULL
RECORD=
for arg in "$@"; do
  case $arg in
    --record) RECORD=yes ;;
    --no-record) RECORD=no ;;
    *[!0-9]* | "") die "usage: $0 [--record | --no-record] [WORDS]" ;;
    *) COUNT=$arg ;;
  esac
done
((COUNT >= 1000)) || die "a soak needs at least 1000 words"
if [[ -z $RECORD ]]; then
  RECORD=no
  ((COUNT == FULL)) && RECORD=yes
fi
TOLERANCE_KB=${SOAK_TOLERANCE_KB:-64}
INTERVAL_US=${SOAK_INTERVAL_US:-5000}
SEED=20250705
ABSENT=$((COUNT / 11))
LISTED=$((COUNT - ABSENT))

need_packages cmake g++ python3
build_zavcheck
build_tools

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir "$WORK/run"
INPUT=$WORK/soak.txt
GENERATE="python3 bench/make_text.py --list data/words.txt --listed $LISTED --absent $ABSENT --seed $SEED --noise --out soak.txt"
(cd "$ROOT" && python3 bench/make_text.py --list data/words.txt --listed $LISTED --absent $ABSENT \
  --seed $SEED --noise --out "$INPUT" >/dev/null) || die "cannot make the soak text"
INPUT_LINES=$(wc -l <"$INPUT")
# Counted from the text itself, not taken from the generator.
# shellcheck disable=SC2016  # Python, not shell
CHECKED_LINES=$(python3 -c '
import sys
separators = set(range(33)) | set(b"\"\x27(),./:;[\\]`{}*")
with open(sys.argv[1], "rb") as f:
    print(sum(1 for line in f if any(b not in separators for b in line)))
' "$INPUT")
INPUT_BYTES=$(stat -c %s "$INPUT")

echo "soak: $COUNT words, $INPUT_LINES lines, $CHECKED_LINES holding a word" >&2
LOAD_BEFORE=$(cut -d' ' -f1-3 /proc/loadavg)
runstat -i "$INPUT" -o "$WORK/verdicts.txt" -C "$WORK/run" -s "$WORK/samples.txt" -t "$INTERVAL_US" -- "$ZAVCHECK"
LOAD_AFTER=$(cut -d' ' -f1-3 /proc/loadavg)
((R_exit == 0 || R_exit == 1)) || die "zavcheck ended with exit status $R_exit"
RECORDS=$(wc -l <"$WORK/run/zavcheck.log")
VERDICTS=$(wc -l <"$WORK/verdicts.txt")

# Samples: microseconds, input offset, resident kB. The size at the start is the
# median of the samples taken while the second and third tenths of the input
# were read (the table's pages and the buffers are in by then), the size at the
# end the median over the last three tenths: medians, so that the jitter of
# single readings does not count as growth.
window() { # from-byte to-byte -> the resident sizes sampled in between
  awk -v lo="$1" -v hi="$2" '!/^#/ && $2 >= lo && $2 < hi { print $3 }' "$WORK/samples.txt"
}
mapfile -t EARLY < <(window $((INPUT_BYTES / 10)) $((INPUT_BYTES * 3 / 10)))
mapfile -t LATE < <(window $((INPUT_BYTES * 7 / 10)) $((INPUT_BYTES + 1)))
mapfile -t AFTER < <(window $((INPUT_BYTES / 10)) $((INPUT_BYTES + 1)))
((${#EARLY[@]} >= 1 && ${#LATE[@]} >= 1)) ||
  die "${#EARLY[@]} samples early and ${#LATE[@]} late in the input: the run is too short to judge"
START_RSS=$(median "${EARLY[@]}")
END_RSS=$(median "${LATE[@]}")
MAX_RSS=$(printf '%s\n' "${AFTER[@]}" | sort -n | tail -1)
GROWTH=$((END_RSS - START_RSS))

FAILED=0
NOTHING_LOST=yes
if ((RECORDS != CHECKED_LINES || VERDICTS != INPUT_LINES)); then
  NOTHING_LOST=no
  echo "soak: $INPUT_LINES lines, $CHECKED_LINES to check, but $VERDICTS output lines and $RECORDS records in the log" >&2
  FAILED=1
fi
FLAT=yes
if ((GROWTH > TOLERANCE_KB)); then
  FLAT=no
  echo "soak: the resident size grew by $GROWTH kB from early to late in the input" >&2
  FAILED=1
fi

SECONDS_TAKEN=$(calc '%.2f' "$R_median_us / 1e6")
RATE=$(calc '%.0f' "$CHECKED_LINES / ($R_median_us / 1e6)")
SECTION=$WORK/section.md
cat >"$SECTION" <<EOF
## Soak, measured at revision $(revision)

Measured by \`bench/soak.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC'), zavcheck at revision $(revision),
on $(machine); load average $LOAD_BEFORE at the start of the run and $LOAD_AFTER at its end.

zavcheck in line mode over $(grouped "$COUNT") words ($(grouped "$LISTED") listed, $(grouped "$ABSENT") not), 8 a line, with
blank lines, lines of only digits and punctuation, capitals, stray characters and CR LF ends
mixed in (seed $SEED). Its resident size was sampled from \`/proc/<pid>/status\` every
$(calc '%g' "$INTERVAL_US / 1000") ms, with the input offset from \`/proc/<pid>/fdinfo/0\`.

| Figure | Value |
|---|---:|
| Input lines | $(grouped "$INPUT_LINES") |
| Lines holding a word (to be checked) | $(grouped "$CHECKED_LINES") |
| Records in the log | $(grouped "$RECORDS") |
| Lines on the standard output (one an input line) | $(grouped "$VERDICTS") |
| Nothing lost | $NOTHING_LOST |
| Time | $SECONDS_TAKEN s ($(grouped "$RATE") lines a second) |
| Resident size early: median over the 2nd and 3rd tenths of the input | $(grouped "$START_RSS") kB |
| Resident size late: median over the last three tenths | $(grouped "$END_RSS") kB |
| Growth from early to late | $(calc '%+d' "$GROWTH") kB |
| Flat (growth at most $TOLERANCE_KB kB) | $FLAT |
| Largest sample after the first tenth | $(grouped "$MAX_RSS") kB |
| Peak resident size (\`wait4\`) | $(grouped "$R_max_rss_kb") kB |
| Samples early, late, in all | ${#EARLY[@]}, ${#LATE[@]}, $(grouped "$(($(wc -l <"$WORK/samples.txt") - 1))") |

    $GENERATE
    zavcheck < soak.txt > verdicts.txt     # in an empty folder, sampled by bench/runstat -s
EOF

cat "$SECTION"
if [[ $RECORD == yes ]]; then
  mkdir -p "$(dirname "$DOC")"
  python3 "$ROOT/bench/update_section.py" "$DOC" soak "$SECTION"
else
  echo "soak: a run of $COUNT words; docs/performance.md not touched (--record to write it)" >&2
fi
exit $FAILED
