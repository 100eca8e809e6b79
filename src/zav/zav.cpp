#include "zav/zav.h"

#include <algorithm>
#include <array>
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

  // Asks for node N to be brought into the cache, if it is in the table; reads nothing.
  void prefetch(std::uint32_t N) const {
    if (N < limit_) __builtin_prefetch(table_.data() + N);
  }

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

// The window's width: the lists of the first letters hold most of the alphabet, and
// one window reads a list of up to 16 nodes, which is nearly every list a walk meets.
constexpr std::uint32_t WIDE = 16;

// Looks for C in the WIDE nodes from AT, which lie in the table: true when the list's
// answer is among them, its node word in WORD, or 0 when the list ends without C; false
// when the list goes on past them. Bit operations bound the list: the first NODEEND
// ends it, and no NODEEND leaves every node in it.
[[gnu::always_inline]] inline bool find_in_window(const std::uint32_t* at, unsigned char c, std::uint32_t& word) {
  const WindowBits bits = window<WIDE>(at, c);
  const std::uint32_t in_list = bits.ends ^ (bits.ends - 1);  // up to and with the first NODEEND
  if (const std::uint32_t hit = bits.match & in_list; hit != 0) {
    word = at[std::countr_zero(hit)];
    return true;
  }
  word = 0;
  return bits.ends != 0;
}

// The same answer as scan_nodes without a branch on every node: the letters and
// NODEEND flags of a window of nodes are compared at once. Windows go on while they
// fit in the table, then the nodes one by one, whose checked reads also stop a list
// that runs off the table's end.
std::uint32_t scan_windows(const Nodes& nodes, std::uint32_t N, unsigned char c) {
  for (std::uint32_t word = 0; nodes.in_table(N, WIDE); N += WIDE) {
    if (find_in_window(nodes.from(N), c, word)) return word;
  }
  return scan_nodes(nodes, N, c);
}

// A walk under way: the node word of the letter before NEXT, found in the table.
struct Walk {
  const char* next;
  std::uint32_t word;
  Query* query;
};

// The walks of up to WALKS_SIDE_BY_SIDE queries, one letter of each in turn, until
// every one has its answer.
[[gnu::always_inline]] inline void walk_lanes(const Nodes& nodes, std::span<Query> queries) {
  std::array<Walk, WALKS_SIDE_BY_SIDE> walks;
  std::size_t under_way = 0;
  for (Query& query : queries) {
    query.valid = false;
    // The first letter's node is found by position, before any read of the table.
    const auto first = static_cast<unsigned char>(query.W[0]);
    if (first < 0x61 || first > 0x7A) continue;
    walks[under_way++] = {query.W + 1, nodes[first - 0x61u], &query};
  }
  while (under_way > 0) {
    std::size_t kept = 0;
    for (std::size_t k = 0; k < under_way; ++k) {
      Walk walk = walks[k];
      const auto c = static_cast<unsigned char>(*walk.next);
      if (c == 0) {  // the word is read: it ends at this node, or it is not listed
        walk.query->valid = has_wordend(walk.word);
        continue;
      }
      const std::uint32_t N = child_of(walk.word);
      if (N == 0) continue;  // the beginning read so far is followed by no letter
      walk.word = scan_windows(nodes, N, c);
      if (walk.word == 0) continue;
      nodes.prefetch(child_of(walk.word));  // the list the next letter is looked up in
      ++walk.next;
      walks[kept++] = walk;
    }
    under_way = kept;
  }
}

}  // namespace

void walk_each(std::span<const std::uint32_t> table, std::span<Query> queries) {
  const Nodes nodes(table);
  for (std::size_t from = 0; from < queries.size(); from += WALKS_SIDE_BY_SIDE) {
    walk_lanes(nodes, queries.subspan(from, std::min(WALKS_SIDE_BY_SIDE, queries.size() - from)));
  }
}

bool walk(std::span<const std::uint32_t> table, const char* W) {
  Query query{W};
  walk_each(table, std::span(&query, 1));
  return query.valid;
}

bool walk_reference(std::span<const std::uint32_t> table, const char* W) {
  const Nodes nodes(table);
  const auto first = static_cast<unsigned char>(W[0]);
  if (first < 0x61 || first > 0x7A) return false;
  std::uint32_t word = nodes[first - 0x61u];
  const std::size_t L = std::strlen(W);
  for (std::size_t I = 1; I < L; ++I) {
    const std::uint32_t N = child_of(word);
    if (N == 0) return false;
    if ((word = scan_nodes(nodes, N, static_cast<unsigned char>(W[I]))) == 0) return false;
  }
  return has_wordend(word);
}

bool VALID(const char* W) { return walk(std::span(DAWG, DAWG_SIZE), W); }

void VALID_EACH(std::span<Query> queries) { walk_each(std::span(DAWG, DAWG_SIZE), queries); }

}  // namespace zav
