#include "zavgen/source.h"

namespace zavgen {

std::string string_literal(std::string_view text) {
  static constexpr char OCTAL[] = "01234567";
  std::string literal = "\"";
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    // A question mark is escaped too, so that no trigraph can form.
    if (code >= 0x20 && code < 0x7F && c != '"' && c != '\\' && c != '?') {
      literal += c;
    } else {
      // Always three digits, so that a digit after the escape cannot join it.
      literal += '\\';
      literal += OCTAL[code >> 6];
      literal += OCTAL[(code >> 3) & 7];
      literal += OCTAL[code & 7];
    }
  }
  return literal + '"';
}

void write_table_source(std::span<const std::uint32_t> table, std::string_view name,
                        std::string_view rights, std::uint32_t words, std::string_view sha256,
                        const std::function<void(std::string_view)>& out) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  static constexpr std::size_t ENTRY = 12;  // "0x61003A1C, "
  std::string head =
      "// Made by zavgen from the word list; every build makes it again.\n"
      "#include \"zav/zav.h\"\n\n"
      "namespace zav {\n\n";
  head += "const char* const WORDLIST_NAME = " + string_literal(name) + ";\n";
  head += "const char* const WORDLIST_RIGHTS = " + string_literal(rights) + ";\n";
  head += "const std::uint32_t WORDLIST_WORDS = " + std::to_string(words) + ";\n";
  head += "const char* const WORDLIST_SHA256 = " + string_literal(sha256) + ";\n\n";
  head += "const std::uint32_t DAWG[] = {\n";
  out(head);

  char piece[ENTRY * 8 * 512];
  std::size_t used = 0;
  for (std::size_t n = 0; n < table.size(); ++n) {
    if (used == sizeof piece) {
      out({piece, used});
      used = 0;
    }
    char* entry = piece + used;
    entry[0] = '0';
    entry[1] = 'x';
    for (int digit = 0; digit < 8; ++digit) entry[2 + digit] = HEX[(table[n] >> (28 - 4 * digit)) & 0xF];
    entry[10] = ',';
    entry[11] = n % 8 == 7 || n + 1 == table.size() ? '\n' : ' ';
    used += ENTRY;
  }
  out({piece, used});
  out("};\n\n"
      "const std::size_t DAWG_SIZE = sizeof DAWG / sizeof DAWG[0];\n\n"
      "}  // namespace zav\n");
}

}  // namespace zavgen
