// The lexicons compiled into the program: each a word list with a short name, made
// into its own table by the generator, and the one that VALID and VALID_RUN walk.
// The build chooses them (ZAV_LEXICONS) and the generator writes lexicons(); the
// first is the program's default, in use until the program chooses another.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace zav {

struct Lexicon {
  const char* name;     // short, for the command line and the log's name: "en"
  const char* title;    // what the list is: "SCOWL size 80 (American and British English)"
  const char* licence;  // its licence, as an SPDX identifier where one exists
  // The list's name for the banner, its rights holder, its number of words and the
  // SHA-256 of its words one a line (64 lower-case hexadecimal digits).
  const char* banner;
  const char* rights;
  std::uint32_t words;
  const char* sha256;
  std::span<const std::uint32_t> table;
  std::span<const std::uint32_t> beginnings;  // the index of the table's beginnings
};

// Every lexicon of the program, at least one, the default first.
std::span<const Lexicon> lexicons();

// The lexicon named NAME, or none.
const Lexicon* find_lexicon(std::string_view name);

// The lexicon that VALID and VALID_RUN walk: the default until use_lexicon. A program
// chooses once, before it checks.
const Lexicon& lexicon_in_use();
void use_lexicon(const Lexicon& lexicon);

}  // namespace zav
