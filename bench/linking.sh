#!/usr/bin/env bash
# zavcheck's start-up linked statically (as released) and dynamically (as most
# Debian programs are), side by side in one run: one line from exec to exit, the
# programs taken in turn, START_ROUNDS rounds of START_RUNS runs, the median of
# the rounds' medians, each against an empty program linked as it is. The figures
# and the command replace the linking section of docs/performance.md.
#
#   bench/linking.sh
#
# Environment: START_ROUNDS (5), START_RUNS (200), ZAV_BENCH_BUILD (build-bench;
# the dynamic build goes beside it, in build-bench-dynamic).
set -euo pipefail
source "$(dirname "$0")/common.sh"

START_ROUNDS=${START_ROUNDS:-5}
START_RUNS=${START_RUNS:-200}
DYNAMIC_BUILD=$BUILD-dynamic

need_packages cmake g++
build_zavcheck
configure_release "$DYNAMIC_BUILD" -DZAV_TESTS=OFF -DZAV_BENCH=OFF -DZAV_STATIC=OFF
cmake --build "$DYNAMIC_BUILD" -j1 --target zavcheck >&2 || die "cannot build the dynamic zavcheck"
build_tools

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
echo cat >"$WORK/one.txt"
declare -A COMMAND=([empty_static]=$TOOLS/empty_static [empty]=$TOOLS/empty [static]=$ZAVCHECK
  [dynamic]=$DYNAMIC_BUILD/src/zavcheck/zavcheck)
KEYS=(empty_static empty static dynamic)
# ldd fails on a program that loads no libraries.
for key in static empty_static; do
  if ldd "${COMMAND[$key]}" >/dev/null 2>&1; then die "${COMMAND[$key]} is not static"; fi
done
declare -A MEDIANS
for ((round = 1; round <= START_ROUNDS; round++)); do
  for key in "${KEYS[@]}"; do
    mkdir -p "$WORK/$key"
    rm -f "$WORK/$key/zavcheck.log"
    runstat -n "$START_RUNS" -i "$WORK/one.txt" -C "$WORK/$key" -- "${COMMAND[$key]}"
    ((R_exit == 0)) || die "$key ended with exit status $R_exit on one line"
    MEDIANS[$key]+="$R_median_us "
  done
  echo "round $round/$START_ROUNDS done" >&2
done
declare -A ST
# shellcheck disable=SC2086
for key in "${KEYS[@]}"; do ST[$key]=$(median ${MEDIANS[$key]}); done
millis() { calc '%.3f ms' "$1 / 1e3"; }

cat >"$WORK/section.md" <<SECTION
## Linking, measured at revision $(revision)

Measured by \`bench/linking.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC'), zavcheck at revision $(revision),
on $(machine); load average $(cut -d' ' -f1-3 /proc/loadavg) at the end.

One line ("cat") on the standard input, output to \`/dev/null\`, from exec to exit:
$START_ROUNDS rounds of $START_RUNS runs of each program in turn, the median of the rounds' medians.
The empty program is \`bench/empty.c\` (\`int main(void) { return 0; }\`), built with \`cc -O2 -static\`
and with \`cc -O2\`; each zavcheck is compared with the empty program linked as it is.

| Program | Start-up | Compared with | Above it |
|---|---:|---|---:|
| empty program, static | $(millis "${ST[empty_static]}") | | |
| empty program, dynamic | $(millis "${ST[empty]}") | the static empty program | $(calc '%+.3f ms' "(${ST[empty]} - ${ST[empty_static]}) / 1e3") |
| zavcheck linked statically (as released) | $(millis "${ST[static]}") | the static empty program | $(calc '%+.3f ms' "(${ST[static]} - ${ST[empty_static]}) / 1e3") |
| zavcheck linked dynamically (\`-DZAV_STATIC=OFF\`) | $(millis "${ST[dynamic]}") | the dynamic empty program | $(calc '%+.3f ms' "(${ST[dynamic]} - ${ST[empty]}) / 1e3") |

Dynamically linked, zavcheck starts $(calc '%.2f' "${ST[dynamic]} / ${ST[static]}") times as slowly as statically linked.
Loading and relocating the C++ run-time libraries is most of the difference, which is why the
program and its Debian package stay static; the package's lintian override
(\`statically-linked-binary\`) gives that reason.

    bench/linking.sh    # START_ROUNDS=$START_ROUNDS START_RUNS=$START_RUNS
SECTION
python3 "$ROOT/bench/update_section.py" "$DOC" linking "$WORK/section.md"
cat "$WORK/section.md"
