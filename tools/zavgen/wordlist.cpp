#include "zavgen/wordlist.h"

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
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  return line;
}

std::variant<std::size_t, ListFault> count_words(std::string_view text) {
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
    if (word == before) return ListFault{line, "duplicate of the line before: " + quoted(word)};
    if (word < before) return ListFault{line, "out of order: " + quoted(word) + " after " + quoted(before)};
    before = word;
  }
  if (line == 0) return ListFault{0, "the list holds no words"};
  return line;
}

}  // namespace zavgen
