// The table as the program compiles it in: its node words, its packed lists and the
// index of its beginnings of three letters as raw bytes in a file of their own, and a
// small C++ source that has the assembler take them in as they are (.incbin) under the
// names zav::DAWG, zav::DAWG_LISTS and zav::DAWG_AFTER_THREE, beside the list's
// name, rights holder and size.
// The bytes go in as a block, so that the table's translation unit compiles in a
// blink rather than parsing a literal for every node word.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace zavgen {

// The node words, each in four bytes, least significant first: the order of every
// target the generated source accepts.
std::string table_bytes(std::span<const std::uint32_t> table);

// Where the bytes of the table whose source is at SOURCE go: beside it, its extension
// replaced by .bin.
std::string table_bytes_path(const std::string& source);

// Hands the source to OUT, piece by piece. It defines zav::DAWG from the SIZE node
// words in the file BYTES (an absolute path), zav::DAWG_LISTS from the LISTS_SIZE words
// after them and zav::DAWG_AFTER_THREE from the zav::AFTER_THREE_SIZE words after
// those, DAWG_SIZE, DAWG_LISTS_SIZE, and the word list's
// WORDLIST_NAME, WORDLIST_RIGHTS, WORDLIST_WORDS and
// WORDLIST_SHA256 (SHA256, the digest of its words one a line, in hexadecimal).
void write_table_source(std::size_t size, std::size_t lists_size, const std::string& bytes, std::string_view name,
                        std::string_view rights, std::uint32_t words, std::string_view sha256,
                        const std::function<void(std::string_view)>& out);

// TEXT as a C++ string literal: printable ASCII stays, every other byte, the quote and
// the backslash become escapes.
std::string string_literal(std::string_view text);

}  // namespace zavgen
