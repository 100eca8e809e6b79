#include "zavcheck/check.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace zavcheck {
namespace {

TEST(CheckLine, BuildsTheVerdictTextAndItsShownForm) {
  struct Case {
    std::string line;
    std::string logged;
    std::string shown;
    bool good;
  };
  const std::vector<Case> cases = {
      {"cat dog", "GOOD   cat dog", "GOOD   cat dog", true},
      {"cat xyzzy", " BAD   cat xyzzy*", " BAD   cat xyzzy", false},
      {"qzx cat xyzzy", " BAD   qzx* cat xyzzy*", " BAD   qzx cat xyzzy", false},
      {"zebra", "GOOD   zebra", "GOOD   zebra", true},
      {"xyzzy xyzzy", " BAD   xyzzy* xyzzy*", " BAD   xyzzy xyzzy", false},
      {"a", " BAD   a*", " BAD   a", false},  // no word of one letter is listed
      {"the cat and the dog", "GOOD   the cat and the dog", "GOOD   the cat and the dog", true},
  };
  Verdict verdict;  // reused from line to line, as the program does
  for (const auto& c : cases) {
    check_line(c.line, verdict);
    EXPECT_EQ(verdict.OUT, c.logged) << c.line;
    EXPECT_EQ(verdict.shown, c.shown) << c.line;
    EXPECT_EQ(verdict.good, c.good) << c.line;
  }
}

TEST(CheckWords, TakesAnyBytesAsText) {
  struct Case {
    std::string text;
    std::string logged;  // empty: no word
    LineVerdict verdict;
  };
  // Each code from 128 up as a word of its own, and the text logged for them all rejected.
  std::string high_codes, high_codes_logged = " BAD  ";
  for (int c = 0x80; c <= 0xFF; ++c) {
    high_codes += {' ', static_cast<char>(c)};
    high_codes_logged += {' ', static_cast<char>(c), '*'};
  }
  const std::vector<Case> cases = {
      {"", "", LineVerdict::NO_WORD},
      {" .,;:()[]{}'\"`/\\", "", LineVerdict::NO_WORD},  // the space and the fifteen punctuation marks
      {"\x01\x02\x03\x04\x05\x06\x07\x08\t\n\x0B\x0C\r\x0E\x0F\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D"
       "\x1E\x1F",
       "", LineVerdict::NO_WORD},  // every control code (the zero below)
      // Every other mark, the digits, DEL and the codes above it are parts of words.
      {"! # $ % & + - < = > ? @ ^ _ | ~ 0 1 2 3 4 5 6 7 8 9 \x7F",
       " BAD   !* #* $* %* &* +* -* <* =* >* ?* @* ^* _* |* ~* 0* 1* 2* 3* 4* 5* 6* 7* 8* 9* \x7F*", LineVerdict::BAD},
      {high_codes, high_codes_logged, LineVerdict::BAD},
      {"**", "", LineVerdict::NO_WORD},
      {"CAT Dog", "GOOD   cat dog", LineVerdict::GOOD},
      {"  cat,,;dog. ", "GOOD   cat dog", LineVerdict::GOOD},
      {"cat's (dog) {zebra}", " BAD   cat s* dog zebra", LineVerdict::BAD},
      {"cat\xC9 @Cat [cat]", " BAD   cat\xC9* @cat* cat", LineVerdict::BAD},  // no byte folded but A to Z
      {std::string("cat\0dog", 7), "GOOD   cat dog", LineVerdict::GOOD},        // a zero ends no look-up early
      {"cat*dog*", "GOOD   cat dog", LineVerdict::GOOD},
      {"x-ray |cat ~cat cat? \x7F", " BAD   x-ray* |cat* ~cat* cat?* \x7F*", LineVerdict::BAD},
      {"a a a", " BAD   a* a* a*", LineVerdict::BAD},  // the most room a line's text can take
  };
  std::string OUT = "left over from before, and longer than any of the texts";
  for (const auto& c : cases) {
    EXPECT_EQ(check_words(c.text, OUT), c.verdict) << c.text;
    EXPECT_EQ(OUT, c.logged) << c.text;
  }
}

// Lines of many more words than are looked up together, with rejected words first,
// last, and side by side where one group of look-ups ends and the next begins.
TEST(CheckWords, KeepsEveryWordInItsPlaceWithItsMark) {
  for (const std::set<int>& rejected : {std::set<int>{}, {0}, {39}, {15, 16}, {0, 15, 16, 17, 31, 32, 33, 39}}) {
    std::string text, logged;
    for (int i = 0; i < 40; ++i) {
      const std::string word = rejected.contains(i) ? "xyzzy" : i % 2 == 0 ? "cat" : "zebra";
      text += (i % 3 == 0 ? "," : " ") + word;
      logged += ' ' + word + (rejected.contains(i) ? "*" : "");
    }
    std::string OUT;
    const bool good = rejected.empty();
    EXPECT_EQ(check_words(text, OUT), good ? LineVerdict::GOOD : LineVerdict::BAD) << text;
    EXPECT_EQ(OUT, (good ? "GOOD  " : " BAD  ") + logged) << text;
  }
}

TEST(CheckWords, ALongLineOfShortRejectedWordsComesOutWhole) {
  // Past the length from which the room is counted: words of one letter, all rejected.
  std::string text, logged = " BAD  ";
  for (int i = 0; i < 40000; ++i) {
    text += i % 2 == 0 ? "q  " : "Zq,";
    logged += i % 2 == 0 ? " q*" : " zq*";
  }
  std::string OUT;
  EXPECT_EQ(check_words(text, OUT), LineVerdict::BAD);
  EXPECT_EQ(OUT, logged);
}

}  // namespace
}  // namespace zavcheck
