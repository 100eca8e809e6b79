// A word list: one word of the letters a to z a line, in strictly ascending bytewise
// order. The order makes a duplicate plain to see and lets the table be built in one
// pass. The words are read straight from the list's text, never copied.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

namespace zavgen {

// What is wrong with a list, and on which line (counted from 1; 0 for the whole list).
struct ListFault {
  std::size_t line;
  std::string what;
};

// Takes the first line off TEXT and returns it without its line end. A last line
// without a line end still counts.
std::string_view take_line(std::string_view& text);

// The number of words in TEXT, or its first fault. A list without words is a fault.
std::variant<std::size_t, ListFault> count_words(std::string_view text);

}  // namespace zavgen
