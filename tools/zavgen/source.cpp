#include "zavgen/source.h"

#include <filesystem>
#include <initializer_list>

#include "zav/table.h"

namespace zavgen {
namespace {

// C++ string literals and the assembler's strings read the same three-digit octal
// escapes.
void append_octal(std::string& to, unsigned char code) {
  static constexpr char OCTAL[] = "01234567";
  to += '\\';
  to += OCTAL[code >> 6];
  to += OCTAL[(code >> 3) & 7];
  to += OCTAL[code & 7];
}

// The symbols of zav::DAWG, zav::DAWG_LISTS and zav::DAWG_AFTER_THREE, namespace-scope
// arrays, under the Itanium C++ ABI that the program's targets follow; a symbol of any
// other name would fail the link.
constexpr std::string_view DAWG_SYMBOL = "_ZN3zav4DAWGE";
constexpr std::string_view LISTS_SYMBOL = "_ZN3zav10DAWG_LISTSE";
constexpr std::string_view AFTER_THREE_SYMBOL = "_ZN3zav16DAWG_AFTER_THREEE";

}  // namespace

std::string string_literal(std::string_view text) {
  std::string literal = "\"";
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    // A question mark is escaped too, so that no trigraph can form.
    if (code >= 0x20 && code < 0x7F && c != '"' && c != '\\' && c != '?') {
      literal += c;
    } else {
      // Always three digits, so that a digit after the escape cannot join it.
      append_octal(literal, code);
    }
  }
  return literal + '"';
}

std::string table_bytes(std::span<const std::uint32_t> table) {
  std::string bytes;
  bytes.reserve(table.size() * 4);
  for (const std::uint32_t word : table) {
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(word >> shift);
  }
  return bytes;
}

std::string table_bytes_path(const std::string& source) {
  return std::filesystem::path(source).replace_extension(".bin").string();
}

void write_table_source(std::size_t size, std::size_t lists_size, const std::string& bytes, std::string_view name,
                        std::string_view rights, std::uint32_t words, std::string_view sha256,
                        const std::function<void(std::string_view)>& out) {
  std::string path = "\"";  // the file's name as an assembler string
  for (const char c : bytes) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 0x20 && code < 0x7F && c != '"' && c != '\\') {
      path += c;
    } else {
      append_octal(path, code);
    }
  }
  path += '"';
  std::string source =
      "// Made by zavgen from the word list; every build makes it again.\n"
      "#include \"zav/table.h\"\n\n"
      "static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, \"the table's bytes are least significant first\");\n\n"
      "// The node words, the packed lists and the index of the beginnings of three letters,\n"
      "// read by the assembler from the generator's file as they are.\n"
      "asm(";
  auto define = [&](std::string_view symbol_name, std::size_t skip, std::size_t entries) {
    const std::string symbol(symbol_name);
    const std::string length = std::to_string(entries * 4);
    for (const std::string& line :
         std::initializer_list<std::string>{".section .rodata." + symbol + ",\"a\"", ".balign 64", ".globl " + symbol,
                                            ".type " + symbol + ", @object", ".size " + symbol + ", " + length,
                                            symbol + ":", ".incbin " + path + ", " + std::to_string(skip) + ", " + length,
                                            ".previous"}) {
      source += "\n    " + string_literal(line + '\n');
    }
  };
  define(DAWG_SYMBOL, 0, size);
  define(LISTS_SYMBOL, size * 4, lists_size);
  define(AFTER_THREE_SYMBOL, (size + lists_size) * 4, zav::AFTER_THREE_SIZE);
  source += ");\n\nnamespace zav {\n\n";
  source += "const std::size_t DAWG_SIZE = " + std::to_string(size) + ";\n";
  source += "const std::size_t DAWG_LISTS_SIZE = " + std::to_string(lists_size) + ";\n\n";
  source += "const char* const WORDLIST_NAME = " + string_literal(name) + ";\n";
  source += "const char* const WORDLIST_RIGHTS = " + string_literal(rights) + ";\n";
  source += "const std::uint32_t WORDLIST_WORDS = " + std::to_string(words) + ";\n";
  source += "const char* const WORDLIST_SHA256 = " + string_literal(sha256) + ";\n\n";
  source += "}  // namespace zav\n";
  out(source);
}

}  // namespace zavgen
