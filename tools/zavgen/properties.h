// The figures that describe a word graph table, as the generator prints them.
#pragma once

#include <cstdint>
#include <string>

#include "zavgen/dawg.h"

namespace zavgen {

// A sibling list: where it begins, its letters, and how many nodes have it as child list.
struct ListInfo {
  std::uint32_t start = 0;
  std::string letters;
  std::uint32_t first = 0;    // its first node word
  std::uint32_t parents = 0;
  std::string root_parents;   // letters of the root nodes among them
};

struct Properties {
  std::uint32_t nodes = 0;
  std::uint32_t lists = 0;  // the root list included
  std::size_t shortest_word = 0;
  std::size_t longest_word = 0;
  std::uint32_t one_letter_words = 0;
  std::uint32_t word_ends = 0;
  std::uint32_t word_ends_with_children = 0;
  std::uint32_t childless = 0;
  std::uint32_t childless_word_ends = 0;
  std::uint32_t with_child = 0;
  std::uint32_t shared_lists = 0;  // lists that are the child list of more than one node
  std::uint32_t shared_list_nodes = 0;
  ListInfo most_shared;            // the lowest if tied; parents 0 when no list is shared
  std::uint32_t shortest_list = 0;
  std::uint32_t longest_list = 0;
  std::uint32_t lists_of_one = 0;
  std::uint32_t lists_of_two = 0;
  std::uint32_t lists_of_three = 0;
  std::uint32_t full_lists = 0;  // lists of all 26 letters, the root list included
  ListInfo largest_child;        // start 0 when no node has children
  ListInfo smallest_root_child;  // start 0 when no root node has children
  std::uint64_t tree_nodes = 0;  // one node for every distinct beginning of a word
};

// BUILT's table must have passed check_table and check_spells; the word lengths and
// the tree's nodes are its list's.
Properties properties_of(const Built& built);

// The figures in Markdown: the header "| Property | Value |", then one row of two cells each.
std::string format_properties(const Properties& figures);

}  // namespace zavgen
