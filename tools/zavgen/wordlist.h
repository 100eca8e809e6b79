// A word list: one word of the letters a to z a line, in strictly ascending bytewise
// order. The order makes a duplicate plain to see and lets the table be built in one
// pass. The words are read straight from the list's text, never copied.
#pragma once

#include <cstddef>
#include <cstdint>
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

// What the list's words show without a table.
struct ListFigures {
  std::size_t words = 0;
  std::size_t shortest = 0;
  std::size_t longest = 0;
  // The distinct beginnings of words: the nodes of the words' tree without sharing.
  std::uint64_t beginnings = 0;
};

// The figures of the list TEXT, or its first fault. A list without words is a fault.
std::variant<ListFigures, ListFault> read_list(std::string_view text);

}  // namespace zavgen
