#!/usr/bin/env bash
# The word graph's lookups against the usual containers, a trie and Hunspell: runs
# the Google Benchmark program zav_bench, every structure in turn in random order
# (REPS repetitions each), and prints per structure the median and least time of a
# lookup, the ratios of the medians to absl::flat_hash_set and to VALID, and the
# number of the 200,000 queries accepted, as a Markdown table, with the target for
# the walk the program uses. The figures and the commands replace the lookup
# section of docs/performance.md. A benchmark, not a test: it fails only when a
# program cannot be built or run.
#
#   bench/lookup.sh
#
# Environment: REPS (10), ZAV_BENCH_BUILD (the build folder, build-bench).
set -euo pipefail
source "$(dirname "$0")/common.sh"

REPS=${REPS:-10}

need_packages cmake g++ pkg-config libbenchmark-dev libabsl-dev libhunspell-dev hunspell-en-us libmarisa-dev
configure_release "$BUILD" -DZAV_TESTS=OFF -DZAV_BENCH=ON
cmake --build "$BUILD" -j1 --target zav_bench >&2 || die "cannot build zav_bench"
out=$(mktemp)
table=$(mktemp)
section=$(mktemp)
trap 'rm -f "$out" "$table" "$section"' EXIT

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
"$BUILD/bench/zav_bench" --benchmark_repetitions="$REPS" --benchmark_enable_random_interleaving=true \
  --benchmark_min_time=0.1 --benchmark_out="$out" --benchmark_out_format=json >&2 || die "zav_bench failed"
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

python3 - "$out" >"$table" <<'EOF'
import collections, json, statistics, sys

NAMES = {
    "BM_VALID": "`zav::VALID` (windows)",
    "BM_VALID_RUN": "`zav::VALID_RUN`, all the queries as one run",
    "BM_WalkReference": "`zav::walk_reference` (node by node)",
    "BM_UnorderedSet": "`std::unordered_set<std::string_view>`",
    "BM_FlatHashSet": "`absl::flat_hash_set<std::string_view>`",
    "BM_SortedVector": "sorted `std::vector<std::string_view>`, `std::binary_search`",
    "BM_MarisaTrie": "`marisa::Trie::lookup`",
    "BM_HunspellSpell": "`Hunspell::spell` (en_US)",
}
runs = json.load(open(sys.argv[1]))["benchmarks"]
times, accepted = collections.defaultdict(list), {}
for run in runs:
    if run.get("run_type") != "iteration":
        continue
    if run.get("error_occurred"):
        sys.exit(f"{run['run_name']}: {run.get('error_message')}")
    times[run["run_name"]].append(run["lookup"] * 1e9)
    accepted[run["run_name"]] = int(run["accepted"])
median = {name: statistics.median(ns) for name, ns in times.items()}


def ns(value):
    return f"{value:,.1f} ns" if value < 1000 else f"{value / 1000:,.2f} µs"


print("| Structure | Median | Least | Against absl | Against `VALID` | Queries accepted |")
print("|---|---:|---:|---:|---:|---:|")
for name, label in NAMES.items():
    if name in times:
        print(f"| {label} | {ns(median[name])} | {ns(min(times[name]))} | "
              f"{median[name] / median['BM_FlatHashSet']:.2f} | {median[name] / median['BM_VALID']:.2f} | "
              f"{accepted[name]:,} |")
print()
walk, absl = "BM_VALID_RUN", "BM_FlatHashSet"  # the walk the program checks with
ratio = median[walk] / median[absl]
print("| Target | Wanted | Measured | Met |")
print("|---|---|---|---|")
print(f"| {NAMES[walk]} against {NAMES[absl]} | at most 0.6 of its time | {ratio:.2f} | {'yes' if ratio <= 0.6 else 'no'} |")
print()
print(f"{len(times['BM_VALID'])} repetitions of each, every structure in turn in random order.")
EOF

cat >"$section" <<SECTION
## Lookups, measured at revision $(revision)

Measured by \`bench/lookup.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC'), at revision $(revision), on $(machine);
load average $load_before at the start and $load_after at the end.

\`bench/zav_bench.cpp\` (Google Benchmark) looks up one fixed mix of 200,000 queries, shuffled
with a fixed seed: half words of \`data/words.txt\`, a quarter random strings of a to z with the
list's length distribution, a quarter listed words with one letter changed, added or taken out
that are not listed. Every structure but Hunspell holds the same words, and every pass over the
mix checks the number accepted; Hunspell uses its own \`en_US\` lexicon with affixes, so it
accepts fewer. Times are per lookup; "against absl" is the median divided by
\`absl::flat_hash_set\`'s.

$(cat "$table")

    REPS=$REPS bench/lookup.sh
    build-bench/bench/zav_bench --benchmark_repetitions=$REPS --benchmark_enable_random_interleaving=true --benchmark_min_time=0.1
SECTION
python3 "$ROOT/bench/update_section.py" "$DOC" lookup "$section"
cat "$section"
