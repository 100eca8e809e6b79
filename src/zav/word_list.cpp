#include "zav/word_list.h"

#include <vector>

#include "common/fatal.h"
#include "zav/nodes.h"

namespace zav {

std::string list_words(std::span<const std::uint32_t> table) {
  const Nodes nodes(table);
  std::string text;
  std::string word;
  // The node being read at each depth of WORD: word[d] is the letter of path[d].
  std::vector<std::uint32_t> path{0};
  while (!path.empty()) {
    const std::uint32_t here = nodes[path.back()];
    word.resize(path.size() - 1);
    word += static_cast<char>(letter_of(here));
    if (has_wordend(here)) {
      text += word;
      text += '\n';
    }
    if (child_of(here) != 0) {
      if (path.size() > table.size()) common::fatal("word graph: a cycle below node " + std::to_string(path.back()));
      path.push_back(child_of(here));
      continue;
    }
    // On to the next sibling, going up past every list that has ended.
    while (!path.empty() && has_nodeend(nodes[path.back()])) path.pop_back();
    if (!path.empty()) ++path.back();
  }
  return text;
}

}  // namespace zav
