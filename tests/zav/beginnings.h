// The beginnings of a word list's words, for tests that follow every path of a table.
#pragma once

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

// Calls VISIT with every distinct non-empty beginning of WORDS (sorted, distinct),
// each once, in ascending order: the paths from the root list into the table.
template <typename Visit>
void for_each_beginning(std::span<const std::string_view> words, Visit visit) {
  std::string_view before;
  for (const std::string_view word : words) {
    const auto differ = std::mismatch(word.begin(), word.end(), before.begin(), before.end()).first;
    for (auto end = differ; end != word.end(); ++end) visit(std::string_view(word.begin(), end + 1));
    before = word;
  }
}
