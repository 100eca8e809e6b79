/*
 * Works out the figures of a word graph table and writes them as a Markdown table. properties_of
 * first counts, in Parents, how many nodes point at each sibling list. It then makes two passes
 * over the node words: the first tallies the nodes' flags and child indices, and the second finds
 * each list by its `NODEEND` to measure its length and spot shared lists. list_info describes the
 * lists worth naming. The helper functions turn each figure into one row's text, handling
 * singulars and empty cases, and format_properties sets the rows out in a fixed order.
 */
#include "zavgen/properties.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/thousands.h"
#include "zavgen/dawg.h"

namespace zavgen {
namespace {

using common::with_thousands;
using zav::child_of;
using zav::has_nodeend;
using zav::has_wordend;
using zav::letter_of;

// How many nodes have each list as their child list. Nearly all lists have a few
// parents: a byte a node counts up to 255, which keeps the counts in the cache, and the
// lists past it are counted again exactly.
class Parents {
 public:
  // Two passes. The first counts parents in a byte that stops at MANY. The second counts, from
  // zero in many_, every parent of a list whose byte reached MANY, so many_ holds the exact total.
  // For example, a list with 300 parents ends the first pass at 255 and gets 300 in many_. Child
  // index 0 means no children, so it is skipped; each other index must lie inside the table.
  explicit Parents(std::span<const std::uint32_t> table) : few_(table.size(), 0) {
    for (const std::uint32_t word : table) {
      if (child_of(word) != 0 && few_[child_of(word)] < MANY) ++few_[child_of(word)];
    }
    for (const std::uint32_t word : table) {
      if (child_of(word) != 0 && few_[child_of(word)] == MANY) ++many_[child_of(word)];
    }
  }

  // A byte below MANY is already exact. At MANY the list is sure to have an entry in many_,
  // because the second pass added one for every such list.
  std::uint32_t of(std::uint32_t start) const { return few_[start] < MANY ? few_[start] : many_.at(start); }

 private:
  static constexpr std::uint8_t MANY = 255;
  std::vector<std::uint8_t> few_;
  std::unordered_map<std::uint32_t, std::uint32_t> many_;
};

// Collects the letters from START up to and including the node with `NODEEND`, so the list must
// end inside the table. It then scans the root nodes for parents that point at START, recording
// each one's letter as FIRST_LETTER plus its position.
ListInfo list_info(std::span<const std::uint32_t> table, const Parents& parents, std::uint32_t start) {
  ListInfo info{start, "", table[start], parents.of(start), ""};
  for (std::uint32_t n = start;; ++n) {
    info.letters += static_cast<char>(letter_of(table[n]));
    if (has_nodeend(table[n])) break;
  }
  for (std::uint32_t n = 0; n < ROOT_SIZE; ++n) {
    if (child_of(table[n]) == start) info.root_parents += static_cast<char>(FIRST_LETTER + n);
  }
  return info;
}

// "eis" gives "e, i, s"; no letters give an empty string.
std::string listed(const std::string& letters) {
  std::string text;
  for (const char letter : letters) {
    if (!text.empty()) text += ", ";
    text += letter;
  }
  return text;
}

// Uses the singular only for exactly 1, so 0 takes the plural, as in "0 nodes".
std::string plural(std::uint64_t count, const char* one, const char* many) {
  return with_thousands(count) + ' ' + (count == 1 ? one : many);
}

// "nodes 29 to 31", or "node 32".
std::string nodes_of(const ListInfo& list) {
  // The last node is start + length - 1, so a list at 29 of three letters gives "nodes 29 to 31".
  if (list.letters.size() == 1) return "node " + with_thousands(list.start);
  return "nodes " + with_thousands(list.start) + " to " + with_thousands(list.start + list.letters.size() - 1);
}

// "(letters e, i, s)", or for one node "(letter s, `WORDEND`, `NODEEND`, no children)".
std::string contents_of(const ListInfo& list) {
  // A single letter says little, so a one-node list shows its flags and child too. That node
  // always ends the list, hence `NODEEND` is always written.
  if (list.letters.size() > 1) return "(letters " + listed(list.letters) + ')';
  std::string text = "(letter " + list.letters;
  if (has_wordend(list.first)) text += ", `WORDEND`";
  text += ", `NODEEND`, ";
  text += child_of(list.first) == 0 ? "no children" : "child index " + with_thousands(child_of(list.first));
  return text + ')';
}

std::string parents_of(const ListInfo& list) {
  // Names the letters only when every parent is a root node; otherwise it gives a count.
  if (list.root_parents.size() == list.parents) return listed(list.root_parents);
  return plural(list.parents, "node", "nodes");
}

// The values of the rows that read differently as the figures differ.

std::string word_lengths(const Properties& p) {
  const std::string lengths = with_thousands(p.shortest_word) + " to " + plural(p.longest_word, "letter", "letters");
  if (p.one_letter_words == 0) return lengths + "; no word of one letter (no root node carries `WORDEND`)";
  return lengths + "; " + plural(p.one_letter_words, "word", "words") + " of one letter";
}

std::string nodes_without_children(const Properties& p) {
  const std::string childless = with_thousands(p.childless);
  // Equal counts mean that every childless node carries `WORDEND`.
  if (p.childless == p.childless_word_ends) return childless + ", all with `WORDEND`";
  return childless + ", of which " + with_thousands(p.childless_word_ends) + " with `WORDEND` and " +
         plural(p.childless - p.childless_word_ends, "root node", "root nodes") + " of letters that begin no word";
}

std::string most_shared_list(const Properties& p) {
  const ListInfo& list = p.most_shared;
  // parents stays 0 when properties_of found no list with more than one parent.
  if (list.parents == 0) return "none";
  const std::size_t length = list.letters.size();
  // A length of 1 reads "the one-node list", and 3 reads "the 3-node list".
  const std::string nodes = length == 1 ? std::string("one") : std::to_string(length);
  return "the " + nodes + "-node list at " + nodes_of(list) + ' ' + contents_of(list) + ", child list of " +
         plural(list.parents, "node", "nodes");
}

// "1 list holds all 26 letters (the root list)", or how many others do too.
std::string full_lists(const Properties& p) {
  // full_lists includes the root list, so the others number full_lists - 1.
  if (p.full_lists == 1) return "1 list holds all 26 letters (the root list)";
  return with_thousands(p.full_lists) + " lists hold all 26 letters (the root list and " +
         plural(p.full_lists - 1, "other", "others") + ')';
}

std::string list_lengths(const Properties& p) {
  char average[32];
  // For example, 100 nodes in 40 lists print 2.5.
  std::snprintf(average, sizeof average, "%.1f", static_cast<double>(p.nodes) / p.lists);
  return with_thousands(p.shortest_list) + " to " + with_thousands(p.longest_list) + " nodes, " + average +
         " on average; " + plural(p.lists_of_one, "list", "lists") + " of one node, " +
         with_thousands(p.lists_of_two) + " of two, " + with_thousands(p.lists_of_three) + " of three; " +
         full_lists(p);
}

std::string largest_child_index(const Properties& p) {
  const std::string field = "the field can hold up to " + with_thousands(zav::NODEMASK);
  const ListInfo& list = p.largest_child;
  // A start of 0 marks that no child was found, since child index 0 means no children.
  if (list.start == 0) return "none; " + field;
  // The list is the table's last when its end reaches the node count: for example, start 98 with 2
  // letters in 100 nodes.
  const bool last = list.start + list.letters.size() == p.nodes;
  return with_thousands(list.start) + " (the child list of " + parents_of(list) +
         (last ? ", the last list of the table, " : ", ") + nodes_of(list) + "); " + field;
}

std::string smallest_root_child_index(const Properties& p) {
  const ListInfo& list = p.smallest_root_child;
  if (list.start == 0) return "none";
  return with_thousands(list.start) + " (the child list of " + listed(list.root_parents) + ')';
}

}  // namespace

Properties properties_of(const Built& built) {
  const std::span<const std::uint32_t> table = built.table;
  Properties p;
  // Node indices are 32-bit, like the child indices that point at them.
  const auto size = static_cast<std::uint32_t>(table.size());
  p.nodes = size;

  const Parents parents(table);
  std::uint32_t largest_child = 0;
  std::uint32_t smallest_root_child = 0;
  for (std::uint32_t n = 0; n < size; ++n) {
    const std::uint32_t word = table[n];
    const std::uint32_t child = child_of(word);
    if (has_wordend(word)) {
      ++p.word_ends;
      if (child != 0) ++p.word_ends_with_children;
      // The root list fills the first ROOT_SIZE nodes, so `WORDEND` there ends a word of one
      // letter.
      if (n < ROOT_SIZE) ++p.one_letter_words;
    }
    if (child == 0) {
      ++p.childless;
      if (has_wordend(word)) ++p.childless_word_ends;
      // Childless nodes take no part in the child-index tallies below.
      continue;
    }
    ++p.with_child;
    largest_child = std::max(largest_child, child);
    // 0 means "none found yet"; this is safe because a child of 0 never gets this far.
    if (n < ROOT_SIZE && (smallest_root_child == 0 || child < smallest_root_child)) {
      smallest_root_child = child;
    }
  }

  p.shortest_word = built.shortest;
  p.longest_word = built.longest;
  p.tree_nodes = built.beginnings;

  // Starts at the largest value, so the first list's length replaces it.
  p.shortest_list = UINT32_MAX;
  std::uint32_t start = 0;
  for (std::uint32_t n = 0; n < size; ++n) {
    if (!has_nodeend(table[n])) continue;
    // start is the node after the previous `NODEEND`. If the previous list ended at 28 and this
    // one ends at 31, start is 29 and length is 3.
    const std::uint32_t length = n - start + 1;
    ++p.lists;
    p.shortest_list = std::min(p.shortest_list, length);
    p.longest_list = std::max(p.longest_list, length);
    p.lists_of_one += length == 1;
    p.lists_of_two += length == 2;
    p.lists_of_three += length == 3;
    p.full_lists += length == ROOT_SIZE;
    // Skips the root list. Lists are visited in ascending order and only a strictly larger count
    // replaces the current one, so a tie keeps the lowest start.
    if (start >= ROOT_SIZE && parents.of(start) > 1) {
      ++p.shared_lists;
      p.shared_list_nodes += length;
      if (parents.of(start) > p.most_shared.parents) p.most_shared = list_info(table, parents, start);
    }
    start = n + 1;
  }
  // Described only after the loop, once the largest and smallest indices are final.
  if (largest_child != 0) p.largest_child = list_info(table, parents, largest_child);
  if (smallest_root_child != 0) p.smallest_root_child = list_info(table, parents, smallest_root_child);
  return p;
}

std::string format_properties(const Properties& p) {
  const std::pair<const char*, std::string> rows[] = {
      {"node words", with_thousands(p.nodes)},
      {"sibling lists", with_thousands(p.lists) + ": the root list and " + plural(p.lists - 1, "other", "others")},
      {"word lengths", word_lengths(p)},
      {"nodes with `WORDEND`",
       with_thousands(p.word_ends) + ", of which " + with_thousands(p.word_ends_with_children) + " have children"},
      {"nodes without children", nodes_without_children(p)},
      {"nodes with a child index", with_thousands(p.with_child)},
      {"lists that are the child list of more than one node",
       with_thousands(p.shared_lists) + ", holding " + plural(p.shared_list_nodes, "node", "nodes")},
      {"most shared list", most_shared_list(p)},
      {"list lengths", list_lengths(p)},
      {"largest child index", largest_child_index(p)},
      {"smallest child index of a root node", smallest_root_child_index(p)},
      {"nodes that the same words need as a tree without sharing", with_thousands(p.tree_nodes)},
  };
  // Markdown needs the header row and the separator row before any data row.
  std::string text = "| Property | Value |\n|---|---|\n";
  for (const auto& [property, value] : rows) {
    text += "| ";
    text += property;
    text += " | " + value + " |\n";
  }
  return text;
}

}  // namespace zavgen
