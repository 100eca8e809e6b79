#!/usr/bin/env bash
# zavcheck's line mode in each lexicon against `aspell list` with the dictionary of
# the lexicon's language, each on a text made from the lexicon's own list the way
# bench/compare.sh makes its batch text (1,000,000 listed words and 100,000 absent,
# 8 a line, the same seed), and the same words one a line; with the peak resident
# size of every run. One run, the programs taken in turn, medians. A benchmark,
# not a test: it fails only when a program gives a wrong count or cannot be run.
# The figures and the commands replace the lexicons section of docs/performance.md.
#
#   bench/lexicons.sh [LEXICON...]     (default: en enable nl)
#
# fr and it need a build that has them: ZAV_BENCH_LEXICONS="en;enable;nl;fr;it".
# Environment: BATCH_REPS (5), ZAV_BENCH_BUILD (the build folder, build-bench),
# ZAV_BENCH_LEXICONS (that build's ZAV_LEXICONS; en;enable;nl).
set -euo pipefail
source "$(dirname "$0")/common.sh"

BATCH_REPS=${BATCH_REPS:-5}
SEED=20250704
LISTED=1000000
ABSENT=100000
PER_LINE=8
LEXICONS=("$@")
((${#LEXICONS[@]} > 0)) || LEXICONS=(en enable nl)

# Each lexicon's aspell dictionary and the Debian package that holds it.
declare -A DICTIONARY=([en]=en_US [enable]=en_US [nl]=nl [fr]=fr [it]=it)
declare -A PACKAGE=([en]=aspell-en [enable]=aspell-en [nl]=aspell-nl [fr]=aspell-fr [it]=aspell-it)
packages=(aspell python3 cmake g++)
for lexicon in "${LEXICONS[@]}"; do
  [[ -n ${DICTIONARY[$lexicon]:-} ]] || die "no aspell dictionary known for the lexicon $lexicon"
  packages+=("${PACKAGE[$lexicon]}")
done
need_packages "${packages[@]}"
build_zavcheck "-DZAV_LEXICONS=${ZAV_BENCH_LEXICONS:-en;enable;nl}"
build_tools

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
LOAD_BEFORE=$(cut -d' ' -f1-3 /proc/loadavg)

# The list of each lexicon, as the build has it.
list_of() { "$ZAVCHECK" --lexicon "$1" --word-list; }
declare -A TEXT ONE LINES
for lexicon in "${LEXICONS[@]}"; do
  list_of "$lexicon" >"$WORK/$lexicon.list" || die "the build has no lexicon $lexicon"
  TEXT[$lexicon]=$WORK/$lexicon.txt
  python3 "$ROOT/bench/make_text.py" --list "$WORK/$lexicon.list" --listed $LISTED --absent $ABSENT \
    --per-line $PER_LINE --seed $SEED --out "${TEXT[$lexicon]}" >/dev/null || die "cannot make the text of $lexicon"
  ONE[$lexicon]=$WORK/$lexicon-one.txt
  tr ' ' '\n' <"${TEXT[$lexicon]}" >"${ONE[$lexicon]}"
  LINES[$lexicon]=$(wc -l <"${TEXT[$lexicon]}")
done

# The runs, by key: LEXICON.zav, LEXICON.aspell, and the same with .one for one a line.
declare -A TIMES RSS
for ((rep = 1; rep <= BATCH_REPS; rep++)); do
  for lexicon in "${LEXICONS[@]}"; do
    for shape in batch one; do
      text=${TEXT[$lexicon]}
      [[ $shape == one ]] && text=${ONE[$lexicon]}
      mkdir -p "$WORK/run"
      rm -f "$WORK/run/"*.log
      runstat -i "$text" -o "$WORK/out.zav" -C "$WORK/run" -- "$ZAVCHECK" --lexicon "$lexicon"
      ((R_exit == 1)) || die "zavcheck --lexicon $lexicon ended with exit status $R_exit"
      TIMES[$lexicon.zav.$shape]+="$R_median_us "
      RSS[$lexicon.zav.$shape]+="$R_max_rss_kb "
      runstat -i "$text" -o "$WORK/out.aspell" -- aspell list -d "${DICTIONARY[$lexicon]}"
      ((R_exit == 0)) || die "aspell list -d ${DICTIONARY[$lexicon]} ended with exit status $R_exit"
      TIMES[$lexicon.aspell.$shape]+="$R_median_us "
      RSS[$lexicon.aspell.$shape]+="$R_max_rss_kb "
      echo "round $rep/$BATCH_REPS $lexicon $shape" >&2
    done
    # Every absent word is rejected, and no listed one.
    rejected=$(tr -cd '*' <"$WORK/run/"*.log | wc -c)
    ((rejected == ABSENT)) || die "zavcheck --lexicon $lexicon rejected $rejected words, not $ABSENT"
  done
done

med() { median ${TIMES[$1]}; }
peak() { greatest ${RSS[$1]}; }
greatest() { printf '%s\n' "$@" | sort -g | tail -1; }
mib() { calc '%.2f MiB' "$1 / 1024"; }
ms() { calc '%.1f ms' "$1 / 1e3"; }

table=$WORK/table.md
{
  echo "| Lexicon | Text | Letters a word | zavcheck --lexicon | a letter | aspell list -d | a letter | Against aspell | zavcheck peak resident | aspell peak resident |"
  echo "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|"
  for lexicon in "${LEXICONS[@]}"; do
    letters=$(tr -d ' \n' <"${TEXT[$lexicon]}" | wc -c)
    for shape in batch one; do
      zav=$(med "$lexicon.zav.$shape")
      aspell=$(med "$lexicon.aspell.$shape")
      echo "| \`$lexicon\` | $([[ $shape == batch ]] && echo "$PER_LINE words a line" || echo "one word a line") |" \
        "$(calc '%.2f' "$letters / ($LISTED + $ABSENT)") | $(ms "$zav") | $(calc '%.1f ns' "$zav * 1e3 / $letters") |" \
        "$(ms "$aspell") (\`${DICTIONARY[$lexicon]}\`) | $(calc '%.1f ns' "$aspell * 1e3 / $letters") |" \
        "$(calc '%.2f' "$aspell / $zav") | $(mib "$(peak "$lexicon.zav.$shape")") |" \
        "$(mib "$(peak "$lexicon.aspell.$shape")") |"
    done
  done
} >"$table"

# Each lexicon's table and index of beginnings, as the program holds them: the
# default lexicon's under the names DAWG and DAWG_BEGINNINGS, another's with its name.
default_lexicon=$("$ZAVCHECK" --lexicons | awk '$1 == "*" { print $2 }')
sizes=$WORK/sizes.md
{
  echo "| Lexicon | Table | Index of beginnings |"
  echo "|---|---:|---:|"
  for lexicon in "${LEXICONS[@]}"; do
    symbol=DAWG
    [[ $lexicon == "$default_lexicon" ]] || symbol=DAWG_${lexicon^^}
    table_size=$(nm -S "$ZAVCHECK" | awk -v s="$symbol" '$4 == s { print $2 }')
    index_size=$(nm -S "$ZAVCHECK" | awk -v s="${symbol}_BEGINNINGS" '$4 == s { print $2 }')
    [[ -n $table_size && -n $index_size ]] || die "no table $symbol in $ZAVCHECK"
    echo "| \`$lexicon\` | $(grouped $((16#$table_size))) bytes | $(grouped $((16#$index_size))) bytes |"
  done
} >"$sizes"

section=$WORK/section.md
cat >"$section" <<SECTION
## Lexicons, measured at revision $(revision)

Measured by \`bench/lexicons.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC'), at revision $(revision), on $(machine);
load average $LOAD_BEFORE at the start and $(cut -d' ' -f1-3 /proc/loadavg) at the end; a build of the lexicons
$(echo "${ZAV_BENCH_LEXICONS:-en;enable;nl}" | sed 's/;/, /g'); $(aspell -v 2>/dev/null | sed 's/.*(but really \(.*\))/\1/').

Each lexicon against \`aspell list\` with the dictionary of its language, each on a text made from
the lexicon's own list as \`bench/compare.sh\` makes its batch text ($(grouped $LISTED) listed words and
$(grouped $ABSENT) random strings it does not hold, $PER_LINE a line, seed $SEED), and the same words one a line;
zavcheck runs in line mode with \`--lexicon\` in an empty folder. Medians of $BATCH_REPS runs each, in
turn; "a letter" is the time divided by the letters of the text, and "against aspell" aspell's
time divided by zavcheck's. zavcheck's time follows the letters it walks and the bytes it reads
and writes, about the same a letter in every lexicon, so a lexicon of longer words costs more a
word; aspell's time a letter depends on its dictionary, and with it the ratio.

$(cat "$table")

$(cat "$sizes")

    ZAV_BENCH_LEXICONS="${ZAV_BENCH_LEXICONS:-en;enable;nl}" BATCH_REPS=$BATCH_REPS bench/lexicons.sh ${LEXICONS[*]}
SECTION
python3 "$ROOT/bench/update_section.py" "$DOC" lexicons "$section"
cat "$section"
