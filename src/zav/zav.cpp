#include "zav/zav.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "common/fatal.h"

namespace zav {
namespace {

// Only a broken table gets here; the report names the node the walk wanted.
[[noreturn, gnu::cold, gnu::noinline]] void outside(std::uint32_t N, std::size_t size) {
  common::fatal("word graph: node " + std::to_string(N) + " is outside the table of " +
                std::to_string(size) + " nodes");
}

}  // namespace

bool walk(std::span<const std::uint32_t> table, const char* W) {
  // The nodes a 32-bit index reaches: every read below checks N against this, so a
  // step to N + 1 from a node that was read cannot wrap around.
  const auto limit = static_cast<std::uint32_t>(
      std::min<std::size_t>(table.size(), std::numeric_limits<std::uint32_t>::max()));
  auto node = [&](std::uint32_t N) {
    if (N >= limit) outside(N, table.size());
    return table[N];
  };

  // The first letter's node is found by position, before any read of the table.
  const auto first = static_cast<unsigned char>(W[0]);
  if (first < 0x61 || first > 0x7A) return false;
  std::uint32_t N = first - 0x61u;

  const std::size_t L = std::strlen(W);
  for (std::size_t I = 1; I < L; ++I) {
    N = node(N) & NODEMASK;
    if (N == 0) return false;
    // The letter is compared before NODEEND is tested, so the last node of a list matches.
    const auto c = static_cast<unsigned char>(W[I]);
    for (std::uint32_t word = node(N); (word >> 24) != c; word = node(++N)) {
      if ((word & NODEEND) == NODEEND) return false;
    }
  }
  return (node(N) & WORDEND) == WORDEND;
}

bool VALID(const char* W) { return walk(std::span(DAWG, DAWG_SIZE), W); }

}  // namespace zav
