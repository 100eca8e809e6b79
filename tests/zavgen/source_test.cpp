#include <gtest/gtest.h>

#include <string>

#include "zavgen/source.h"

namespace {

std::string source_of(std::size_t size, std::size_t lists_size, const std::string& bytes, std::string_view name, std::string_view rights,
                      std::uint32_t words) {
  std::string text;
  zavgen::write_table_source(size, lists_size, bytes, name, rights, words, "0123abcd", [&](std::string_view piece) { text += piece; });
  return text;
}

TEST(TableSource, TakesTheTableItsListsAndTheirIndexInFromTheirBytesUnderTheirNames) {
  EXPECT_EQ(source_of(9, 12, "/build/src/zav/dawg_table.bin", "SCOWL", "(c) 2000-2011 Kevin Atkinson", 244620),
            "// Made by zavgen from the word list; every build makes it again.\n"
            "#include \"zav/table.h\"\n"
            "\n"
            "static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, \"the table's bytes are least significant first\");\n"
            "\n"
            "// The node words, the packed lists and the index of the beginnings of three letters,\n"
            "// read by the assembler from the generator's file as they are.\n"
            "asm(\n"
            "    \".section .rodata._ZN3zav4DAWGE,\\042a\\042\\012\"\n"
            "    \".balign 64\\012\"\n"
            "    \".globl _ZN3zav4DAWGE\\012\"\n"
            "    \".type _ZN3zav4DAWGE, @object\\012\"\n"
            "    \".size _ZN3zav4DAWGE, 36\\012\"\n"
            "    \"_ZN3zav4DAWGE:\\012\"\n"
            "    \".incbin \\042/build/src/zav/dawg_table.bin\\042, 0, 36\\012\"\n"
            "    \".previous\\012\"\n"
            "    \".section .rodata._ZN3zav10DAWG_LISTSE,\\042a\\042\\012\"\n"
            "    \".balign 64\\012\"\n"
            "    \".globl _ZN3zav10DAWG_LISTSE\\012\"\n"
            "    \".type _ZN3zav10DAWG_LISTSE, @object\\012\"\n"
            "    \".size _ZN3zav10DAWG_LISTSE, 48\\012\"\n"
            "    \"_ZN3zav10DAWG_LISTSE:\\012\"\n"
            "    \".incbin \\042/build/src/zav/dawg_table.bin\\042, 36, 48\\012\"\n"
            "    \".previous\\012\"\n"
            "    \".section .rodata._ZN3zav16DAWG_AFTER_THREEE,\\042a\\042\\012\"\n"
            "    \".balign 64\\012\"\n"
            "    \".globl _ZN3zav16DAWG_AFTER_THREEE\\012\"\n"
            "    \".type _ZN3zav16DAWG_AFTER_THREEE, @object\\012\"\n"
            "    \".size _ZN3zav16DAWG_AFTER_THREEE, 70304\\012\"\n"
            "    \"_ZN3zav16DAWG_AFTER_THREEE:\\012\"\n"
            "    \".incbin \\042/build/src/zav/dawg_table.bin\\042, 84, 70304\\012\"\n"
            "    \".previous\\012\");\n"
            "\n"
            "namespace zav {\n"
            "\n"
            "const std::size_t DAWG_SIZE = 9;\n"
            "const std::size_t DAWG_LISTS_SIZE = 12;\n"
            "\n"
            "const char* const WORDLIST_NAME = \"SCOWL\";\n"
            "const char* const WORDLIST_RIGHTS = \"(c) 2000-2011 Kevin Atkinson\";\n"
            "const std::uint32_t WORDLIST_WORDS = 244620;\n"
            "const char* const WORDLIST_SHA256 = \"0123abcd\";\n"
            "\n"
            "}  // namespace zav\n");
}

// The file's name reaches the assembler as it is, whatever bytes it holds: escaped for
// the assembler's string, then for the C++ literal around it.
TEST(TableSource, EscapesTheBytesFileNameTwice) {
  const std::string source = source_of(1, 2, "/a \"b\"\\c\n", "n", "r", 1);
  EXPECT_NE(source.find("\".incbin \\042/a \\134042b\\134042\\134134c\\134012\\042, 0, 4\\012\""), std::string::npos) << source;
}

TEST(TableBytes, AreTheNodeWordsLeastSignificantByteFirst) {
  const std::uint32_t table[] = {0x61800000, 0x7A42C5B3};
  EXPECT_EQ(zavgen::table_bytes(table), std::string("\x00\x00\x80\x61\xB3\xC5\x42\x7A", 8));
  EXPECT_EQ(zavgen::table_bytes_path("/build/dawg_table.cpp"), "/build/dawg_table.bin");
}

struct Literal {
  const char* name;
  const char* text;
  const char* literal;
};

// Names the case in test output.
void PrintTo(const Literal& param, std::ostream* out) { *out << param.name; }

class StringLiteral : public testing::TestWithParam<Literal> {};

TEST_P(StringLiteral, EscapesWhatCannotStandInALiteral) {
  EXPECT_EQ(zavgen::string_literal(GetParam().text), GetParam().literal);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StringLiteral,
    testing::Values(Literal{"Empty", "", "\"\""}, Literal{"Plain", "My list (c) 2024", "\"My list (c) 2024\""},
                    Literal{"QuoteAndBackslash", "a\"b\\c", "\"a\\042b\\134c\""},
                    Literal{"HighByte", "caf\xE9", "\"caf\\351\""},
                    // A digit after an escape must not join it.
                    Literal{"DigitAfterEscape", "x\n1", "\"x\\0121\""},
                    // "??/" would be a trigraph for a backslash.
                    Literal{"QuestionMarks", "a\?\?/b?", "\"a\\077\\077/b\\077\""},
                    Literal{"ControlCharacters", "tab\there\x7F", "\"tab\\011here\\177\""}),
    [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
