// Text operations on 8-bit text that the checking console is built from.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zavcheck {

// The text centred in a field of `width` columns, padded with spaces: half the
// width less half the text's length (both rounded down) on the left, the rest on
// the right. A text at least as long as the field is returned unchanged.
std::string PADCENTER(std::string_view text, std::size_t width);

// The characters that separate words: codes 0 to 32 and " ' ( ) , . / : ; [ \ ] ` { }.
bool is_word_delimiter(unsigned char c);

// Calls `each` with every word of the text in order, a word being a longest run of
// characters that are not delimiters. One pass, no copies.
template <class Each>
void for_each_word(std::string_view text, Each&& each) {
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_word_delimiter(static_cast<unsigned char>(text[i]))) ++i;
    const std::size_t start = i;
    while (i < text.size() && !is_word_delimiter(static_cast<unsigned char>(text[i]))) ++i;
    if (i > start) each(text.substr(start, i - start));
  }
}

// The text with every occurrence of `c` removed.
std::string DELCHARS(std::string_view text, char c);

// The text with every run of two or more spaces replaced by one space.
std::string DELSPACE1(std::string_view text);

// The text without its leading and trailing characters 0 to 32.
std::string_view TRIM(std::string_view text);

// The text with A to Z turned into a to z; every other byte unchanged.
std::string lowercase(std::string_view text);

}  // namespace zavcheck
