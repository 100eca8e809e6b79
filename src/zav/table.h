// The node format, the index of beginnings beside a table, and the table of the
// lexicon en compiled into the program with its list's facts for the banner: all that
// the generated table's source needs (zav.h adds the lookups).
//
// A node word holds a letter code in bits 24 to 31, WORDEND in bit 23, NODEEND in
// bit 22 and the index of the node's first child in bits 0 to 21 (0: no children).
// Nodes 0 to 25 are the root list, a to z; every other sibling list is a run of
// nodes whose last, and only its last, carries NODEEND.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zav {

inline constexpr std::uint32_t NODEMASK = 0x003FFFFF;
inline constexpr std::uint32_t NODEEND = 0x00400000;
inline constexpr std::uint32_t WORDEND = 0x00800000;
inline constexpr unsigned LETTER_SHIFT = 24;
inline constexpr std::uint32_t LETTERMASK = std::uint32_t{0xFF} << LETTER_SHIFT;

// The four fields cover the word (their union is all ones) and do not overlap (so is their sum).
static_assert((LETTERMASK | WORDEND | NODEEND | NODEMASK) == 0xFFFFFFFF);
static_assert(std::uint64_t{LETTERMASK} + WORDEND + NODEEND + NODEMASK == 0xFFFFFFFF);

// The fields of a node word. A flag is set when the word AND its mask equals the mask.
inline constexpr unsigned char letter_of(std::uint32_t word) {
  return static_cast<unsigned char>(word >> LETTER_SHIFT);
}
inline constexpr std::uint32_t child_of(std::uint32_t word) { return word & NODEMASK; }
inline constexpr bool has_wordend(std::uint32_t word) { return (word & WORDEND) == WORDEND; }
inline constexpr bool has_nodeend(std::uint32_t word) { return (word & NODEEND) == NODEEND; }

// The node word of LETTER with FLAGS (WORDEND, NODEEND, both or 0) and the child index
// CHILD (at most NODEMASK).
inline constexpr std::uint32_t node_word(unsigned char letter, std::uint32_t flags, std::uint32_t child) {
  return std::uint32_t{letter} << LETTER_SHIFT | flags | child;
}

// The index of beginnings, made by the generator from a table and read by the walk of
// many words, which starts each word at its fourth letter: 32-bit words, first a pair
// for every beginning of two letters a to z, at 2 * (first * 26 + second) (a being 0),
// then an entry of two words for every beginning of three letters that some word of
// the table has, in ascending order. A pair holds the set of the third letters that
// follow its two (bit L for the letter a + L) and the number of the entries before its
// own; an entry holds the node word of its third letter in the table and the set of
// the letters of that node's child list, whose nodes are those letters in ascending
// order. zav/beginnings.h reads it.
inline constexpr std::size_t TWO_LETTER_PAIRS = 26 * 26;
inline constexpr std::size_t PAIR_WORDS = 2 * TWO_LETTER_PAIRS;

// The table of the lexicon en and the index of its beginnings, generated from its word
// list at build time and assembled in from their raw bytes under these names. Every
// other lexicon's have names of its own (zavgen/formats.h); the program reaches each
// through lexicons.h.
extern "C" const std::uint32_t DAWG[];
extern const std::size_t DAWG_SIZE;
extern "C" const std::uint32_t DAWG_BEGINNINGS[];
extern const std::size_t DAWG_BEGINNINGS_SIZE;

// The word list the table was made from: for the banner, its name and rights holder;
// what it is, and its licence.
extern const char* const WORDLIST_NAME;
extern const char* const WORDLIST_RIGHTS;
extern const char* const WORDLIST_TITLE;
extern const char* const WORDLIST_LICENCE;
extern const std::uint32_t WORDLIST_WORDS;
// The SHA-256 of the words, one a line, as 64 lower-case hexadecimal digits.
extern const char* const WORDLIST_SHA256;

}  // namespace zav
