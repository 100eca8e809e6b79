// Building the word graph table from a word list, checking a table, and walking it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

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

// The first difference between the words TABLE spells and the words of LIST, or nothing.
// TABLE must have passed check_table.
std::optional<std::string> check_spells(std::span<const std::uint32_t> table, std::string_view list);

}  // namespace zavgen
