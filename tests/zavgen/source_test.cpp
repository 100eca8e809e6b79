#include <gtest/gtest.h>

#include <string>

#include "zavgen/source.h"

namespace {

std::string source_of(std::span<const std::uint32_t> table, std::string_view name, std::string_view rights,
                      std::uint32_t words) {
  std::string text;
  zavgen::write_table_source(table, name, rights, words, "0123abcd", [&](std::string_view piece) { text += piece; });
  return text;
}

TEST(TableSource, DefinesTheTableEightNodeWordsALine) {
  const std::uint32_t table[] = {1, 2, 3, 4, 5, 6, 7, 8, 0x7A42C5B3};
  EXPECT_EQ(source_of(table, "SCOWL", "(c) 2000-2011 Kevin Atkinson", 244620),
            "// Made by zavgen from the word list; every build makes it again.\n"
            "#include \"zav/zav.h\"\n"
            "\n"
            "namespace zav {\n"
            "\n"
            "const char* const WORDLIST_NAME = \"SCOWL\";\n"
            "const char* const WORDLIST_RIGHTS = \"(c) 2000-2011 Kevin Atkinson\";\n"
            "const std::uint32_t WORDLIST_WORDS = 244620;\n"
            "const char* const WORDLIST_SHA256 = \"0123abcd\";\n"
            "\n"
            "const std::uint32_t DAWG[] = {\n"
            "0x00000001, 0x00000002, 0x00000003, 0x00000004, 0x00000005, 0x00000006, 0x00000007, 0x00000008,\n"
            "0x7A42C5B3,\n"
            "};\n"
            "\n"
            "const std::size_t DAWG_SIZE = sizeof DAWG / sizeof DAWG[0];\n"
            "\n"
            "}  // namespace zav\n");
}

TEST(TableSource, HandsALargeTableOverInPieces) {
  const std::vector<std::uint32_t> table(100000, 0x61C00000);
  std::size_t pieces = 0;
  std::string text;
  zavgen::write_table_source(table, "n", "r", 1, "0123abcd", [&](std::string_view piece) {
    ++pieces;
    text += piece;
  });
  EXPECT_GT(pieces, 2u);
  EXPECT_EQ(text.size() - source_of({}, "n", "r", 1).size(), 100000u * 12);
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
