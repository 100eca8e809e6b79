/*
 * Turns a lexicon's name into the names its source defines, the node words into bytes, and builds
 * the two generated C++ sources as whole strings before handing each to OUT in one call. A table's
 * source is a top-level asm statement whose lines are each a C++ string literal; inside them the
 * path of the byte file is an assembler string, so text can pass through two layers of escaping.
 * It then declares and defines the lexicon's constants. The lexicons' source declares every
 * lexicon's names and gathers them into one static array that zav::lexicons() returns.
 */
#include "zavgen/formats.h"

#include <filesystem>
#include <initializer_list>

namespace zavgen {
namespace {

// C++ string literals and the assembler's strings read the same three-digit octal
// escapes.
void append_octal(std::string& to, unsigned char code) {
  static constexpr char OCTAL[] = "01234567";
  to += '\\';
  // A byte needs at most three octal digits: code >> 6 is 0 to 3 for 0 to 255. For example, the
  // quote, 0x22 or 34, becomes \042.
  to += OCTAL[code >> 6];
  to += OCTAL[(code >> 3) & 7];
  to += OCTAL[code & 7];
}

// TEXT as an assembler string: printable ASCII stays, every other byte, the quote and
// the backslash become escapes.
std::string assembler_string(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 0x20 && code < 0x7F && c != '"' && c != '\\') {
      quoted += c;
    } else {
      append_octal(quoted, code);
    }
  }
  return quoted + '"';
}

}  // namespace

std::optional<Symbols> symbols_of(std::string_view lexicon) {
  // The length (1 to 16) and the leading letter are checked here; the loop below checks every
  // character, so a name like "9x" or an empty one is refused before any symbol is made.
  if (lexicon.empty() || lexicon.size() > 16 || lexicon[0] < 'a' || lexicon[0] > 'z') return std::nullopt;
  std::string own = "_";
  for (const char c : lexicon) {
    if (c >= 'a' && c <= 'z') {
      // Letters are put in capitals and digits and _ kept, so "xx" gives "_XX" and then DAWG_XX
      // and WORDLIST_XX.
      own += static_cast<char>(c - 'a' + 'A');
    } else if ((c >= '0' && c <= '9') || c == '_') {
      own += c;
    } else {
      return std::nullopt;
    }
  }
  // Only en drops the suffix, giving the plain DAWG and WORDLIST names.
  if (lexicon == "en") own.clear();
  return Symbols{"DAWG" + own, "WORDLIST" + own};
}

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
    // Shifts of 0, 8, 16 and 24 put the low byte first; the cast keeps the low eight bits, so
    // 0x01020304 gives the bytes 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(word >> shift);
  }
  return bytes;
}

std::string table_bytes_path(const std::string& source) {
  // Only the last extension is swapped, so "gen/dawg.cpp" becomes "gen/dawg.bin"; a path without
  // one just gains ".bin".
  return std::filesystem::path(source).replace_extension(".bin").string();
}

void write_table_source(const TableSource& s, const std::function<void(std::string_view)>& out) {
  const std::string& table = s.symbols.table;
  const std::string index = table + "_BEGINNINGS";
  const std::string& facts = s.symbols.word_list;
  std::string source =
      "// Made by zavgen from the word list; every build makes it again.\n"
      "#include \"zav/table.h\"\n\n"
      "static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, \"the table's bytes are least significant first\");\n\n"
      "// The node words, then the index of beginnings, read by the assembler from the\n"
      "// generator's file as they are, into a section that the tables of every lexicon\n"
      "// share, apart from the program's other constants: the pages around a constant\n"
      "// that is read, which the system maps with it, are then never a table's.\n"
      "asm(";
  // Both symbols come from the same file: .incbin takes the path, a byte offset and a byte count.
  // The index is skipped past the table's words, so with table_size 1000 its offset is 4000 bytes
  // and its length index_size times 4.
  auto define = [&](const std::string& symbol, std::size_t skip, std::size_t words) {
    const std::string length = std::to_string(words * 4);
    for (const std::string& line : std::initializer_list<std::string>{
             ".section zav_tables,\"a\"", ".balign 64", ".globl " + symbol, ".type " + symbol + ", @object",
             ".size " + symbol + ", " + length, symbol + ":",
             ".incbin " + assembler_string(s.bytes) + ", " + std::to_string(skip) + ", " + length, ".previous"}) {
      // Each assembler line keeps its own line end and becomes a separate literal; the compiler
      // joins adjacent literals into the single asm string.
      source += "\n    " + string_literal(line + '\n');
    }
  };
  define(table, 0, s.table_size);
  // The index must be defined after the table, because its offset is the table's size in bytes.
  define(index, s.table_size * 4, s.index_size);
  source += ");\n\nnamespace zav {\n\n";
  // Each name is declared before it is defined, for the lexicons that zav/table.h does
  // not name: a constant without a declaration before it would be this file's own.
  source += "extern \"C\" const std::uint32_t " + table + "[];\n";
  source += "extern \"C\" const std::uint32_t " + index + "[];\n";
  const std::pair<std::string, std::string> constants[] = {
      {"const std::size_t " + table + "_SIZE", std::to_string(s.table_size)},
      {"const std::size_t " + index + "_SIZE", std::to_string(s.index_size)},
      {"const char* const " + facts + "_NAME", string_literal(s.name)},
      {"const char* const " + facts + "_RIGHTS", string_literal(s.rights)},
      {"const char* const " + facts + "_TITLE", string_literal(s.title)},
      {"const char* const " + facts + "_LICENCE", string_literal(s.licence)},
      {"const std::uint32_t " + facts + "_WORDS", std::to_string(s.words)},
      {"const char* const " + facts + "_SHA256", string_literal(s.sha256)},
  };
  for (const auto& [declaration, value] : constants) source += "extern " + declaration + ";\n";
  source += '\n';
  // String facts go in through string_literal and numbers through std::to_string, so a name or
  // licence with quotes or other bytes still compiles.
  for (const auto& [declaration, value] : constants) source += declaration + " = " + value + ";\n";
  source += "\n}  // namespace zav\n";
  out(source);
}

void write_lexicons_source(std::span<const std::string_view> lexicons,
                           const std::function<void(std::string_view)>& out) {
  std::string declarations, entries;
  for (const std::string_view lexicon : lexicons) {
    // Dereferenced without a check: every name passed in must be one that symbols_of accepts.
    const Symbols symbols = *symbols_of(lexicon);
    const std::string& table = symbols.table;
    const std::string index = table + "_BEGINNINGS";
    const std::string& facts = symbols.word_list;
    declarations += "extern \"C\" const std::uint32_t " + table + "[];\n"
                    "extern const std::size_t " + table + "_SIZE;\n"
                    "extern \"C\" const std::uint32_t " + index + "[];\n"
                    "extern const std::size_t " + index + "_SIZE;\n";
    for (const char* fact : {"_NAME", "_RIGHTS", "_TITLE", "_LICENCE", "_SHA256"}) {
      declarations += "extern const char* const " + facts + fact + ";\n";
    }
    declarations += "extern const std::uint32_t " + facts + "_WORDS;\n";
    // Each entry lists its fields in the order of aggregate initialisation: the lexicon's name,
    // title, licence, name, rights, word count, digest, then the table and the index each as
    // pointer and size.
    entries += "      {" + string_literal(lexicon) + ", " + facts + "_TITLE, " + facts + "_LICENCE, " + facts +
               "_NAME, " + facts + "_RIGHTS, " + facts + "_WORDS, " + facts + "_SHA256, {" + table + ", " + table +
               "_SIZE}, {" + index + ", " + index + "_SIZE}},\n";
  }
  out("// Made by zavgen from the build's lexicons; every build makes it again.\n"
      "#include \"zav/lexicons.h\"\n\n"
      "namespace zav {\n\n" +
      declarations +
      "\n"
      "std::span<const Lexicon> lexicons() {\n"
      "  // Made at the first call, from the constants that the tables' sources define.\n"
      "  static const Lexicon LEXICONS[] = {\n" +
      entries +
      "  };\n"
      "  return LEXICONS;\n"
      "}\n\n"
      "}  // namespace zav\n");
}

}  // namespace zavgen
