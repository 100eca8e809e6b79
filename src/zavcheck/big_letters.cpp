#include "zavcheck/big_letters.h"

#include <array>

namespace zavcheck {
namespace {

constexpr std::size_t CELLS_PER_DOT = 2;

struct Letter {
  char name;
  std::array<std::string_view, BIG_ROWS> dots;
};

constexpr std::array<Letter, 5> FONT{{
    {'A', {" ### ", "#   #", "#####", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#### ", "#   #", "#### "}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#### "}},
    {'G', {" ####", "#    ", "# ###", "#   #", " ### "}},
    {'O', {" ### ", "#   #", "#   #", "#   #", " ### "}},
}};

std::string_view dots_of(char name, std::uint32_t row) {
  for (const Letter& letter : FONT) {
    if (letter.name == name) return letter.dots[row];
  }
  return "     ";
}

}  // namespace

std::vector<std::string> big_letters(std::string_view word) {
  std::vector<std::string> rows(BIG_ROWS);
  for (std::uint32_t row = 0; row < BIG_ROWS; ++row) {
    for (std::size_t i = 0; i < word.size(); ++i) {
      if (i > 0) rows[row].append(CELLS_PER_DOT, ' ');
      for (const char dot : dots_of(word[i], row)) rows[row].append(CELLS_PER_DOT, dot);
    }
  }
  return rows;
}

}  // namespace zavcheck
