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

// The verdicts of LINES, split, looked up and made in one batch, in order, each
// appended after the ones before to one text that holds something already, as line
// mode's verdicts do; "" for a line without a word.
std::vector<Verdict> verdicts_of(std::string_view lines) {
  LineChecks checks;
  checks.split_and_fold(lines);
  checks.look_up();
  const std::string_view before = "text before\n";
  TextBuffer text;
  text.append(before);
  std::vector<Verdict> verdicts;
  for (std::size_t from = text.size();; from = text.size()) {
    const std::optional<LineAnswer> answer = checks.make_verdict(text);
    if (!answer) break;
    const std::string OUT(text.view().substr(from));
    EXPECT_EQ(OUT.empty(), *answer == LineAnswer::NO_WORD) << OUT;
    verdicts.push_back({OUT, "", *answer != LineAnswer::BAD});
  }
  EXPECT_EQ(text.view().substr(0, before.size()), before);
  return verdicts;
}

TEST(LineChecks, TakesAnyBytesAsText) {
  struct Case {
    std::string text;
    std::string logged;  // empty: no word
    bool good;
  };
  // Each code from 128 up as a word of its own, and the text logged for them all rejected.
  std::string high_codes, high_codes_logged = " BAD  ";
  for (int c = 0x80; c <= 0xFF; ++c) {
    high_codes += {' ', static_cast<char>(c)};
    high_codes_logged += {' ', static_cast<char>(c), '*'};
  }
  const std::vector<Case> cases = {
      {"", "", true},
      {" .,;:()[]{}'\"`/\\", "", true},  // the space and the fifteen punctuation marks
      {"\x01\x02\x03\x04\x05\x06\x07\x08\t\x0B\x0C\r\x0E\x0F\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D"
       "\x1E\x1F",
       "", true},  // every control code but the line feed (the zero below)
      // Every other mark, the digits, DEL and the codes above it are parts of words.
      {"! # $ % & + - < = > ? @ ^ _ | ~ 0 1 2 3 4 5 6 7 8 9 \x7F",
       " BAD   !* #* $* %* &* +* -* <* =* >* ?* @* ^* _* |* ~* 0* 1* 2* 3* 4* 5* 6* 7* 8* 9* \x7F*", false},
      {high_codes, high_codes_logged, false},
      {"**", "", true},
      {"CAT Dog", "GOOD   cat dog", true},
      {"  cat,,;dog. ", "GOOD   cat dog", true},
      {"cat's (dog) {zebra}", " BAD   cat s* dog zebra", false},
      {"cat\xC9 @Cat [cat]", " BAD   cat\xC9* @cat* cat", false},  // no byte folded but A to Z
      {std::string("cat\0dog", 7), "GOOD   cat dog", true},        // a zero ends no look-up early
      {std::string("\x01\x02" "cat\x01", 6), "GOOD   cat", true},      // nor do the bytes of the answers
      {"cat*dog*", "GOOD   cat dog", true},
      {"x-ray |cat ~cat cat? \x7F", " BAD   x-ray* |cat* ~cat* cat?* \x7F*", false},
      {"a a a", " BAD   a* a* a*", false},  // the most room a line's text can take
      {"cat\r", "GOOD   cat", true},
  };
  // Each line alone, as the keyboard checks it, and all of them as the lines of one read,
  // the last without its line feed, with the words of one line walked beside another's.
  std::string lines;
  for (const auto& c : cases) {
    Verdict verdict{"left over from before, and longer than any of the texts", "shown", false};
    check_line(c.text, verdict);
    EXPECT_EQ(verdict.OUT, c.logged) << c.text;
    EXPECT_EQ(verdict.good, c.good) << c.text;
    lines += c.text + (&c == &cases.back() ? "" : "\n");
  }
  const std::vector<Verdict> verdicts = verdicts_of(lines);
  ASSERT_EQ(verdicts.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(verdicts[i].OUT, cases[i].logged) << cases[i].text;
    EXPECT_EQ(verdicts[i].good, cases[i].good) << cases[i].text;
  }
}

TEST(LineChecks, CountsALineForEveryLineFeed) {
  struct Case {
    const char* name;
    std::string lines;
    std::vector<std::string> logged;
  };
  const Case cases[] = {
      {"blank lines", "\n\n\n", {"", "", ""}},
      {"a word before the line feed", "cat\nxyzzy\n", {"GOOD   cat", " BAD   xyzzy*"}},
      {"the last without a line feed", "\ncat", {"", "GOOD   cat"}},
      {"delimiters before the line feed", "cat, \n ,\n", {"GOOD   cat", ""}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> logged;
    for (const Verdict& verdict : verdicts_of(c.lines)) logged.push_back(verdict.OUT);
    EXPECT_EQ(logged, c.logged) << c.name;
  }
}

// Batches one after another through one checker: each gets its own lines' verdicts,
// also after a long line's memory has been given back, and names its own longest line.
TEST(LineChecks, ChecksBatchAfterBatch) {
  const std::string long_word(2 << 20, 'q');
  const struct {
    std::string lines;
    std::vector<std::string> logged;
    std::size_t longest;
  } batches[] = {
      {"cat\nxyzzy\n", {"GOOD   cat", " BAD   xyzzy*"}, 1},
      {"\n" + long_word + "\ncat", {"", " BAD   " + long_word + "*", "GOOD   cat"}, 1},
      {"dog\n\n...\n  Zebra,cat  \n", {"GOOD   dog", "", "", "GOOD   zebra cat"}, 3},
      {"", {}, 0},
  };
  LineChecks checks;
  TextBuffer text;
  for (const auto& batch : batches) {
    checks.split_and_fold(batch.lines);
    EXPECT_EQ(checks.longest_line(), batch.longest);
    checks.look_up();
    std::vector<std::string> logged;
    for (text.clear(); checks.make_verdict(text); text.clear()) logged.emplace_back(text.view());
    EXPECT_EQ(logged, batch.logged);
    EXPECT_EQ(checks.longest_line(), batch.longest) << "the longest is known after the verdicts too";
  }
}

// Lines of many more words than are walked side by side, with rejected words first,
// last, and side by side where one group of walks ends and the next begins.
TEST(LineChecks, KeepsEveryWordInItsPlaceWithItsMark) {
  for (const std::set<int>& rejected : {std::set<int>{}, {0}, {39}, {15, 16}, {0, 15, 16, 17, 31, 32, 33, 39}}) {
    std::string text, logged;
    for (int i = 0; i < 40; ++i) {
      const std::string word = rejected.contains(i) ? "xyzzy" : i % 2 == 0 ? "cat" : "zebra";
      text += (i % 3 == 0 ? "," : " ") + word;
      logged += ' ' + word + (rejected.contains(i) ? "*" : "");
    }
    const bool good = rejected.empty();
    const std::vector<Verdict> verdicts = verdicts_of(text);
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(verdicts[0].good, good) << text;
    EXPECT_EQ(verdicts[0].OUT, (good ? "GOOD  " : " BAD  ") + logged) << text;
  }
}

// Text is folded and split 16 bytes at a time where it is only letters, single spaces
// and line ends, and byte by byte elsewhere: the lines come out alike wherever the
// blocks' edges fall, on a line end, inside a word or inside a run of delimiters.
TEST(LineChecks, SplitsAlikeWhereverTheBlocksFall) {
  const std::pair<std::string, std::string> LINES[] = {
      {"Cat zebra xyzzy cat", " BAD   cat zebra xyzzy* cat"},
      {"ZEBRA  cat", "GOOD   zebra cat"},
      {"", ""},
      {" cat,zebra", "GOOD   cat zebra"},
      {"xyzzyxyzzyxyzzy cat", " BAD   xyzzyxyzzyxyzzy* cat"},
      {"cat zebra cat zebra cat zebra", "GOOD   cat zebra cat zebra cat zebra"},
      {"zebra", "GOOD   zebra"},
      {"caT\r", "GOOD   cat"},
  };
  for (std::size_t shift = 0; shift <= 32; ++shift) {
    // A rejected word of SHIFT letters and a space before the first line, or nothing.
    std::string text = shift == 0 ? "" : std::string(shift, 'q') + ' ';
    std::vector<std::string> wanted;
    for (int round = 0; round < 3; ++round) {
      for (const auto& [line, logged] : LINES) {
        text += line + '\n';
        wanted.push_back(logged);
      }
    }
    wanted.front() = std::string(" BAD   ") + (shift == 0 ? "" : std::string(shift, 'q') + "* ") + "cat zebra xyzzy* cat";
    text += "cat";
    wanted.push_back("GOOD   cat");
    const std::vector<Verdict> verdicts = verdicts_of(text);
    ASSERT_EQ(verdicts.size(), wanted.size()) << shift;
    for (std::size_t k = 0; k < wanted.size(); ++k) EXPECT_EQ(verdicts[k].OUT, wanted[k]) << shift << ": line " << k;
  }
}

// A verdict text takes its words 16 bytes at a time where 16 remain of the line: words
// of every length up to and past that, first, inside and last on their lines.
TEST(LineChecks, CopiesWordsOfEveryLengthIntoTheVerdictText) {
  for (std::size_t length = 1; length <= 40; ++length) {
    const std::string q(length, 'q');
    const std::vector<Verdict> verdicts = verdicts_of("cat " + q + " zebra\n" + q + "\nzebra " + q + "\nCat\n");
    ASSERT_EQ(verdicts.size(), 4u) << length;
    EXPECT_EQ(verdicts[0].OUT, " BAD   cat " + q + "* zebra") << length;
    EXPECT_EQ(verdicts[1].OUT, " BAD   " + q + "*") << length;
    EXPECT_EQ(verdicts[2].OUT, " BAD   zebra " + q + "*") << length;
    EXPECT_EQ(verdicts[3].OUT, "GOOD   cat") << length;
  }
}

TEST(LineChecks, ALongLineOfShortRejectedWordsComesOutWhole) {
  std::string text, logged = " BAD  ";
  for (int i = 0; i < 40000; ++i) {
    text += i % 2 == 0 ? "q  " : "Zq,";
    logged += i % 2 == 0 ? " q*" : " zq*";
  }
  const std::vector<Verdict> verdicts = verdicts_of(text + "\n");
  ASSERT_EQ(verdicts.size(), 1u);
  EXPECT_EQ(verdicts[0].OUT, logged);
}

}  // namespace
}  // namespace zavcheck
