// The table as a C++ source that the program compiles in.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace zavgen {

// Hands the source to OUT, piece by piece. It defines zav::DAWG,
// DAWG_SIZE and the word list's WORDLIST_NAME, WORDLIST_RIGHTS, WORDLIST_WORDS and
// WORDLIST_SHA256 (SHA256, the digest of its words one a line, in hexadecimal).
// The table is a braced array of hexadecimal literals, eight a line, which compilers
// read fast.
void write_table_source(std::span<const std::uint32_t> table, std::string_view name,
                        std::string_view rights, std::uint32_t words, std::string_view sha256,
                        const std::function<void(std::string_view)>& out);

// TEXT as a C++ string literal: printable ASCII stays, every other byte, the quote and
// the backslash become escapes.
std::string string_literal(std::string_view text);

}  // namespace zavgen
