// Reading a word list: one word of the letters a to z a line, in strictly ascending
// bytewise order. The order makes a duplicate plain to see and lets the table be
// built in one pass.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zavgen {

// What is wrong with a list, and on which line (counted from 1).
struct ListFault {
  std::size_t line;
  std::string what;
};

// The words of TEXT as views into it, or the first fault. A last line without a
// line end still counts; a list without words is a fault.
std::variant<std::vector<std::string_view>, ListFault> read_words(std::string_view text);

}  // namespace zavgen
