#include "zavcheck/check.h"

#include <gtest/gtest.h>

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
  };
  Verdict verdict;  // reused from line to line, as the program does
  for (const auto& c : cases) {
    check_line(c.line, verdict);
    EXPECT_EQ(verdict.OUT, c.logged) << c.line;
    EXPECT_EQ(verdict.shown, c.shown) << c.line;
    EXPECT_EQ(verdict.good, c.good) << c.line;
  }
}

TEST(CheckLine, VerdictLineIsSevenLongerThanTheLine) {
  const std::string line = "the cat and the dog";
  Verdict verdict;
  check_line(line, verdict);
  EXPECT_EQ(verdict.shown.size(), line.size() + 7);
  EXPECT_EQ(verdict.OUT.substr(6, 2), " t");  // the first word begins in column 8
}

}  // namespace
}  // namespace zavcheck
