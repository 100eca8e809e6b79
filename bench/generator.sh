#!/usr/bin/env bash
# The word graph's build-time figures: the table generator on a word list as a whole
# process, from exec to exit (ROUNDS rounds of RUNS runs: the median of the rounds'
# medians, the range of those medians, the fastest run, the peak resident size), and
# the compile time of the table source it writes, with the build's compiler and
# release flags. A benchmark, not a test: it fails only when a program cannot be run.
# With the default list the figures and the commands replace the generator section
# of docs/performance.md.
#
#   bench/generator.sh [LIST]
#
# Environment: ROUNDS (5), RUNS (20), ZAV_BENCH_BUILD (the build folder, build-bench).
set -euo pipefail
source "$(dirname "$0")/common.sh"

LIST=${1:-$WORDS}
ROUNDS=${ROUNDS:-5}
RUNS=${RUNS:-20}
COMPILES=5

need_packages cmake g++
configure_release "$BUILD" -DZAV_TESTS=OFF
cmake --build "$BUILD" -j1 --target zavgen >&2 || die "cannot build zavgen"
build_tools
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
table=$work/dawg_en.cpp
medians=() least=() user=() system=() peak=0
for ((round = 1; round <= ROUNDS; round++)); do
  runstat -n "$RUNS" -- "$BUILD/tools/zavgen/zavgen" en "$LIST" "$table" list rights title licence
  ((R_exit == 0)) || die "zavgen failed on $LIST"
  medians+=("$R_median_us") least+=("$R_min_us") user+=("$R_user_us") system+=("$R_sys_us")
  ((R_max_rss_kb > peak)) && peak=$R_max_rss_kb
  echo "round $round/$ROUNDS: median $(calc %.1f "$R_median_us / 1000") ms" >&2
done
ms() { calc %.1f "$1 / 1000"; }
generator_median=$(ms "$(median "${medians[@]}")")
generator_range="$(ms "$(printf '%s\n' "${medians[@]}" | sort -g | head -1)") to $(ms "$(printf '%s\n' "${medians[@]}" | sort -g | tail -1)")"
generator_least=$(ms "$(printf '%s\n' "${least[@]}" | sort -g | head -1)")

cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$BUILD/CMakeCache.txt")
flags=$(sed -n 's/^CMAKE_CXX_FLAGS_RELEASE:[A-Z]*=//p' "$BUILD/CMakeCache.txt")
echo >"$work/empty.cpp"
# The table's unit and an empty one, in turn, so that the compiler's own start is seen.
declare -A COMPILE_MEDIAN COMPILE_CPU
for unit in table empty; do
  source_file=$table
  [[ $unit == empty ]] && source_file=$work/empty.cpp
  # shellcheck disable=SC2086  # the flags are words
  runstat -n "$COMPILES" -- "$cxx" -std=c++20 $flags -I"$ROOT/src" -c "$source_file" -o "$work/$unit.o"
  ((R_exit == 0)) || die "the $unit source does not compile"
  COMPILE_MEDIAN[$unit]=$(calc %.0f "$R_median_us / 1000")
  COMPILE_CPU[$unit]=$(calc %.0f "($R_user_us + $R_sys_us) / 1000")
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

section=$work/section.md
cat >"$section" <<EOF
## The table generator, measured at revision $(revision)

Measured by \`bench/generator.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC'), at revision $(revision), on $(machine);
load average $load_before at the start and $load_after at the end.

\`zavgen\` on \`${LIST#"$ROOT"/}\` as a whole process, from exec to exit (it reads the list, builds the
table, proves it against the list, and writes the table's bytes and its source): $ROUNDS rounds of
$RUNS runs. The compile of the table's source ($(grouped "$(wc -c <"$table")") bytes, which takes the
$(grouped "$(wc -c <"${table%.cpp}.bin")") bytes of the table in through the assembler) and of an empty source, with
\`$cxx -std=c++20 $flags\`, $COMPILES runs each.

| What | Median | Also |
|---|---:|---|
| \`zavgen\`, whole process | $generator_median ms | the rounds' medians $generator_range ms; fastest run $generator_least ms; user $(ms "$(median "${user[@]}")") ms, system $(ms "$(median "${system[@]}")") ms; peak resident $(grouped "$peak") KiB |
| compiling the table's source | ${COMPILE_MEDIAN[table]} ms | ${COMPILE_CPU[table]} ms of user and system time |
| compiling an empty source | ${COMPILE_MEDIAN[empty]} ms | ${COMPILE_CPU[empty]} ms of user and system time |

    ROUNDS=$ROUNDS RUNS=$RUNS bench/generator.sh
    bench-tools/runstat -n $RUNS -- zavgen en data/words.txt dawg_en.cpp list rights title licence
    bench-tools/runstat -n $COMPILES -- $cxx -std=c++20 $flags -Isrc -c dawg_en.cpp -o dawg_en.o
EOF
if [[ $LIST == "$WORDS" ]]; then
  python3 "$ROOT/bench/update_section.py" "$DOC" generator "$section"
fi
cat "$section"
