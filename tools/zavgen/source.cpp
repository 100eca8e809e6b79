#include "zavgen/source.h"

namespace zavgen {

std::string string_literal(std::string_view text) {
  static constexpr char OCTAL[] = "01234567";
  std::string literal = "\"";
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 0x20 && code < 0x7F && c != '"' && c != '\\') {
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
                        std::string_view rights, std::uint32_t words,
                        const std::function<void(std::string_view)>& out) {
  static constexpr std::size_t PIECE = 64 * 1024;
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string text =
      "// Made by zavgen from the word list; every build makes it again.\n"
      "#include \"zav/zav.h\"\n\n"
      "namespace zav {\n\n";
  text += "const char* const WORDLIST_NAME = " + string_literal(name) + ";\n";
  text += "const char* const WORDLIST_RIGHTS = " + string_literal(rights) + ";\n";
  text += "const std::uint32_t WORDLIST_WORDS = " + std::to_string(words) + ";\n\n";
  text += "const std::uint32_t DAWG[] = {\n";
  for (std::size_t n = 0; n < table.size(); ++n) {
    if (text.size() > PIECE - 12) {
      out(text);
      text.clear();
    }
    const std::uint32_t word = table[n];
    text += "0x";
    for (int shift = 28; shift >= 0; shift -= 4) text += HEX[(word >> shift) & 0xF];
    text += n % 8 == 7 || n + 1 == table.size() ? ",\n" : ", ";
  }
  out(text);
  out("};\n\n"
      "const std::size_t DAWG_SIZE = sizeof DAWG / sizeof DAWG[0];\n\n"
      "}  // namespace zav\n");
}

}  // namespace zavgen
