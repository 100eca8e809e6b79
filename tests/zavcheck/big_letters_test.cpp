// The large letters: the font's rows, every capital drawn, and words laid out
// in bands that fit a width.
#include "zavcheck/big_letters.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace zavcheck {
namespace {

TEST(BigLetters, AWordIsItsLettersTwoCellsADotWithABlankDotBetween) {
  EXPECT_EQ(big_letters("AZ"), (std::vector<std::string>{
                                   "  ######    ##########",
                                   "##      ##        ##  ",
                                   "##########      ##    ",
                                   "##      ##    ##      ",
                                   "##      ##  ##########",
                               }));
  EXPECT_EQ(big_letters("I", 2), (std::vector<std::string>{
                                     "####################",
                                     "####################",
                                     "        ####        ",
                                     "        ####        ",
                                     "        ####        ",
                                     "        ####        ",
                                     "        ####        ",
                                     "        ####        ",
                                     "####################",
                                     "####################",
                                 }));
  EXPECT_EQ(big_letters("a1 "), std::vector<std::string>(5, std::string(34, ' '))) << "only capitals are drawn";
  EXPECT_EQ(big_width("GOOD"), 46u);
  EXPECT_EQ(big_width("BAD"), 34u);
  EXPECT_EQ(big_width(""), 0u);
}

// Every capital is drawn, with a painted dot in its first and last column of
// dots and in its top and bottom rows, and no two alike.
TEST(BigLetters, EveryCapitalIsALetterOfItsOwn) {
  std::set<std::vector<std::string>> drawn;
  for (char c = 'A'; c <= 'Z'; ++c) {
    SCOPED_TRACE(std::string(1, c));
    const std::vector<std::string> rows = big_letters(std::string(1, c));
    ASSERT_EQ(rows.size(), BIG_ROWS);
    std::string left, right;
    for (const std::string& row : rows) {
      ASSERT_EQ(row.size(), 10u);
      left += row.substr(0, 2);
      right += row.substr(8, 2);
    }
    EXPECT_NE(left.find('#'), std::string::npos);
    EXPECT_NE(right.find('#'), std::string::npos);
    EXPECT_NE(rows.front().find('#'), std::string::npos);
    EXPECT_NE(rows.back().find('#'), std::string::npos);
    EXPECT_TRUE(drawn.insert(rows).second) << "drawn like another letter";
  }
}

TEST(BigLetters, BandsHoldWholeWordsAsManyAsFit) {
  struct Case {
    std::string words;
    std::uint32_t width;
    std::vector<std::string> bands;
  };
  const Case cases[] = {
      {"CAT DOG", 80, {"CAT", "DOG"}},
      {"CAT DOG", 82, {"CAT DOG"}},      // seven letters, the space a blank one
      {"A B C", 34, {"A B", "C"}},
      {"CAT DOG", 34, {"CAT", "DOG"}},   // exactly as wide as a word
      {"CAT DOG", 33, {}},               // a word wider than the width
      {"CATSXYZ DOG", 80, {}},
      {"", 80, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(big_bands(c.words, c.width), c.bands) << c.words << " in " << c.width;
  }
}

}  // namespace
}  // namespace zavcheck
