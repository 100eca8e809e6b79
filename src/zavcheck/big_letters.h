// Words in large letters (the verdict's, and with --confirm the line to be
// judged): the program's own font, drawn with painted cells so that any
// terminal shows it without special characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace zavcheck {

// The rows every large word takes at scale 1.
inline constexpr std::uint32_t BIG_ROWS = 5;

// The rows of `word` in large letters, from the top: '#' for a painted cell,
// ' ' for a blank one, all rows as wide. Each dot of a letter is `scale` rows
// tall and twice as many cells wide, so that a letter looks about as wide as
// it is tall; one blank dot between letters. The font holds the capitals A
// to Z; any other character is a blank letter.
std::vector<std::string> big_letters(std::string_view word, std::uint32_t scale = 1);

// The columns `word` takes in large letters at scale 1.
std::uint32_t big_width(std::string_view word);

// The words of `words` (words of capitals, one space between them) in bands
// of large letters, each at most `width` columns wide at scale 1, and so at
// most `width` times the scale at any scale: as many words in a band as fit,
// a blank letter between them, each word whole. Nothing where a word alone is
// wider.
std::vector<std::string> big_bands(std::string_view words, std::uint32_t width);

// Paints `rows` (as big_letters makes them) in the active window from row
// `top`, centred as PADCENTER centres, '#' cells in `colour` as a bright
// background, the other cells left as they are; the colours are then those
// of NORMVIDEO.
void paint_big(console::Console& con, const std::vector<std::string>& rows, std::uint32_t top,
               std::uint8_t colour);

}  // namespace zavcheck
