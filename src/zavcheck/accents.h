// Latin letters with diacritics taken as the letters they are played as, for a
// run in a chosen lexicon: players type `café` and `één`, the lexicons hold
// `cafe` and `een`, folded as data/make-lexicon.py folds their lists: every
// letter of Latin-1 that is a letter a to z with marks (à á â ã ä å ç è é ê ë ì
// í î ï ñ ò ó ô õ ö ù ú û ü ý ÿ, and Ÿ), their capitals, ø as o, and æ and œ as
// two letters each. ß, ð and þ have no such letter: a word with one stays
// rejected.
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
