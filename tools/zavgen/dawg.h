// Building the word graph table from a word list, checking a table, and walking it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zav/zav.h"

namespace zavgen {

inline constexpr char FIRST_LETTER = 'a';
inline constexpr char LAST_LETTER = 'z';
inline constexpr std::uint32_t ROOT_SIZE = 26;  // nodes 0 to 25, a to z

inline constexpr std::uint32_t node_word(char letter, std::uint32_t flags, std::uint32_t child) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(letter)) << 24 | flags | child;
}

// The table of the words of LIST, a list that count_words accepts. The root list fills
// nodes 0 to 25; every other list is placed from node 26 in the order a depth-first
// walk finishes it, unless a list equal node for node was placed before, which is then
// shared. Fails with a description only when a list would begin past node NODEMASK.
std::variant<std::vector<std::uint32_t>, std::string> build(std::string_view list);

// The first broken rule of TABLE, or nothing. Checks what the lookup relies on and what
// the layout gives: the root list, child indices that point to the first node of a list
// inside the table and lying wholly before the node's own list (so the graph has no
// cycle), NODEEND on the last node, letters a to z ascending within each list, WORDEND
// on every node below the root list that has no children, no list stored twice, every
// list reachable from the root list.
std::optional<std::string> check_table(std::span<const std::uint32_t> table);

// Walks TABLE, which must have passed check_table, depth first in letter order and
// calls VISIT with every word it spells, in ascending order. Returns the number of
// nodes the walk entered: the nodes of the same words as a tree without sharing.
template <typename Visit>
std::uint64_t spell(std::span<const std::uint32_t> table, Visit visit) {
  // PATH holds the node at each depth, WORD their letters.
  std::vector<std::uint32_t> path{0};
  std::string word;
  std::uint64_t entered = 0;
  while (!path.empty()) {
    const std::uint32_t node = table[path.back()];
    const std::uint32_t child = node & zav::NODEMASK;
    word.push_back(static_cast<char>(node >> 24));
    if ((node & zav::WORDEND) == zav::WORDEND) visit(std::string_view(word));
    // A root node that begins no word is no node of the tree.
    if (child != 0 || (node & zav::WORDEND) == zav::WORDEND) ++entered;
    if (child != 0) {
      path.push_back(child);
      continue;
    }
    // Go on with the next node of the deepest list not yet done.
    while (!path.empty() && (table[path.back()] & zav::NODEEND) == zav::NODEEND) {
      path.pop_back();
      word.pop_back();
    }
    if (!path.empty()) {
      ++path.back();
      word.pop_back();
    }
  }
  return entered;
}

// The first difference between the words TABLE spells and the words of LIST, or nothing.
std::optional<std::string> check_spells(std::span<const std::uint32_t> table, std::string_view list);

}  // namespace zavgen
