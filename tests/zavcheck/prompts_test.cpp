#include "zavcheck/prompts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_fixture.h"

namespace zavcheck {
namespace {

using console::OutOfKeys;
using console::Point;
using test_support::MemoryConsole;
using namespace std::string_literals;

// The exit question as the user reads it.
const std::string QUESTION = "Do you want to end the program? ('y' for yes, any other key for no)";

// Keys straight from the console, without a layout of the caller's: after a
// resize the console is blank with the cursor at its top left, and the prompt
// draws itself again from there.
template <class AnyPrompt>
void serve(MemoryConsole& screen, AnyPrompt& prompt) {
  console::KeyJoin keys;
  for (;;) {
    const console::Event event = screen.con.READKEY();
    if (event.type == console::Event::Type::RESIZE) {
      prompt.draw();
    } else if (const auto key = keys.take(event.key); key && prompt.feed(*key) == Fed::DONE) {
      return;
    }
  }
}

std::string getline(MemoryConsole& screen) {
  LineEditor editor(screen.con);
  serve(screen, editor);
  editor.stop();
  return editor.line();
}

bool askexit(MemoryConsole& screen) {
  ExitQuestion question(screen.con);
  serve(screen, question);
  question.stop();
  return question.yes();
}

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
    EXPECT_EQ(getline(screen), c.line) << c.keys;
    EXPECT_EQ(screen.backend.keys_left(), 0u);
    EXPECT_EQ(screen.text(1), "");
    EXPECT_EQ(screen.cursor(), (Point{1, 1}));
  }
}

TEST(GetLine, EchoesWhatItKeepsAsTyped) {
  MemoryConsole screen;
  screen.backend.feed("  Cat   DOG x\b");
  EXPECT_THROW(getline(screen), OutOfKeys);
  EXPECT_EQ(screen.text(1), "check>   Cat   DOG");
  EXPECT_EQ(screen.cursor(), (Point{20, 1}));
}

// A line sent back to be changed starts the editor as it was typed.
TEST(GetLine, StartsWithALineTakenBack) {
  MemoryConsole screen;
  LineEditor editor(screen.con, "Cat  dog");
  EXPECT_EQ(screen.text(1), "check> Cat  dog");
  EXPECT_EQ(screen.cursor(), (Point{16, 1}));
  screen.backend.feed("\bs\r");
  serve(screen, editor);
  editor.stop();
  EXPECT_EQ(editor.typed(), "Cat  dos");
  EXPECT_EQ(editor.line(), "cat dos");
  EXPECT_EQ(screen.text(1), "");
}

TEST(GetLine, BackspaceOnAnEmptyLineLeavesThePromptWhole) {
  for (const std::string keys : {"\b", "ab\b\b", "ab\b\b\b"}) {
    MemoryConsole screen;
    screen.backend.feed(keys);
    EXPECT_THROW(getline(screen), OutOfKeys);
    EXPECT_EQ(screen.text(1), "check>") << keys;
    EXPECT_EQ(screen.cursor(), (Point{8, 1})) << keys;
  }
}

TEST(GetLine, TakesAtMostTheWindowWidthLessEight) {
  MemoryConsole full;  // 80 columns: 72 characters
  full.backend.feed(std::string(73, 'a'));
  EXPECT_THROW(getline(full), OutOfKeys);
  EXPECT_EQ(full.row(1), "check> " + std::string(72, 'a') + " ");
  EXPECT_EQ(full.cursor(), (Point{80, 1}));
  EXPECT_EQ(full.text(2), "");

  MemoryConsole edited;  // after one backspace, one more fits
  edited.backend.feed(std::string(73, 'a') + "\bbc\r");
  EXPECT_EQ(getline(edited), std::string(71, 'a') + "b");
}

TEST(GetLine, AWindowOfEightColumnsOrFewerTakesNoLetter) {
  for (const std::uint32_t width : {8u, 6u, 1u}) {
    MemoryConsole screen({width, 10});
    screen.backend.feed("cat \r");
    EXPECT_EQ(getline(screen), "") << width;
  }
  MemoryConsole nine({9, 10});
  nine.backend.feed("cat\r");
  EXPECT_EQ(getline(nine), "c");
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
    EXPECT_EQ(askexit(screen), c.yes) << c.keys;
    EXPECT_EQ(screen.backend.keys_left(), 0u) << c.keys;
    EXPECT_EQ(screen.text(1), "") << c.keys;
    EXPECT_EQ(screen.cursor(), (Point{1, 1})) << c.keys;
  }
}

TEST(AskExit, ShowsTheQuestionOnTheCursorsRow) {
  MemoryConsole screen;
  EXPECT_THROW(askexit(screen), OutOfKeys);
  EXPECT_EQ(screen.text(1), QUESTION);
  EXPECT_EQ(screen.cursor(), (Point{68, 1}));
}

TEST(AskExit, OnANarrowWindowBlanksOnlyTheRowItEndsOn) {
  MemoryConsole screen({60, 10});
  screen.backend.feed("n");
  EXPECT_FALSE(askexit(screen));
  EXPECT_EQ(screen.row(1), QUESTION.substr(0, 60));
  EXPECT_EQ(screen.text(2), "");
  EXPECT_EQ(screen.cursor(), (Point{1, 2}));
}

// Without a layout of the caller's, a resize leaves the console blank with the
// cursor at its top left: the prompt writes itself again from there.
TEST(GetLine, AfterAResizeShowsThePromptAndTheLineAgain) {
  struct Case {
    const char* name;
    Point size;
    std::string keys_after;
    std::vector<std::string> rows;  // trimmed, from row 1
    Point cursor;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"wider: as before", {100, 5}, "", {"check> Cat dog"}, {15, 1}, ""},
      {"narrower: wrapped", {10, 5}, "", {"check> Cat", " dog"}, {5, 2}, ""},
      {"narrower, then Backspace over the wrap", {10, 5}, "\b\b\b\b", {"check> Cat"}, {1, 2}, ""},
      {"the limit of the new width: no more letters", {10, 5}, "xyz", {"check> Cat", " dog"}, {5, 2}, ""},
      {"Enter blanks every row of the line", {10, 5}, "\r", {"", ""}, {1, 1}, "cat dog"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryConsole screen;
    screen.backend.feed("Cat dog");
    screen.backend.feed_resize(c.size);
    screen.backend.feed(c.keys_after);
    std::string line;
    if (c.line.empty()) {
      EXPECT_THROW(getline(screen), OutOfKeys);
    } else {
      line = getline(screen);
    }
    EXPECT_EQ(line, c.line);
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(screen.text(static_cast<std::uint32_t>(i + 1)), c.rows[i]) << "row " << i + 1;
    }
    EXPECT_EQ(screen.cursor(), c.cursor);
  }
}

TEST(AskExit, AfterAResizeShowsTheQuestionAgainAndStillTakesOneKey) {
  MemoryConsole screen;
  screen.backend.feed_resize({40, 5});
  screen.backend.feed("y");
  EXPECT_TRUE(askexit(screen));
  EXPECT_EQ(screen.row(1), QUESTION.substr(0, 40));
  EXPECT_EQ(screen.text(2), "");  // the row the question ended on, blanked
  EXPECT_EQ(screen.cursor(), (Point{1, 2}));
  EXPECT_EQ(screen.backend.keys_left(), 0u);
}

// As players type in a chosen lexicon: a letter with a diacritic (the codes READKEY
// gives, Latin-1 and œ, Œ, Ÿ at 0x9C, 0x8C, 0x9F) is typed and shown as its base
// letters; any other such key is not taken, as without folding.
TEST(GetLine, FoldingAccentsTypesTheBaseLetters) {
  struct Case {
    std::string keys;
    std::string shown;  // after the prompt
    std::string line;
  };
  const std::vector<Case> cases = {
      {"Caf\xE9", "Cafe", "cafe"},
      {"CR\xC8ME na\xEFve", "CReME naive", "creme naive"},
      {"fa\xE7" "ade sm\xF8rrebr\xF8" "d", "facade smorrebrod", "facade smorrebrod"},
      {"\xC6on c\x9Cur \x8Cuvre", "aeon coeur oeuvre", "aeon coeur oeuvre"},
      {"\xFF\x9F\xC5\xF1", "yyan", "yyan"},
      {"stra\xDF" "e \xF0\xFE\xD7\xF7\xA9\xB5x", "strae x", "strae x"},  // no base letter: not taken
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    MemoryConsole screen;
    LineEditor editor(screen.con, {}, false, true);
    screen.backend.feed(c.keys + "\r");
    serve(screen, editor);
    EXPECT_EQ(screen.text(1), "check> " + c.shown);
    editor.stop();
    EXPECT_EQ(editor.line(), c.line);
  }
  MemoryConsole plain;
  plain.backend.feed("Caf\xE9 \xC6on\r");
  EXPECT_EQ(getline(plain), "caf on");
}

// The line's room counts the letters typed: a letter that becomes two takes two
// places, and is refused whole, with the bell when asked for, where only one is left.
TEST(GetLine, FoldingAccentsFillsTheLineWithTheLettersTyped) {
  MemoryConsole screen;  // 80 columns: 72 letters
  LineEditor editor(screen.con, std::string(71, 'a'), true, true);
  screen.backend.feed("\xE6\xE9\xE9\r");
  serve(screen, editor);
  EXPECT_EQ(editor.typed(), std::string(71, 'a') + "e");
  EXPECT_EQ(screen.backend.bells(), 2);  // the æ that needs two places, then the é after the line is full
}

TEST(GetLine, CtrlLTypesNothing) {
  MemoryConsole screen;
  screen.backend.feed("ca\x0ct\r");
  EXPECT_EQ(getline(screen), "cat");
  EXPECT_EQ(screen.backend.redraws(), 1);
}

}  // namespace
}  // namespace zavcheck
