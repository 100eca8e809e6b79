#include "zav/zav.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <string>

#include "common/fatal.h"

#if defined(__SSE2__) && !defined(ZAV_EXP_PORTABLE)
#include <emmintrin.h>
#endif

namespace zav {
namespace {

// Only a broken table gets here; the report names the node the walk wanted.
[[noreturn, gnu::cold, gnu::noinline]] void outside(std::uint32_t N, std::size_t size) {
  common::fatal("word graph: node " + std::to_string(N) + " is outside the table of " +
                std::to_string(size) + " nodes");
}

#ifndef ZAV_EXP_WIDTH
#define ZAV_EXP_WIDTH 8
#endif
constexpr std::uint32_t WIDTH = ZAV_EXP_WIDTH;

// The table and its bounds.
class Nodes {
 public:
  explicit Nodes(std::span<const std::uint32_t> table)
      : table_(table.data()),
        size_(table.size()),
        limit_(static_cast<std::uint32_t>(std::min<std::size_t>(size_, std::numeric_limits<std::uint32_t>::max()))),
        windows_(limit_ >= WIDTH ? limit_ - WIDTH + 1 : 0) {}

  // The nodes a 32-bit index reaches: every read checks N against this, so a step to
  // N + 1 from a node that was read cannot wrap around.
  std::uint32_t operator[](std::uint32_t N) const {
    if (N >= limit_) outside(N, size_);
    return table_[N];
  }

  // Whether nodes N to N + WIDTH - 1 all lie inside the table.
  bool window_inside(std::uint32_t N) const { return N < windows_; }
  const std::uint32_t* at(std::uint32_t N) const { return table_ + N; }

 private:
  const std::uint32_t* table_;
  std::size_t size_;
  std::uint32_t limit_;
  std::uint32_t windows_;
};

// The sibling list from N, node by node: the node whose letter is C, or 0 when the
// list's NODEEND node comes first. The letter is compared before NODEEND is tested,
// so the last node of a list matches.
std::uint32_t scan_nodes(const Nodes& nodes, std::uint32_t N, unsigned char c) {
  for (std::uint32_t word = nodes[N]; (word >> 24) != c; word = nodes[++N]) {
    if ((word & NODEEND) == NODEEND) return 0;
  }
  return N;
}

// WIDTH nodes at once: bit k of MATCH is set when node k's letter is C, bit k of ENDS
// when node k carries NODEEND.
struct Window {
  std::uint32_t match;
  std::uint32_t ends;
};

#if defined(__SSE2__) && !defined(ZAV_EXP_PORTABLE)
#if ZAV_EXP_WIDTH == 8
Window window(const std::uint32_t* nodes, unsigned char c) {
  const __m128i letters = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i letter = _mm_set1_epi32(static_cast<int>(std::uint32_t{c} << 24));
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(nodes));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(nodes + 4));
  const __m128i match = _mm_packs_epi32(_mm_cmpeq_epi32(_mm_and_si128(a, letters), letter),
                                        _mm_cmpeq_epi32(_mm_and_si128(b, letters), letter));
  // NODEEND shifted into the sign bit, which the saturating packs keep.
  const __m128i ends = _mm_packs_epi32(_mm_slli_epi32(a, 9), _mm_slli_epi32(b, 9));
  const auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(match, ends)));
  return {bits & 0xFF, bits >> 8};
}
#elif ZAV_EXP_WIDTH == 4
Window window(const std::uint32_t* nodes, unsigned char c) {
  const __m128i letters = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i letter = _mm_set1_epi32(static_cast<int>(std::uint32_t{c} << 24));
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(nodes));
  const __m128i match = _mm_cmpeq_epi32(_mm_and_si128(a, letters), letter);
  const __m128i ends = _mm_slli_epi32(a, 9);
  return {static_cast<std::uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(match))),
          static_cast<std::uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(ends)))};
}
#elif ZAV_EXP_WIDTH == 16
Window window(const std::uint32_t* nodes, unsigned char c) {
  const __m128i letters = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i letter = _mm_set1_epi32(static_cast<int>(std::uint32_t{c} << 24));
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(nodes));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(nodes + 4));
  const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(nodes + 8));
  const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(nodes + 12));
  auto eq = [&](__m128i v) { return _mm_cmpeq_epi32(_mm_and_si128(v, letters), letter); };
  const __m128i match = _mm_packs_epi16(_mm_packs_epi32(eq(a), eq(b)), _mm_packs_epi32(eq(d), eq(e)));
  const __m128i ends = _mm_packs_epi16(_mm_packs_epi32(_mm_slli_epi32(a, 9), _mm_slli_epi32(b, 9)),
                                       _mm_packs_epi32(_mm_slli_epi32(d, 9), _mm_slli_epi32(e, 9)));
  return {static_cast<std::uint32_t>(_mm_movemask_epi8(match)), static_cast<std::uint32_t>(_mm_movemask_epi8(ends))};
}
#endif
#else
Window window(const std::uint32_t* nodes, unsigned char c) {
  Window w{0, 0};
  for (std::uint32_t k = 0; k < WIDTH; ++k) {
    w.match |= static_cast<std::uint32_t>((nodes[k] >> 24) == c) << k;
    w.ends |= ((nodes[k] & NODEEND) >> 22) << k;
  }
  return w;
}
#endif

// The same answer as scan_nodes, WIDTH nodes at a time: no branch on each node.
std::uint32_t scan_windows(const Nodes& nodes, std::uint32_t N, unsigned char c) {
  for (; nodes.window_inside(N); N += WIDTH) {
    const Window w = window(nodes.at(N), c);
    // The list ends at the first NODEEND: keep the nodes up to it (all when there is none).
    const std::uint32_t hit = w.match & (w.ends ^ (w.ends - 1));
    if (hit != 0) return N + static_cast<std::uint32_t>(std::countr_zero(hit));
    if (w.ends != 0) return 0;
  }
  return scan_nodes(nodes, N, c);  // near the table's end
}

template <std::uint32_t (*scan)(const Nodes&, std::uint32_t, unsigned char)>
bool walk_with(std::span<const std::uint32_t> table, const char* W) {
  const Nodes nodes(table);
  // The first letter's node is found by position, before any read of the table.
  const auto first = static_cast<unsigned char>(W[0]);
  if (first < 0x61 || first > 0x7A) return false;
  std::uint32_t N = first - 0x61u;

  const std::size_t L = std::strlen(W);
  for (std::size_t I = 1; I < L; ++I) {
    N = nodes[N] & NODEMASK;
    if (N == 0) return false;  // the beginning read so far is followed by no letter
    N = scan(nodes, N, static_cast<unsigned char>(W[I]));
    if (N == 0) return false;
  }
  return (nodes[N] & WORDEND) == WORDEND;
}

}  // namespace

bool walk(std::span<const std::uint32_t> table, const char* W) { return walk_with<scan_windows>(table, W); }

bool walk_reference(std::span<const std::uint32_t> table, const char* W) { return walk_with<scan_nodes>(table, W); }

bool VALID(const char* W) { return walk(std::span(DAWG, DAWG_SIZE), W); }

}  // namespace zav
