#include "zavcheck/prompts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_fixture.h"

namespace zavcheck {
namespace {

using console::OutOfKeys;
using console::Point;
using testing::MemoryConsole;
using namespace std::string_literals;

TEST(GetLine, ReturnsTheNormalisedLineAndBlanksItsRow) {
  struct Case {
    std::string keys;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"cat dog\r", "cat dog"},
      {"  Cat   DOG \r", "cat dog"},
      {"\r", ""},
      {"   \r", ""},
      {"ab\b\b\r", ""},
      {"ab\bc\r", "ac"},
      {"\b\bcat\r", "cat"},
      {"c\ta\x1b" "t1,.!?-\x7f\x80\xe9\xff\x03\r", "cat"},  // keys that are not spaces or letters
      {"\0Hcat\0K\r"s, "cat"},                           // Up and Left: ignored whole, never H or K
      {"ca\0Pt\r"s, "cat"},
  };
  for (const auto& c : cases) {
    MemoryConsole screen;
    screen.backend.feed(c.keys);
    EXPECT_EQ(GETLINE(screen.con), c.line) << c.keys;
    EXPECT_EQ(screen.backend.keys_left(), 0u);
    EXPECT_EQ(screen.text(1), "");
    EXPECT_EQ(screen.cursor(), (Point{1, 1}));
  }
}

TEST(GetLine, EchoesWhatItKeepsAsTyped) {
  MemoryConsole screen;
  screen.backend.feed("  Cat   DOG x\b");
  EXPECT_THROW(GETLINE(screen.con), OutOfKeys);
  EXPECT_EQ(screen.text(1), "check>   Cat   DOG");
  EXPECT_EQ(screen.cursor(), (Point{20, 1}));
}

TEST(GetLine, BackspaceOnAnEmptyLineLeavesThePromptWhole) {
  for (const std::string keys : {"\b", "ab\b\b", "ab\b\b\b"}) {
    MemoryConsole screen;
    screen.backend.feed(keys);
    EXPECT_THROW(GETLINE(screen.con), OutOfKeys);
    EXPECT_EQ(screen.text(1), "check>") << keys;
    EXPECT_EQ(screen.cursor(), (Point{8, 1})) << keys;
  }
}

TEST(GetLine, TakesAtMostTheWindowWidthLessEight) {
  MemoryConsole full;  // 80 columns: 72 characters
  full.backend.feed(std::string(73, 'a'));
  EXPECT_THROW(GETLINE(full.con), OutOfKeys);
  EXPECT_EQ(full.row(1), "check> " + std::string(72, 'a') + " ");
  EXPECT_EQ(full.cursor(), (Point{80, 1}));
  EXPECT_EQ(full.text(2), "");

  MemoryConsole edited;  // after one backspace, one more fits
  edited.backend.feed(std::string(73, 'a') + "\bbc\r");
  EXPECT_EQ(GETLINE(edited.con), std::string(71, 'a') + "b");
}

TEST(GetLine, AWindowOfEightColumnsOrFewerTakesNoLetter) {
  for (const std::uint32_t width : {8u, 6u, 1u}) {
    MemoryConsole screen({width, 10});
    screen.backend.feed("cat \r");
    EXPECT_EQ(GETLINE(screen.con), "") << width;
  }
  MemoryConsole nine({9, 10});
  nine.backend.feed("cat\r");
  EXPECT_EQ(GETLINE(nine.con), "c");
}

TEST(AskExit, AnswersYesForYAlone) {
  struct Case {
    std::string keys;
    bool yes;
  };
  const std::vector<Case> cases = {
      {"y", true},  {"Y", true},   {"n", false},    {"N", false},     {"\r", false},
      {"\x1b", false}, {" ", false}, {"q", false}, {"\0H"s, false},  // Up: answered no, nothing left over
  };
  for (const auto& c : cases) {
    MemoryConsole screen;
    screen.backend.feed(c.keys);
    EXPECT_EQ(ASKEXIT(screen.con), c.yes) << c.keys;
    EXPECT_EQ(screen.backend.keys_left(), 0u) << c.keys;
    EXPECT_EQ(screen.text(1), "") << c.keys;
    EXPECT_EQ(screen.cursor(), (Point{1, 1})) << c.keys;
  }
}

TEST(AskExit, ShowsTheQuestionOnTheCursorsRow) {
  MemoryConsole screen;
  EXPECT_THROW(ASKEXIT(screen.con), OutOfKeys);
  EXPECT_EQ(screen.text(1), EXIT_QUESTION);
  EXPECT_EQ(screen.cursor(), (Point{68, 1}));
}

TEST(AskExit, OnANarrowWindowBlanksOnlyTheRowItEndsOn) {
  MemoryConsole screen({60, 10});
  screen.backend.feed("n");
  EXPECT_FALSE(ASKEXIT(screen.con));
  EXPECT_EQ(screen.row(1), EXIT_QUESTION.substr(0, 60));
  EXPECT_EQ(screen.text(2), "");
  EXPECT_EQ(screen.cursor(), (Point{1, 2}));
}

}  // namespace
}  // namespace zavcheck
