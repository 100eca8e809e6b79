// The word graph: the node format, the tables and the indexes of their beginnings
// compiled into the program (table.h, one for each lexicon of lexicons.h), and the
// lookups the program makes, both over the table of the lexicon in use. Walks over any table, for the tests, the benchmarks and the generator,
// are in walks.h; zav.cpp holds the walks, made of sibling_scan.h's scans of a
// sibling list, beginnings.h's reads of the index and nodes.h's checked reads of a
// table; word_list.h writes the words of a table back out. zav uses only common.
#pragma once

#include <cstddef>
#include <span>

#include "zav/table.h"

namespace zav {

// True exactly when W, a zero-terminated word, is in the word list of the lexicon in
// use (lexicons.h).
bool VALID(const char* W);

// A run of words to look up together: the words back to back, each ended by a zero
// byte (an empty word is a lone zero). The look-up puts each word's answer in place of
// its zero.
inline constexpr char LISTED = '\x01';
inline constexpr char NOT_LISTED = '\x02';

// VALID for every word of RUN, each answer in place of the word's zero. The words are
// walked side by side over the same table, so that the reads of the table for
// different words overlap, and a walk that ends takes the next word at once: the words
// of many lines cost less together than one after another. Bytes after the last zero
// are no word and stay.
void VALID_RUN(std::span<char> run);

}  // namespace zav
