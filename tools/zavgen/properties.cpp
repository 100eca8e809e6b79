#include "zavgen/properties.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "zavgen/dawg.h"

namespace zavgen {
namespace {

using zav::NODEEND;
using zav::WORDEND;

// How many nodes have each list as their child list. Nearly all lists have a few
// parents: a byte a node counts up to 255, which keeps the counts in the cache, and the
// lists past it are counted again exactly.
class Parents {
 public:
  explicit Parents(std::span<const std::uint32_t> table) : few_(table.size(), 0) {
    for (const std::uint32_t word : table) {
      if (child_of(word) != 0 && few_[child_of(word)] < MANY) ++few_[child_of(word)];
    }
    for (const std::uint32_t word : table) {
      if (child_of(word) != 0 && few_[child_of(word)] == MANY) ++many_[child_of(word)];
    }
  }

  std::uint32_t of(std::uint32_t start) const { return few_[start] < MANY ? few_[start] : many_.at(start); }

 private:
  static constexpr std::uint8_t MANY = 255;
  std::vector<std::uint8_t> few_;
  std::unordered_map<std::uint32_t, std::uint32_t> many_;
};

ListInfo list_info(std::span<const std::uint32_t> table, const Parents& parents, std::uint32_t start) {
  ListInfo info{start, "", table[start], parents.of(start), ""};
  for (std::uint32_t n = start;; ++n) {
    info.letters += letter_of(table[n]);
    if (has(table[n], NODEEND)) break;
  }
  for (std::uint32_t n = 0; n < ROOT_SIZE; ++n) {
    if (child_of(table[n]) == start) info.root_parents += static_cast<char>(FIRST_LETTER + n);
  }
  return info;
}

// 185743 as "185,743".
std::string grouped(std::uint64_t value) {
  const std::string digits = std::to_string(value);
  std::string text;
  for (std::size_t n = 0; n < digits.size(); ++n) {
    if (n != 0 && (digits.size() - n) % 3 == 0) text += ',';
    text += digits[n];
  }
  return text;
}

std::string listed(const std::string& letters) {
  std::string text;
  for (const char letter : letters) {
    if (!text.empty()) text += ", ";
    text += letter;
  }
  return text;
}

std::string plural(std::uint64_t count, const char* one, const char* many) {
  return grouped(count) + ' ' + (count == 1 ? one : many);
}

// "nodes 29 to 31", or "node 32".
std::string nodes_of(const ListInfo& list) {
  if (list.letters.size() == 1) return "node " + grouped(list.start);
  return "nodes " + grouped(list.start) + " to " + grouped(list.start + list.letters.size() - 1);
}

// "(letters e, i, s)", or for one node "(letter s, `WORDEND`, `NODEEND`, no children)".
std::string contents_of(const ListInfo& list) {
  if (list.letters.size() > 1) return "(letters " + listed(list.letters) + ')';
  std::string text = "(letter " + list.letters;
  if (has(list.first, WORDEND)) text += ", `WORDEND`";
  text += ", `NODEEND`, ";
  text += child_of(list.first) == 0 ? "no children" : "child index " + grouped(child_of(list.first));
  return text + ')';
}

std::string parents_of(const ListInfo& list) {
  if (list.root_parents.size() == list.parents) return listed(list.root_parents);
  return plural(list.parents, "node", "nodes");
}

}  // namespace

Properties properties_of(const Built& built) {
  const std::span<const std::uint32_t> table = built.table;
  Properties p;
  const auto size = static_cast<std::uint32_t>(table.size());
  p.nodes = size;

  const Parents parents(table);
  std::uint32_t largest_child = 0;
  std::uint32_t smallest_root_child = 0;
  for (std::uint32_t n = 0; n < size; ++n) {
    const std::uint32_t word = table[n];
    const std::uint32_t child = child_of(word);
    if (has(word, WORDEND)) {
      ++p.word_ends;
      if (child != 0) ++p.word_ends_with_children;
      if (n < ROOT_SIZE) ++p.one_letter_words;
    }
    if (child == 0) {
      ++p.childless;
      if (has(word, WORDEND)) ++p.childless_word_ends;
      continue;
    }
    ++p.with_child;
    largest_child = std::max(largest_child, child);
    if (n < ROOT_SIZE && (smallest_root_child == 0 || child < smallest_root_child)) {
      smallest_root_child = child;
    }
  }

  p.shortest_word = built.shortest;
  p.longest_word = built.longest;
  p.tree_nodes = built.beginnings;

  p.shortest_list = UINT32_MAX;
  std::uint32_t start = 0;
  for (std::uint32_t n = 0; n < size; ++n) {
    if (!has(table[n], NODEEND)) continue;
    const std::uint32_t length = n - start + 1;
    ++p.lists;
    p.shortest_list = std::min(p.shortest_list, length);
    p.longest_list = std::max(p.longest_list, length);
    p.lists_of_one += length == 1;
    p.lists_of_two += length == 2;
    p.lists_of_three += length == 3;
    p.full_lists += length == ROOT_SIZE;
    if (start >= ROOT_SIZE && parents.of(start) > 1) {
      ++p.shared_lists;
      p.shared_list_nodes += length;
      if (parents.of(start) > p.most_shared.parents) p.most_shared = list_info(table, parents, start);
    }
    start = n + 1;
  }
  if (largest_child != 0) p.largest_child = list_info(table, parents, largest_child);
  if (smallest_root_child != 0) p.smallest_root_child = list_info(table, parents, smallest_root_child);
  return p;
}

std::string format_properties(const Properties& p) {
  std::string text = "| Property | Value |\n|---|---|\n";
  auto row = [&](const char* property, const std::string& value) {
    text += "| ";
    text += property;
    text += " | " + value + " |\n";
  };

  row("node words", grouped(p.nodes));
  row("sibling lists", grouped(p.lists) + ": the root list and " + plural(p.lists - 1, "other", "others"));
  row("word lengths", grouped(p.shortest_word) + " to " + plural(p.longest_word, "letter", "letters") + "; " +
                          (p.one_letter_words == 0 ? "no word of one letter (no root node carries `WORDEND`)"
                                                   : plural(p.one_letter_words, "word", "words") + " of one letter"));
  row("nodes with `WORDEND`", grouped(p.word_ends) + ", of which " + grouped(p.word_ends_with_children) +
                                  " have children");
  row("nodes without children",
      grouped(p.childless) +
          (p.childless == p.childless_word_ends
               ? ", all with `WORDEND`"
               : ", of which " + grouped(p.childless_word_ends) + " with `WORDEND` and " +
                     plural(p.childless - p.childless_word_ends, "root node", "root nodes") +
                     " of letters that begin no word"));
  row("nodes with a child index", grouped(p.with_child));
  row("lists that are the child list of more than one node",
      grouped(p.shared_lists) + ", holding " + plural(p.shared_list_nodes, "node", "nodes"));
  if (p.most_shared.parents == 0) {
    row("most shared list", "none");
  } else {
    const std::size_t length = p.most_shared.letters.size();
    row("most shared list", "the " + (length == 1 ? std::string("one") : std::to_string(length)) +
                                "-node list at " + nodes_of(p.most_shared) + ' ' + contents_of(p.most_shared) +
                                ", child list of " +
                                plural(p.most_shared.parents, "node", "nodes"));
  }

  char average[32];
  std::snprintf(average, sizeof average, "%.1f", static_cast<double>(p.nodes) / p.lists);
  row("list lengths", grouped(p.shortest_list) + " to " + grouped(p.longest_list) + " nodes, " + average +
                          " on average; " + plural(p.lists_of_one, "list", "lists") + " of one node, " +
                          grouped(p.lists_of_two) + " of two, " + grouped(p.lists_of_three) + " of three; " +
                          (p.full_lists == 1 ? std::string("1 list holds all 26 letters (the root list)")
                                             : grouped(p.full_lists) +
                                                   " lists hold all 26 letters (the root list and " +
                                                   plural(p.full_lists - 1, "other", "others") + ')'));

  const std::string field = "the field can hold up to " + grouped(zav::NODEMASK);
  if (p.largest_child.start == 0) {
    row("largest child index", "none; " + field);
  } else {
    const ListInfo& list = p.largest_child;
    const bool last = list.start + list.letters.size() == p.nodes;
    row("largest child index", grouped(list.start) + " (the child list of " + parents_of(list) +
                                   (last ? ", the last list of the table, " : ", ") +
                                   nodes_of(list) + "); " +
                                   field);
  }
  if (p.smallest_root_child.start == 0) {
    row("smallest child index of a root node", "none");
  } else {
    row("smallest child index of a root node", grouped(p.smallest_root_child.start) + " (the child list of " +
                                                   listed(p.smallest_root_child.root_parents) + ')');
  }
  row("nodes that the same words need as a tree without sharing", grouped(p.tree_nodes));
  return text;
}

}  // namespace zavgen
