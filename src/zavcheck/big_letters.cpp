/*
 * Draws words as large block letters from a built-in font of five by five dots for the capitals.
 * big_letters turns each row of a letter's dots into cells, widening every dot to CELLS_PER_DOT ×
 * scale cells and repeating every row scale times. big_width gives the same width at scale 1
 * without drawing, and big_bands uses it to pack the words into bands that fit. paint_big centres
 * such rows and paints each run of '#' as spaces in a bright background.
 */
#include "zavcheck/big_letters.h"

#include <algorithm>
#include <array>

namespace zavcheck {
namespace {

constexpr std::size_t CELLS_PER_DOT = 2;
constexpr std::size_t DOTS_PER_LETTER = 5;

// FONT must stay in order A to Z, as dots_of finds a letter by name - 'A'; name itself is not
// read.
struct Letter {
  char name;
  std::array<std::string_view, BIG_ROWS> dots;
};

constexpr std::array<Letter, 26> FONT{{
    {'A', {" ### ", "#   #", "#####", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#### ", "#   #", "#### "}},
    {'C', {" ####", "#    ", "#    ", "#    ", " ####"}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#### ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#### ", "#    ", "#    "}},
    {'G', {" ####", "#    ", "# ###", "#   #", " ### "}},
    {'H', {"#   #", "#   #", "#####", "#   #", "#   #"}},
    {'I', {"#####", "  #  ", "  #  ", "  #  ", "#####"}},
    {'J', {"    #", "    #", "    #", "#   #", " ### "}},
    {'K', {"#   #", "#  # ", "###  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "#   #", "#   #"}},
    {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#### ", "#    ", "#    "}},
    {'Q', {" ### ", "#   #", "# # #", "#  # ", " ## #"}},
    {'R', {"#### ", "#   #", "#### ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", " ### ", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "# # #", "## ##", "#   #"}},
    {'X', {"#   #", " # # ", "  #  ", " # # ", "#   #"}},
    {'Y', {"#   #", " # # ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "   # ", "  #  ", " #   ", "#####"}},
}};

// Any byte but A to Z gives five blank dots, so it still takes a letter's width; row must be below
// BIG_ROWS.
std::string_view dots_of(char name, std::uint32_t row) {
  if (name < 'A' || name > 'Z') return "     ";
  return FONT[static_cast<std::size_t>(name - 'A')].dots[row];
}

}  // namespace

// At scale 1 each dot is 2 cells: "AB" gives 10 cells, 2 blank ones, then 10 more, 22 columns, as
// big_width gives.
std::vector<std::string> big_letters(std::string_view word, std::uint32_t scale) {
  const std::size_t cells = CELLS_PER_DOT * scale;
  std::vector<std::string> rows;
  for (std::uint32_t row = 0; row < BIG_ROWS; ++row) {
    std::string cells_of_row;
    for (std::size_t i = 0; i < word.size(); ++i) {
      if (i > 0) cells_of_row.append(cells, ' ');
      for (const char dot : dots_of(word[i], row)) cells_of_row.append(cells, dot);
    }
    rows.insert(rows.end(), scale, cells_of_row);
  }
  return rows;
}

std::uint32_t big_width(std::string_view word) {
  if (word.empty()) return 0;
  return static_cast<std::uint32_t>(CELLS_PER_DOT * ((DOTS_PER_LETTER + 1) * word.size() - 1));
}

std::vector<std::string> big_bands(std::string_view words, std::uint32_t width) {
  std::vector<std::string> bands;
  std::size_t at = 0;
  while (at < words.size()) {
    const std::size_t end = std::min(words.find(' ', at), words.size());
    const std::string_view word = words.substr(at, end - at);
    if (big_width(word) > width) return {};
    // A word joins the last band when the joined text still fits, else it starts a new one: at
    // width 46, "AB" and "C" make 4 letters, 2 × (6 × 4 − 1) = 46 columns, and share a band.
    if (!bands.empty() && big_width(bands.back() + ' ' + std::string(word)) <= width) {
      bands.back() += ' ';
      bands.back() += word;
    } else {
      bands.emplace_back(word);
    }
    at = end + 1;
  }
  return bands;
}

void paint_big(console::Console& con, const std::vector<std::string>& rows, std::uint32_t top,
               std::uint8_t colour) {
  const std::uint32_t width = con.WINDMAXX() - con.WINDMINX() + 1;
  // rows must not be empty; all rows are as wide, so the first gives the width. In a window 80
  // wide, 22 cells start at column 40 − 11 + 1 = 30.
  const auto wide = static_cast<std::uint32_t>(rows.front().size());
  const std::uint32_t left = width / 2 - wide / 2 + 1;
  // A bright background: the background's colour bits, then bit 7 with the foreground.
  con.TEXTBACKGROUND(colour);
  con.TEXTCOLOR(static_cast<std::uint8_t>(0x80 | colour));
  for (std::uint32_t y = 0; y < rows.size(); ++y) {
    const std::string& row = rows[y];
    // Each run of '#' is written as spaces from its first cell, so only the background colour
    // shows; blank cells are skipped and keep what is under them.
    for (std::size_t x = row.find('#'); x != std::string::npos; x = row.find('#', x)) {
      const std::size_t end = std::min(row.find(' ', x), row.size());
      con.GOTOXY(static_cast<std::uint8_t>(left + x), static_cast<std::uint8_t>(top + y));
      con.write(std::string(end - x, ' '));
      x = end;
    }
  }
  con.NORMVIDEO();
}

}  // namespace zavcheck
