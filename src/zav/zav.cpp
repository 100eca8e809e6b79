#include "zav/zav.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <string>

#include "common/fatal.h"
#include "zav/window.h"

namespace zav {
namespace {

// Only a broken table gets here; the report names the node the walk wanted.
[[noreturn, gnu::cold, gnu::noinline]] void fatal_outside_table(std::uint32_t N, std::size_t size) {
  common::fatal("word graph: node " + std::to_string(N) + " is outside the table of " +
                std::to_string(size) + " nodes");
}

// The table and its bounds.
class Nodes {
 public:
  explicit Nodes(std::span<const std::uint32_t> table)
      : table_(table),
        limit_(static_cast<std::uint32_t>(
            std::min<std::size_t>(table.size(), std::numeric_limits<std::uint32_t>::max()))) {}

  // The nodes a 32-bit index reaches: every read checks N against this, so a step to
  // N + 1 from a node that was read cannot wrap around.
  std::uint32_t operator[](std::uint32_t N) const {
    if (N >= limit_) fatal_outside_table(N, table_.size());
    return table_[N];
  }

  // Whether nodes N to N + COUNT - 1 all lie inside the table (and so N + COUNT cannot wrap).
  bool in_table(std::uint32_t N, std::uint32_t count) const { return count <= limit_ && N <= limit_ - count; }

  // The nodes from N, which in_table() has vouched for.
  const std::uint32_t* from(std::uint32_t N) const { return table_.data() + N; }

 private:
  std::span<const std::uint32_t> table_;
  std::uint32_t limit_;
};

// A scan of the sibling list from node N for the letter C yields the node word found,
// or 0 when the list has no node of that letter. A found word is never 0: its letter
// is C, and the walk never looks for the terminator.

// The reference: node by node. The letter is compared before NODEEND is tested, so
// the last node of a list matches.
std::uint32_t scan_nodes(const Nodes& nodes, std::uint32_t N, unsigned char c) {
  for (std::uint32_t word = nodes[N];; word = nodes[++N]) {
    if (letter_of(word) == c) return word;
    if (has_nodeend(word)) return 0;
  }
}

// Window widths. The lists that the second to fourth letters are looked up in belong
// to the shortest beginnings and hold most letters; deeper lists hold 1 or 2 nodes
// as a rule, and a narrow window reads less.
constexpr std::uint32_t WIDE = 16;
constexpr std::uint32_t NARROW = 4;
constexpr std::size_t WIDE_LETTERS = 3;  // letters after the first read with WIDE windows

// Looks for C in the WIDTH nodes from AT, which lie in the table: true when the list's
// answer is among them, its node word in WORD, or 0 when the list ends without C; false
// when the list goes on past them. Bit operations bound the list: the first NODEEND
// ends it, and no NODEEND leaves every node in it.
template <std::uint32_t WIDTH>
[[gnu::always_inline]] inline bool find_in_window(const std::uint32_t* at, unsigned char c, std::uint32_t& word) {
  const WindowBits bits = window<WIDTH>(at, c);
  const std::uint32_t in_list = bits.ends ^ (bits.ends - 1);  // up to and with the first NODEEND
  if (const std::uint32_t hit = bits.match & in_list; hit != 0) {
    word = at[std::countr_zero(hit)];
    return true;
  }
  word = 0;
  return bits.ends != 0;
}

// A list that goes on from N: wide windows while they fit in the table, then node by
// node, whose checked reads also stop a list that runs off the table's end.
[[gnu::noinline]] std::uint32_t scan_rest_of_list(const Nodes& nodes, std::uint32_t N, unsigned char c) {
  for (std::uint32_t word = 0; nodes.in_table(N, WIDE); N += WIDE) {
    if (find_in_window<WIDE>(nodes.from(N), c, word)) return word;
  }
  return scan_nodes(nodes, N, c);
}

// The same answer as scan_nodes without a branch on every node: the letters and
// NODEEND flags of a window of FIRST nodes are compared at once, and one branch leaves
// for a list that goes on past the window.
template <std::uint32_t FIRST>
[[gnu::always_inline]] inline std::uint32_t scan_windows(const Nodes& nodes, std::uint32_t N, unsigned char c) {
  if (nodes.in_table(N, FIRST)) {
    std::uint32_t word = 0;
    if (find_in_window<FIRST>(nodes.from(N), c, word)) return word;
    N += FIRST;
  }
  return scan_rest_of_list(nodes, N, c);
}

using Scan = std::uint32_t (*)(const Nodes&, std::uint32_t, unsigned char);

// The walk, with SHALLOW scanning the lists of the letters after the first up to
// WIDE_LETTERS, DEEP the others.
template <Scan shallow, Scan deep>
bool walk_with(std::span<const std::uint32_t> table, const char* W) {
  const Nodes nodes(table);
  // The first letter's node is found by position, before any read of the table.
  const auto first = static_cast<unsigned char>(W[0]);
  if (first < 0x61 || first > 0x7A) return false;
  std::uint32_t word = nodes[first - 0x61u];

  const std::size_t L = std::strlen(W);
  // The word of the node for the letter at I, or 0 when there is none.
  auto step = [&](Scan scan, std::size_t I) -> std::uint32_t {
    const std::uint32_t N = child_of(word);
    if (N == 0) return 0;  // the beginning read so far is followed by no letter
    return scan(nodes, N, static_cast<unsigned char>(W[I]));
  };
  std::size_t I = 1;
  for (; I < L && I <= WIDE_LETTERS; ++I) {
    if ((word = step(shallow, I)) == 0) return false;
  }
  for (; I < L; ++I) {
    if ((word = step(deep, I)) == 0) return false;
  }
  return has_wordend(word);
}

}  // namespace

bool walk(std::span<const std::uint32_t> table, const char* W) {
  return walk_with<scan_windows<WIDE>, scan_windows<NARROW>>(table, W);
}

bool walk_reference(std::span<const std::uint32_t> table, const char* W) {
  return walk_with<scan_nodes, scan_nodes>(table, W);
}

bool VALID(const char* W) { return walk(std::span(DAWG, DAWG_SIZE), W); }

}  // namespace zav
