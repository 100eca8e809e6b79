// The checked reads of a table that every walk is made of, and the plain scan of a
// sibling list, node by node.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <string>

#include "common/fatal.h"
#include "zav/table.h"

namespace zav {

// Only a broken table or index gets here; the report names the word the walk wanted
// in it. Ends the run (exit 217).
enum class Part { TABLE, INDEX };
[[noreturn, gnu::cold, gnu::noinline]] inline void fatal_outside(Part part, std::size_t at, std::size_t size) {
  const bool table = part == Part::TABLE;
  common::fatal(std::string("word graph: ") + (table ? "node " : "word ") + std::to_string(at) + " is outside the " +
                (table ? "table of " : "index of ") + std::to_string(size) + (table ? " nodes" : " words"));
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
    if (N >= limit_) fatal_outside(Part::TABLE, N, table_.size());
    return table_[N];
  }

  // Whether nodes N to N + COUNT - 1 all lie inside the table (and so N + COUNT cannot wrap).
  bool in_table(std::uint32_t N, std::uint32_t count) const { return count <= limit_ && N <= limit_ - count; }

  // The nodes from N, which in_table() or a read of node N has vouched for.
  const std::uint32_t* from(std::uint32_t N) const { return table_.data() + N; }

  // Asks for node N to be brought into the cache; reads nothing. A prefetch cannot
  // fault, wherever it points: the address is made as a number, so that no pointer
  // outside the table is formed, and N needs no test. Inlined always: GCC takes a
  // function that only prefetches for one without effect and drops calls to it.
  [[gnu::always_inline]] void prefetch(std::uint32_t N) const {
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(table_.data()) +
                                                     std::uintptr_t{N} * sizeof(std::uint32_t)));
  }

 private:
  std::span<const std::uint32_t> table_;
  std::uint32_t limit_;
};

// A scan of the sibling list from node N, a child index (never 0), for the letter C
// yields the index of the node found, or 0 when the list has no node of that letter.

// Node by node. The letter is compared before NODEEND is tested, so the last node of a
// list matches.
inline std::uint32_t scan_nodes(const Nodes& nodes, std::uint32_t N, unsigned char c) {
  for (;; ++N) {
    const std::uint32_t word = nodes[N];
    if (letter_of(word) == c) return N;
    if (has_nodeend(word)) return 0;
  }
}

// The walk of one zero-terminated word W with the scan SCAN: the first letter's node
// by position, then each later letter looked up in the child list of the node before.
template <std::uint32_t (*SCAN)(const Nodes&, std::uint32_t, unsigned char)>
bool walk_word(const Nodes& nodes, const char* W) {
  const auto first = static_cast<unsigned char>(W[0]);
  if (first < 0x61 || first > 0x7A) return false;
  std::uint32_t N = first - 0x61u;
  for (const char* at = W + 1; *at != '\0'; ++at) {
    const std::uint32_t child = child_of(nodes[N]);
    if (child == 0) return false;
    if ((N = SCAN(nodes, child, static_cast<unsigned char>(*at))) == 0) return false;
  }
  return has_wordend(nodes[N]);
}

}  // namespace zav
