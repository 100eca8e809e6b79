// The word graph: the node table compiled into the program and the membership test.
//
// A node word holds a letter code in bits 24 to 31, WORDEND in bit 23, NODEEND in
// bit 22 and the index of the node's first child in bits 0 to 21 (0: no children).
// Nodes 0 to 25 are the root list, a to z; every other sibling list is a run of
// nodes whose last, and only its last, carries NODEEND.
#pragma once

#include <cstdint>
#include <span>

namespace zav {

inline constexpr std::uint32_t NODEMASK = 0x003FFFFF;
inline constexpr std::uint32_t NODEEND = 0x00400000;
inline constexpr std::uint32_t WORDEND = 0x00800000;

// The program's table, generated from the word list at build time.
extern const std::uint32_t DAWG[];
extern const std::size_t DAWG_SIZE;

// The word list the table was made from, for the banner.
extern const char* const WORDLIST_NAME;
extern const char* const WORDLIST_RIGHTS;
extern const std::uint32_t WORDLIST_WORDS;

// True exactly when W, a zero-terminated word, is in the program's word list.
bool VALID(const char* W);

// VALID's walk over any table: it scans a sibling list several nodes at a time. A
// read outside the table ends the run (exit 217).
bool walk(std::span<const std::uint32_t> table, const char* W);

// The plain walk, one node after another: the reference that walk is held against.
// Over any table it gives walk's answer, or ends the run with walk's report.
bool walk_reference(std::span<const std::uint32_t> table, const char* W);

}  // namespace zav
