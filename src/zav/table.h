// The node format and the node table compiled into the program, with the word list's
// facts for the banner: all the generated table's source needs (zav.h adds the
// lookups).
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

// The program's table, generated from the word list at build time and assembled in
// from its raw bytes.
extern const std::uint32_t DAWG[];
extern const std::size_t DAWG_SIZE;
// The table's sibling lists packed for the line-mode lookup, DAWG_LISTS_SIZE words
// (zavgen::packed_lists): each list as the set of its letters (bit L for the letter
// a + L) followed by a node word for each of them, in order, whose child index is the
// place in DAWG_LISTS of its children's list. Word 0 is an empty list, the children of
// a node that has none; the root list is at ROOT_LIST.
extern const std::uint32_t DAWG_LISTS[];
extern const std::size_t DAWG_LISTS_SIZE;
inline constexpr std::uint32_t ROOT_LIST = 1;
// For every beginning of three letters a to z, at ((first * 26) + second) * 26 + third
// (a being 0): the node word of its third letter in DAWG_LISTS, or 0 when no listed
// word begins so.
inline constexpr std::size_t AFTER_THREE_SIZE = 26 * 26 * 26;
extern const std::uint32_t DAWG_AFTER_THREE[];

// The word list the table was made from, for the banner.
extern const char* const WORDLIST_NAME;
extern const char* const WORDLIST_RIGHTS;
extern const std::uint32_t WORDLIST_WORDS;
// The SHA-256 of the words, one a line, as 64 lower-case hexadecimal digits.
extern const char* const WORDLIST_SHA256;

}  // namespace zav
