// The walk over small tables: the edge cases of a lookup, and a broken table.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <variant>

#include "common/fatal.h"
#include "zav/zav.h"
#include "zavgen/dawg.h"

namespace {

// "a" is a one-letter word; "jump" is a word and the beginning of others; "jumps" ends
// on the last node of the list e, i, s, "zoo" on one-node lists.
constexpr char LIST[] = "a\njump\njumped\njumping\njumps\nzoo\n";

const std::vector<std::uint32_t>& table() {
  static const std::vector<std::uint32_t> built = std::get<zavgen::Built>(zavgen::build(LIST)).table;
  return built;
}

struct Case {
  const char* name;
  std::string word;
  bool valid;
};

// Names the case in test output.
void PrintTo(const Case& param, std::ostream* out) { *out << param.name; }

const Case CASES[] = {
    {"EmptyWord", "", false},
    {"OneLetterWord", "a", true},
    {"OneLetterRootWithoutWord", "j", false},
    {"OneLetterWithoutChildren", "b", false},
    {"ListedWord", "jumped", true},
    {"WordThatIsAlsoABeginning", "jump", true},
    {"BeginningThatIsNoWord", "jum", false},
    {"ShortBeginningThatIsNoWord", "ju", false},
    {"MatchOnTheLastNodeOfAList", "jumps", true},
    {"MatchOnOneNodeLists", "zoo", true},
    {"LetterNotInTheChildList", "jumpx", false},
    {"LetterAfterANodeWithoutChildren", "jumpsa", false},
    {"LongerThanTheLongest", "jumpinged", false},
    {"UpperCaseFirst", "Jump", false},
    {"UpperCaseLater", "juMp", false},
    {"UpperCaseWhole", "JUMPS", false},
    {"DigitFirst", "1jump", false},
    {"SpaceFirst", " jump", false},
    {"HyphenLater", "jump-", false},
    {"HighByteFirst", "\xE9jump", false},
    {"HighByteLater", "jump\xE9", false},
    {"HighByteInPlaceOfALetter", std::string("jum") + static_cast<char>(0x80 | 'p'), false},
    {"LetterCodeBelowA", "jump`", false},
    {"LetterCodeAboveZ", "jump{", false},
    {"TwoWords", "jump zoo", false},
};

class Walk : public testing::TestWithParam<Case> {};

TEST_P(Walk, AnswersWhetherTheWordIsListed) {
  EXPECT_EQ(zav::walk(table(), GetParam().word.c_str()), GetParam().valid);
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, Walk, testing::ValuesIn(CASES),
                         [](const auto& instance) { return std::string(instance.param.name); });

// A word that cannot begin with a letter is answered before the table is read: over an
// empty table any read would end the run.
TEST(Walk, DoesNotReadTheTableForAWordThatCannotBegin) {
  for (const char* word : {"", "A", "Zoo", "1", " ", "`a", "{a", "\x80", "\xFF"}) {
    EXPECT_FALSE(zav::walk({}, word)) << word;
  }
}

struct Broken {
  const char* name;
  std::function<void(std::vector<std::uint32_t>&)> breaking;
  const char* word;
  const char* report;  // a regular expression
};

// Names the case in test output.
void PrintTo(const Broken& param, std::ostream* out) { *out << param.name; }

const std::uint32_t J = 'j' - 'a';

const Broken BROKEN[] = {
    {"RootListCutShort", [](auto& t) { t.resize(J); }, "j", "node 9 is outside the table of 9 nodes"},
    {"ChildIndexPastTheEnd", [](auto& t) { t[J] = (t[J] & ~zav::NODEMASK) | 37; }, "ju",
     "node 37 is outside the table of 37 nodes"},
    // The list after z, the last of the table: without NODEEND, a letter it lacks runs
    // the scan off the end.
    {"LastListWithoutNodeend", [](auto& t) { t.back() &= ~zav::NODEEND; }, "zx",
     "node 37 is outside the table of 37 nodes"},
};

class WalkBrokenTable : public testing::TestWithParam<Broken> {};

TEST_P(WalkBrokenTable, EndsTheRunWithAReport) {
  std::vector<std::uint32_t> broken = table();
  ASSERT_EQ(broken.size(), 37u);
  GetParam().breaking(broken);
  EXPECT_EXIT(
      {
        common::set_fatal_report_fd(STDERR_FILENO);
        zav::walk(broken, GetParam().word);
      },
      testing::ExitedWithCode(common::FATAL_EXIT_CODE), std::string("^zavcheck: word graph: ") + GetParam().report);
}

INSTANTIATE_TEST_SUITE_P(Tables, WalkBrokenTable, testing::ValuesIn(BROKEN),
                         [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
