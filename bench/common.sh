# shellcheck shell=bash
# Shared by the benchmark scripts (sourced, not run): locations, the Debian
# packages they need, the Release build of zavcheck and the small helper
# programs, and a description of the machine.

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${ZAV_BENCH_BUILD:-$ROOT/build-bench}
TOOLS=$BUILD/bench-tools
ZAVCHECK=$BUILD/src/zavcheck/zavcheck
# shellcheck disable=SC2034  # used by the scripts that source this
WORDS=$ROOT/data/words.txt
# shellcheck disable=SC2034
DOC=$ROOT/docs/performance.md
# One locale for every program measured, so that none pays for another's.
export LC_ALL=C.UTF-8

die() {
  echo "$(basename "$0"): $*" >&2
  exit 2
}

# Installs the Debian packages that are missing (as root), or says which they are.
need_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  ((${#missing[@]} == 0)) && return 0
  [[ $(id -u) == 0 ]] || die "needs the Debian packages ${missing[*]} (apt-get install them as root)"
  echo "installing ${missing[*]}" >&2
  apt-get update -qq >&2
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

# Configures the Release build in FOLDER with further cmake options. The build's
# lexicons are the default set unless the options name others: a set that an earlier
# script chose (bench/lexicons.sh) is not kept in the cache for the next one.
configure_release() {
  local folder=$1
  shift
  cmake -S "$ROOT" -B "$folder" -DCMAKE_BUILD_TYPE=Release -UZAV_LEXICONS "$@" >&2 || die "cannot configure $folder"
}

# zavcheck as released; tests and the Google Benchmark programs are not needed here.
# Arguments: further options for cmake, such as -DZAV_LEXICONS=...
build_zavcheck() {
  configure_release "$BUILD" -DZAV_TESTS=OFF -DZAV_BENCH=OFF "$@"
  cmake --build "$BUILD" -j1 --target zavcheck >&2 || die "cannot build zavcheck"
  [[ -x $ZAVCHECK ]] || die "no program at $ZAVCHECK"
}

# The harness is static so that the memory it had before exec, which the
# kernel counts into the child's peak, stays far below any program measured.
build_tools() {
  mkdir -p "$TOOLS"
  local warn=(-Wall -Wextra -Wpedantic -Wconversion -Wshadow)
  g++ -std=c++20 -O2 "${warn[@]}" -static "$ROOT/bench/runstat.cpp" -o "$TOOLS/runstat" ||
    die "cannot build runstat"
  # Static as zavcheck is, so that the replay's start costs what zavcheck's does.
  g++ -std=c++20 -O2 "${warn[@]}" -static "$ROOT/bench/write_replay.cpp" -o "$TOOLS/write_replay" ||
    die "cannot build write_replay"
  # The empty program linked statically, as zavcheck is; dynamically, as most
  # programs are; and dynamically with the C++ run-time libraries, as aspell and
  # hunspell are: the start-up floors.
  cc -O2 "${warn[@]}" -static "$ROOT/bench/empty.c" -o "$TOOLS/empty_static" || die "cannot build empty_static"
  cc -O2 "${warn[@]}" "$ROOT/bench/empty.c" -o "$TOOLS/empty" || die "cannot build empty"
  g++ -O2 -x c++ "$ROOT/bench/empty.c" -o "$TOOLS/empty_cxx" -Wl,--no-as-needed -lstdc++ -lm ||
    die "cannot build empty_cxx"
}

# runs bench/runstat; its figures land in R_runs, R_median_us, R_min_us,
# R_user_us, R_sys_us, R_max_rss_kb and R_exit, in the order it prints them.
runstat() {
  local line pairs
  line=$("$TOOLS/runstat" "$@") || die "runstat $* failed"
  read -ra pairs <<<"$line"
  # shellcheck disable=SC2034  # read by the callers
  read -r R_runs R_median_us R_min_us R_user_us R_sys_us R_max_rss_kb R_exit <<<"${pairs[*]#*=}"
}

machine() {
  local cpu
  cpu=$(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //')
  echo "$(nproc) cores, ${cpu:-unknown CPU}, Linux $(uname -r), $(awk '/^MemTotal/ {printf "%.0f MiB", $2/1024}' /proc/meminfo)"
}

# The revision measured, and the one that last changed what the program is built
# from when that is an earlier one (the commits between changed only benchmarks,
# tests or documents).
revision() {
  local rev program=(src tools data cmake CMakeLists.txt) built
  rev=$(git -C "$ROOT" rev-parse --short HEAD 2>/dev/null || echo unknown)
  built=$(git -C "$ROOT" log -1 --format=%h HEAD -- "${program[@]}" 2>/dev/null || echo "$rev")
  [[ $built == "$rev" ]] || rev="$rev (the program as at $built)"
  if [[ -n $(git -C "$ROOT" status --porcelain -- "${program[@]}" 2>/dev/null) ]]; then
    rev="$rev with uncommitted changes in the sources"
  fi
  echo "$rev"
}

# The median of the numbers given.
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# A whole number with commas between groups of three digits.
grouped() { printf '%s' "$1" | sed ':a;s/\B[0-9]\{3\}\>/,&/;ta'; }

# awk arithmetic with a printf format: calc FORMAT EXPRESSION
calc() { awk "BEGIN { printf \"$1\", $2 }"; }
