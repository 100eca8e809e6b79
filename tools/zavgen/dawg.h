// Reading a word list into the word graph table, and checking a table.
//
// The folder (the generator the build runs, not part of the program): the
// pure zavgen_core library, this reading and checking (dawg.*), the table's
// figures (properties.*) and its C++ source (source.*); main.cpp, the program
// around them, which says "error: ..." and exits non-zero on any fault. It
// uses zav/table.h for the node format and common for whole writes, grouped
// numbers and the digest of the words (common/sha256.*).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zav/table.h"

namespace zavgen {

inline constexpr char FIRST_LETTER = 'a';
inline constexpr char LAST_LETTER = 'z';
inline constexpr std::uint32_t ROOT_SIZE = 26;  // nodes 0 to 25, a to z

// A word list's text: one word of the letters a to z a line, in strictly ascending
// bytewise order, which makes a duplicate plain to see and lets the table be built in
// one pass. A last line without a line end still counts.

// Takes the first line off TEXT and returns it without its line end.
std::string_view take_line(std::string_view& text);

// What is wrong with a list, and on which line (counted from 1; 0 for the whole list).
struct ListFault {
  std::size_t line;
  std::string what;
};

// A table and what its list showed on the way.
struct Built {
  std::vector<std::uint32_t> table;
  std::size_t words = 0;
  std::size_t shortest = 0;  // letters of the shortest word
  std::size_t longest = 0;
  // The distinct beginnings of words: the nodes of the words' tree without sharing.
  std::uint64_t beginnings = 0;
};

// Reads LIST and makes its table, or names the list's first fault: a character outside
// a to z, an empty line, a duplicate, a line out of order, no words at all, or more
// nodes than child indices can reach. The root list fills nodes 0 to 25; every other
// list is placed from node 26 in the order a depth-first walk finishes it, unless a
// list equal node for node was placed before, which is then shared.
std::variant<Built, ListFault> build(std::string_view list);

// The first broken rule of TABLE, or nothing. Checks what the lookup relies on and what
// the layout gives: the root list, NODEEND on the last node, no list beginning past
// NODEMASK, child indices that point to the first node of a list inside the table and
// lying wholly before the node's own list (so the graph has no cycle), letters a to z
// ascending within each list, WORDEND on every node below the root list that has no
// children, no list stored twice, every list reachable from the root list.
std::optional<std::string> check_table(std::span<const std::uint32_t> table);

// TABLE's sibling lists packed for the line-mode lookup (zav::DAWG_LISTS), where a
// letter's node is found without a scan. Word 0 is an empty list, the children of a
// node that has none. After it, every list that the root or a child index begins, in
// the order of their first nodes (the root list at zav::ROOT_LIST): the set of its
// letters (bit L for the letter a + L), then for each letter in turn the list's first
// node of that letter, its child index turned into the place of its children's list
// here (0 where it has none), with its letter and WORDEND and without NODEEND. A list
// is read up to its NODEEND or the table's end and a child index outside the table has
// no list, so that any table has its lists; places beyond NODEMASK do not fit a node
// word, so lists longer than NODEMASK + 1 words are the caller's fault to refuse.
std::vector<std::uint32_t> packed_lists(std::span<const std::uint32_t> table);

// The node of every beginning of three letters a to z in the packed lists LISTS, for
// the lookup to start a word at its fourth letter: zav::AFTER_THREE_SIZE entries, laid
// out as zav::DAWG_AFTER_THREE's, 0 where no listed word begins so.
std::vector<std::uint32_t> after_three_letters(std::span<const std::uint32_t> lists);

// The first difference between the words TABLE spells and the words of LIST, or nothing.
// TABLE must have passed check_table; LIST must be one that build accepts.
std::optional<std::string> check_spells(std::span<const std::uint32_t> table, std::string_view list);

}  // namespace zavgen
