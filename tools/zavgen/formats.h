// What the generator writes: a lexicon's table and its index of beginnings as raw
// bytes in a file of their own, and a small C++ source that has the assembler take
// them in as they are (.incbin) under names with C linkage, beside the sizes and the
// list's name, rights holder, title, licence, number of words and digest. The bytes go
// in as a block, so that the table's translation unit compiles in a blink rather than
// parsing a literal for every node word.
//
// Every name a source defines is its lexicon's, so that the sources of several
// lexicons can be compiled into one program; the program finds them through the
// source of its lexicons (zav/lexicons.h), which the generator writes too.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zavgen {

// The names that the source of a lexicon defines. The lexicon en has the names that
// zav/table.h declares (DAWG, DAWG_SIZE, DAWG_BEGINNINGS, DAWG_BEGINNINGS_SIZE,
// WORDLIST_NAME, ..., and WORDLIST_TITLE and WORDLIST_LICENCE); any other, say xx, the same names with its own in capitals
// after DAWG and WORDLIST (DAWG_XX, DAWG_XX_SIZE, ..., WORDLIST_XX_NAME, ...).
struct Symbols {
  std::string table;  // the node words; the others are named after it
  std::string word_list;  // the prefix of the list's facts
};

// The symbols of LEXICON, or nothing when it is no lexicon's name: one to sixteen of
// a to z, 0 to 9 and _, beginning with a letter.
std::optional<Symbols> symbols_of(std::string_view lexicon);

// The node words, each in four bytes, least significant first: the order of every
// target the generated source accepts.
std::string table_bytes(std::span<const std::uint32_t> table);

// Where the bytes of the table whose source is at SOURCE go: beside it, its extension
// replaced by .bin.
std::string table_bytes_path(const std::string& source);

// A lexicon's source: its names, the file of its bytes (an absolute path, holding the
// table's node words and then the index's words), and the list's facts.
struct TableSource {
  Symbols symbols;
  std::string bytes;
  std::size_t table_size = 0;  // in words
  std::size_t index_size = 0;
  std::string_view name;
  std::string_view rights;
  std::string_view title;
  std::string_view licence;
  std::uint32_t words = 0;
  std::string_view sha256;  // of its words one a line, in hexadecimal
};

// Hands the source to OUT, piece by piece.
void write_table_source(const TableSource& source, const std::function<void(std::string_view)>& out);

// Hands to OUT the source that defines zav::lexicons() over the lexicons named
// LEXICONS, in their order, each with what the source of its table defines. Each name
// is one that symbols_of takes.
void write_lexicons_source(std::span<const std::string_view> lexicons,
                           const std::function<void(std::string_view)>& out);

// TEXT as a C++ string literal: printable ASCII stays, every other byte, the quote and
// the backslash become escapes.
std::string string_literal(std::string_view text);

}  // namespace zavgen
