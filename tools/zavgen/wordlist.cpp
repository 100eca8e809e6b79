/*
 * Checks a word list and gathers its figures in one pass. take_line cuts lines off the text one at
 * a time, and read_list compares each word only with the word before it, which is enough because
 * the order must be strictly ascending. The first fault stops the reading and reports its line
 * number.
 */
#include "zavgen/wordlist.h"

#include <algorithm>
#include <cstdio>

namespace zavgen {
namespace {

std::string quoted(std::string_view word) {
  std::string text = "\"";
  text += word;
  text += '"';
  return text;
}

}  // namespace

std::string_view take_line(std::string_view& text) {
  const std::size_t end = text.find('\n');
  const std::string_view line = text.substr(0, end);
  // Without a line feed the whole rest is the line and the text ends. "ab\ncd" returns "ab" and
  // leaves "cd"; a final line feed leaves nothing, so it adds no empty line.
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  return line;
}

std::variant<ListFigures, ListFault> read_list(std::string_view text) {
  ListFigures figures;
  std::string_view before;
  std::size_t line = 0;
  while (!text.empty()) {
    ++line;
    const std::string_view word = take_line(text);
    if (word.empty()) return ListFault{line, "empty line"};
    for (const char c : word) {
      if (c < 'a' || c > 'z') {
        char what[64];
        std::snprintf(what, sizeof what, "character 0x%02X outside a to z",
                      static_cast<unsigned>(static_cast<unsigned char>(c)));
        return ListFault{line, what};
      }
    }
    // Length of the beginning shared with the word before; "abd" after "abc" gives 2.
    std::size_t common = 0;
    while (common < word.size() && common < before.size() && word[common] == before[common]) ++common;
    if (common == word.size()) {
      // The word is the one before, or a beginning of it.
      if (common == before.size()) return ListFault{line, "duplicate of the line before: " + quoted(word)};
      return ListFault{line, "out of order: " + quoted(word) + " after " + quoted(before)};
    }
    // At the first differing letter the new word must be the greater: "ab" after "ac" is refused.
    if (common < before.size() && word[common] < before[common]) {
      return ListFault{line, "out of order: " + quoted(word) + " after " + quoted(before)};
    }
    // In ascending order every word adds the letters after the beginning it shares with the word before.
    figures.beginnings += word.size() - common;
    // The first word sets shortest, since its starting value of 0 would otherwise never be beaten.
    figures.shortest = figures.words == 0 ? word.size() : std::min(figures.shortest, word.size());
    figures.longest = std::max(figures.longest, word.size());
    ++figures.words;
    before = word;
  }
  if (figures.words == 0) return ListFault{0, "the list holds no words"};
  return figures;
}

}  // namespace zavgen
