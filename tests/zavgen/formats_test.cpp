#include "zavgen/formats.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string source_of(const zavgen::TableSource& table) {
  std::string text;
  zavgen::write_table_source(table, [&](std::string_view piece) { text += piece; });
  return text;
}

zavgen::TableSource table_source(std::string_view lexicon, std::string bytes) {
  return {*zavgen::symbols_of(lexicon), std::move(bytes), 9, 1356, "SCOWL", "(c) 2000-2011 Kevin Atkinson",
          "SCOWL size 80", "permissive", 244620, "0123abcd"};
}

struct Named {
  const char* lexicon;
  const char* table;  // empty: no lexicon's name
  const char* word_list;
};

TEST(Symbols, AreTheDesignsForEnAndTheLexiconsOwnForAnyOther) {
  const Named cases[] = {
      {"en", "DAWG", "WORDLIST"},
      {"enable", "DAWG_ENABLE", "WORDLIST_ENABLE"},
      {"en_gb2", "DAWG_EN_GB2", "WORDLIST_EN_GB2"},
      {"abcdefghijklmnop", "DAWG_ABCDEFGHIJKLMNOP", "WORDLIST_ABCDEFGHIJKLMNOP"},
      {"", "", ""},
      {"abcdefghijklmnopq", "", ""},
      {"EN", "", ""},
      {"2en", "", ""},
      {"_en", "", ""},
      {"en-gb", "", ""},
      {"en gb", "", ""},
  };
  for (const Named& c : cases) {
    const auto symbols = zavgen::symbols_of(c.lexicon);
    if (*c.table == '\0') {
      EXPECT_EQ(symbols, std::nullopt) << '"' << c.lexicon << '"';
      continue;
    }
    ASSERT_TRUE(symbols) << c.lexicon;
    EXPECT_EQ(symbols->table, c.table);
    EXPECT_EQ(symbols->word_list, c.word_list);
  }
}

// Every name the source defines is its lexicon's, declared before it is defined, and
// the table and the index come from the bytes file as raw data under C names.
TEST(TableSource, DefinesTheLexiconsNamesOnly) {
  const std::string source = source_of(table_source("fr", "/build/dawg_fr.bin"));
  for (const char* line : {
           "    \".section zav_tables,\\042a\\042\\012\"\n",  // every table apart from other constants
           "    \".globl DAWG_FR\\012\"\n",
           "    \".incbin \\042/build/dawg_fr.bin\\042, 0, 36\\012\"\n",
           "    \".globl DAWG_FR_BEGINNINGS\\012\"\n",
           "    \".incbin \\042/build/dawg_fr.bin\\042, 36, 5424\\012\"\n",
           "extern \"C\" const std::uint32_t DAWG_FR[];\n",
           "extern \"C\" const std::uint32_t DAWG_FR_BEGINNINGS[];\n",
           "extern const std::size_t DAWG_FR_SIZE;\n",
           "const std::size_t DAWG_FR_SIZE = 9;\n",
           "const std::size_t DAWG_FR_BEGINNINGS_SIZE = 1356;\n",
           "const char* const WORDLIST_FR_NAME = \"SCOWL\";\n",
           "const char* const WORDLIST_FR_RIGHTS = \"(c) 2000-2011 Kevin Atkinson\";\n",
           "const char* const WORDLIST_FR_TITLE = \"SCOWL size 80\";\n",
           "const char* const WORDLIST_FR_LICENCE = \"permissive\";\n",
           "const std::uint32_t WORDLIST_FR_WORDS = 244620;\n",
           "const char* const WORDLIST_FR_SHA256 = \"0123abcd\";\n",
       }) {
    EXPECT_NE(source.find(line), std::string::npos) << line << "in\n" << source;
  }
  EXPECT_EQ(source.find("DAWG;"), std::string::npos);
  EXPECT_EQ(source.find("WORDLIST_NAME"), std::string::npos);
  EXPECT_NE(source_of(table_source("en", "/b")).find("const char* const WORDLIST_NAME = \"SCOWL\";\n"), std::string::npos);
}

// The program's list of its lexicons: each entry made of the names that its table's
// source defines, in the order given, the first the default.
TEST(LexiconsSource, ListsEachLexiconByTheNamesOfItsTable) {
  std::string source;
  const std::string_view lexicons[] = {"nl", "en"};
  zavgen::write_lexicons_source(lexicons, [&](std::string_view piece) { source += piece; });
  for (const char* line : {
           "#include \"zav/lexicons.h\"\n",
           "extern \"C\" const std::uint32_t DAWG_NL[];\n",
           "extern const std::size_t DAWG_NL_BEGINNINGS_SIZE;\n",
           "extern const char* const WORDLIST_NL_TITLE;\n",
           "extern const std::uint32_t WORDLIST_NL_WORDS;\n",
           "extern \"C\" const std::uint32_t DAWG[];\n",
           "std::span<const Lexicon> lexicons() {\n",
       }) {
    EXPECT_NE(source.find(line), std::string::npos) << line << "in\n" << source;
  }
  const std::size_t nl = source.find(
      "      {\"nl\", WORDLIST_NL_TITLE, WORDLIST_NL_LICENCE, WORDLIST_NL_NAME, WORDLIST_NL_RIGHTS, WORDLIST_NL_WORDS, "
      "WORDLIST_NL_SHA256, {DAWG_NL, DAWG_NL_SIZE}, {DAWG_NL_BEGINNINGS, DAWG_NL_BEGINNINGS_SIZE}},\n");
  const std::size_t en = source.find(
      "      {\"en\", WORDLIST_TITLE, WORDLIST_LICENCE, WORDLIST_NAME, WORDLIST_RIGHTS, WORDLIST_WORDS, "
      "WORDLIST_SHA256, {DAWG, DAWG_SIZE}, {DAWG_BEGINNINGS, DAWG_BEGINNINGS_SIZE}},\n");
  ASSERT_NE(nl, std::string::npos) << source;
  ASSERT_NE(en, std::string::npos) << source;
  EXPECT_LT(nl, en);
}

// The file's name reaches the assembler as it is, whatever bytes it holds: escaped for
// the assembler's string, then for the C++ literal around it.
TEST(TableSource, EscapesTheBytesFileNameTwice) {
  const std::string source = source_of(table_source("en", "/a \"b\"\\c\n"));
  EXPECT_NE(source.find("\".incbin \\042/a \\134042b\\134042\\134134c\\134012\\042, 0, 36\\012\""), std::string::npos)
      << source;
}

TEST(TableBytes, AreTheNodeWordsLeastSignificantByteFirst) {
  const std::uint32_t table[] = {0x61800000, 0x7A42C5B3};
  EXPECT_EQ(zavgen::table_bytes(table), std::string("\x00\x00\x80\x61\xB3\xC5\x42\x7A", 8));
  EXPECT_EQ(zavgen::table_bytes_path("/build/dawg_en.cpp"), "/build/dawg_en.bin");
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
