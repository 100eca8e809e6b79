// Reading a word list into the word graph table and its index of beginnings, and
// proving them against the list.
//
// The folder (the generator the build runs, not part of the program): the
// pure zavgen_core library, this reading and proving (dawg.*), the table's
// figures (properties.*) and the files it writes (formats.*); main.cpp, the
// program around them, which says "error: ..." and exits non-zero on any fault.
// It uses zav/table.h for the node format, zav/beginnings.h for the reads of the
// index that the program makes, and common for whole writes, grouped numbers and
// the digest of the words (common/sha256.*).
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

// The first difference between the words TABLE spells and the words of LIST, or nothing.
// TABLE must have passed check_table; LIST must be one that build accepts.
std::optional<std::string> check_spells(std::span<const std::uint32_t> table, std::string_view list);

// The index of beginnings of TABLE, laid out as zav/table.h says, for the walk of many
// words (zav::DAWG_BEGINNINGS for the program's table). TABLE must have passed
// check_table.
std::vector<std::uint32_t> beginnings_of(std::span<const std::uint32_t> table);

// The first fault of INDEX, the index of beginnings of TABLE, against LIST, or nothing:
// a size other than the list's beginnings of three letters take, a pair whose set of
// third letters is not the list's or whose entries are not where the ones before it
// end, or an entry, read as the walk reads it, whose node word is not the table's for
// its three letters or whose next letters are not the list's. TABLE must have passed
// check_table and check_spells against LIST.
std::optional<std::string> check_beginnings(std::span<const std::uint32_t> index, std::span<const std::uint32_t> table,
                                            std::string_view list);

}  // namespace zavgen
