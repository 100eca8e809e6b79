// The verdict's words in large letters: the program's own font, drawn with
// painted cells so that any terminal shows it without special characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zavcheck {

// The rows every large word takes.
inline constexpr std::uint32_t BIG_ROWS = 5;

// The rows of `word` in large letters, from the top: '#' for a painted cell,
// ' ' for a blank one, all rows as wide. Each dot of a letter is two cells
// wide, so that a letter looks about as wide as it is tall; one blank dot
// between letters. The font holds the letters of GOOD and BAD; any other
// character is a blank letter.
std::vector<std::string> big_letters(std::string_view word);

}  // namespace zavcheck
