#!/usr/bin/env bash
# zavcheck's line mode in each lexicon against `aspell list` with the dictionary of
# the lexicon's language, each on a text made from the lexicon's own list the way
# bench/compare.sh makes its batch text (1,000,000 listed words and 100,000 absent,
# 8 a line, the same seed), and the same words one a line; with the peak resident
# size of every run. One run, the programs taken in turn, medians. A benchmark,
# not a test: it fails only when a program gives a wrong count or cannot be run.
# It prints a table for docs/performance.md and writes no document.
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

echo "| Lexicon | Text | Lines | zavcheck --lexicon | aspell list -d | Against aspell | zavcheck peak resident | aspell peak resident |"
echo "|---|---|---|---|---|---|---|---|"
for lexicon in "${LEXICONS[@]}"; do
  for shape in batch one; do
    lines=${LINES[$lexicon]}
    [[ $shape == one ]] && lines=$((LISTED + ABSENT))
    zav=$(med "$lexicon.zav.$shape")
    aspell=$(med "$lexicon.aspell.$shape")
    echo "| \`$lexicon\` | $([[ $shape == batch ]] && echo "$PER_LINE words a line" || echo "one word a line") |" \
      "$(grouped "$lines") | $(ms "$zav") | $(ms "$aspell") (\`${DICTIONARY[$lexicon]}\`) |" \
      "$(calc '%.2f' "$aspell / $zav") times as fast | $(mib "$(peak "$lexicon.zav.$shape")") |" \
      "$(mib "$(peak "$lexicon.aspell.$shape")") |"
  done
done
echo
echo "$BATCH_REPS runs each, in turn, medians; revision $(revision); $(machine); load average $LOAD_BEFORE before," \
  "$(cut -d' ' -f1-3 /proc/loadavg) after; $(aspell -v 2>/dev/null | sed 's/.*(but really \(.*\))/\1/')."
