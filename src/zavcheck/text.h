// Text operations on 8-bit text that the checking console is built from.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace zavcheck {

namespace detail {
// The characters that separate words: codes 0 to 32 and " ' ( ) , . / : ; [ \ ] ` { }.
constexpr std::array<bool, 256> WORD_DELIMITERS = [] {
  std::array<bool, 256> delimiters{};
  for (int c = 0; c <= 32; ++c) delimiters[static_cast<std::size_t>(c)] = true;
  for (const char c : std::string_view("\"'(),./:;[\\]`{}")) delimiters[static_cast<unsigned char>(c)] = true;
  return delimiters;
}();
}  // namespace detail

constexpr bool is_word_delimiter(unsigned char c) { return detail::WORD_DELIMITERS[c]; }

// The text centred in a field of `width` columns, padded with spaces: half the
// width less half the text's length (both rounded down) on the left, the rest on
// the right. A text at least as long as the field is returned unchanged.
std::string PADCENTER(std::string_view text, std::size_t width);

// The characters the line editor keeps: the space and the letters.
constexpr bool is_line_character(unsigned char c) {
  return c == ' ' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The normalised line made of the characters of `line` that the line editor
// keeps, in one pass: runs of spaces made single (DELSPACE1), no space at either
// end (TRIM), capitals lowered. Written into `out`, whose buffer is reused.
void normalise(std::string_view line, std::string& out);

}  // namespace zavcheck
