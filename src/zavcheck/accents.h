// Latin letters with diacritics taken as the letters they are played as, for a
// run in a chosen lexicon: players type `café` and `één`, the lexicons hold
// `cafe` and `een`. The letters are those of the languages offered (English,
// Dutch, French, Italian): à á â ä ç è é ê ë ì í î ï ñ ò ó ô ö ù ú û ü ý ÿ, their
// capitals, and æ and œ as two letters each. Letters whose games have tiles of
// their own (å ø ß, ...) are not folded: such a word stays rejected.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace zavcheck {

// The base letters, in lower case, of the character CODE as READKEY gives it
// (Latin-1, with œ, Œ and Ÿ at their Windows-1252 codes 0x9C, 0x8C and 0x9F);
// empty when it is no letter with a diacritic that folds.
std::string_view base_letters(std::uint8_t code);

// Folds, in place, every such letter of TEXT, UTF-8, to its base letters in
// lower case; every other byte stays as it is. Returns the folded text, which
// begins where TEXT does and is never longer.
std::span<char> fold_accents(std::span<char> text);

}  // namespace zavcheck
