// The emulator side of the harness, fed bytes directly: what a test reads
// back from the screen must be what the bytes draw.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "pty_session.h"

namespace e2e {
namespace {

using ::testing::HasSubstr;

// Expected colours of the X written after one SGR sequence; kDefaultColour where that side is left
// or put back at its default, as "31;0" and "39;49" do.
struct ColourCase {
  const char* sgr;  // parameters of one SGR sequence, before an X is written
  int fg;
  int bg;
};

// Every ANSI colour lands on the console colour of the same hue: red, blue
// and their mixes are where a swapped bit would show.
const ColourCase kColourCases[] = {
    {"30", 0, kDefaultColour},   {"31", 4, kDefaultColour},   {"32", 2, kDefaultColour},
    {"33", 6, kDefaultColour},   {"34", 1, kDefaultColour},   {"35", 5, kDefaultColour},
    {"36", 3, kDefaultColour},   {"37", 7, kDefaultColour},   {"90", 8, kDefaultColour},
    {"91", 12, kDefaultColour},  {"92", 10, kDefaultColour},  {"93", 14, kDefaultColour},
    {"94", 9, kDefaultColour},   {"95", 13, kDefaultColour},  {"96", 11, kDefaultColour},
    {"97", 15, kDefaultColour},  {"40", kDefaultColour, 0},   {"41", kDefaultColour, 4},
    {"42", kDefaultColour, 2},   {"43", kDefaultColour, 6},   {"44", kDefaultColour, 1},
    {"45", kDefaultColour, 5},   {"46", kDefaultColour, 3},   {"47", kDefaultColour, 7},
    {"100", kDefaultColour, 8},  {"101", kDefaultColour, 12}, {"103", kDefaultColour, 14},
    {"104", kDefaultColour, 9},  {"107", kDefaultColour, 15}, {"93;44", 14, 1},
    {"38;5;9", 12, kDefaultColour},    // 256-colour form of a base colour
    {"48;5;4", kDefaultColour, 1},
    {"38;5;16", 0, kDefaultColour},    // the colour cube's black is the palette's black
    {"38;5;196", kOtherColour, kDefaultColour},
    {"38;2;1;2;3", kOtherColour, kDefaultColour},
    {"31;0", kDefaultColour, kDefaultColour},
    {"31;44;39;49", kDefaultColour, kDefaultColour},
    {"31;44;7", 1, 4},                 // reverse video: shown swapped
    {"1;31", 4, kDefaultColour},       // bold is not brightness unless asked for
};

// A fresh terminal per case keeps one case's attributes out of the next; the X lands at (1, 1),
// the cursor's start.
TEST(HarnessTerminal, MapsSgrColoursToConsoleColours) {
  for (const ColourCase& c : kColourCases) {
    SCOPED_TRACE(c.sgr);
    Terminal term(10, 2);
    term.feed(std::string("\x1b[") + c.sgr + "mX");
    const Screen s = term.screen();
    EXPECT_EQ(s.fg(1, 1), c.fg);
    EXPECT_EQ(s.bg(1, 1), c.bg);
    EXPECT_EQ(s.ch(1, 1), U'X');
  }
}

// Only the terminal with bold_is_bright moves bold red 4 to 12 and blue 1 to 9, the values 91 and
// 94 give, even with bold set after the colour in "0;34;1".
TEST(HarnessTerminal, BoldBrightensOnlyWhenAskedTo) {
  Terminal plain(10, 1);
  Terminal bright(10, 1, TerminalOptions{.bold_is_bright = true});
  for (Terminal* t : {&plain, &bright}) t->feed("\x1b[1;31mA\x1b[0;34;1mB");
  const Screen p = plain.screen();
  const Screen b = bright.screen();
  EXPECT_EQ(p.fg(1, 1), 4);
  EXPECT_TRUE(p.at(1, 1).bold);
  EXPECT_EQ(b.fg(1, 1), 12);
  EXPECT_EQ(b.fg(2, 1), 9);
}

TEST(HarnessTerminal, TextAndCursorCountFromOne) {
  Terminal term(20, 6);
  // The escape gives row 5 before column 10, but ch and Position take the column first; after X
  // the cursor moves on to (11, 5).
  term.feed("ab\r\ncd\x1b[5;10HX");
  const Screen s = term.screen();
  EXPECT_EQ(s.row(1), "ab" + std::string(18, ' '));
  EXPECT_EQ(s.text(1, 2, 2), "cd");
  EXPECT_EQ(s.ch(10, 5), U'X');
  EXPECT_EQ(s.ch(9, 5), U' ');
  EXPECT_EQ(s.cursor, (Position{11, 5}));
  EXPECT_EQ(s.find("X"), (Position{10, 5}));
  EXPECT_EQ(s.find("cd"), (Position{1, 2}));
  EXPECT_FALSE(s.contains("abc"));
  // Column 21 is one past the width and row 0 before the first; both throw rather than clamp.
  EXPECT_THROW((void)s.at(21, 1), std::out_of_range);
  EXPECT_THROW((void)s.at(1, 0), std::out_of_range);
}

TEST(HarnessTerminal, ErasesInTheCurrentBackground) {
  Terminal term(8, 3);
  // Background 1 from 44 is still current when 2J erases, so every cell takes it; the yellow "hi"
  // colours just two cells of row 2.
  term.feed("\x1b[44m\x1b[2J\x1b[2;1H\x1b[33mhi\x1b[0m");
  const Screen s = term.screen();
  EXPECT_EQ(s.bg_row(1), "11111111");
  EXPECT_EQ(s.bg_row(3), "11111111");
  // '-' marks a cell in the default colour.
  EXPECT_EQ(s.fg_row(2), "66------");
}

TEST(HarnessTerminal, BottomRightCellDoesNotScrollUntilTheNextCharacter) {
  Terminal term(80, 3);
  term.feed("top\x1b[3;80HZ");
  EXPECT_EQ(term.screen().text(1, 1, 3), "top");
  EXPECT_EQ(term.screen().ch(80, 3), U'Z');
  // Only this next character wraps and scrolls: "top" leaves row 1, Z moves up to row 2 and "!"
  // starts row 3.
  term.feed("!");
  const Screen s = term.screen();
  EXPECT_EQ(s.text(1, 1, 3), "   ");
  EXPECT_EQ(s.ch(80, 2), U'Z');
  EXPECT_EQ(s.ch(1, 3), U'!');
}

TEST(HarnessTerminal, ScrollRegionLeavesRowsOutsideInPlace) {
  Terminal term(10, 6);
  // The line feed on row 6, the region's bottom, scrolls only rows 4 to 6, so "last" rises to row
  // 5 while A and C stay.
  term.feed("A\r\nB\r\nC\x1b[4;6r\x1b[6;1Hlast\n");
  const Screen s = term.screen();
  EXPECT_EQ(s.text(1, 1, 1), "A");
  EXPECT_EQ(s.text(1, 3, 1), "C");
  EXPECT_EQ(s.text(1, 5, 4), "last");
  EXPECT_EQ(s.text(1, 6, 4), "    ");
}

TEST(HarnessTerminal, AlternateScreenGivesBackTheMainOne) {
  Terminal term(10, 2);
  term.feed("main\x1b[?1049h");
  EXPECT_EQ(term.screen().text(1, 1, 4), "    ");
  term.feed("\x1b[Halt");
  EXPECT_EQ(term.screen().text(1, 1, 4), "alt ");
  term.feed("\x1b[?1049l");
  EXPECT_EQ(term.screen().text(1, 1, 4), "main");
}

TEST(HarnessTerminal, TracksCursorVisibilityAndBells) {
  Terminal term(10, 2);
  EXPECT_TRUE(term.screen().cursor_visible);
  // Each BEL adds one to a count that persists across screen() snapshots.
  term.feed("\x1b[?25l\a\a");
  EXPECT_FALSE(term.screen().cursor_visible);
  EXPECT_EQ(term.screen().bells, 2);
  term.feed("\x1b[?25h");
  EXPECT_TRUE(term.screen().cursor_visible);
}

TEST(HarnessTerminal, RowTextIsUtf8) {
  Terminal term(5, 1);
  term.feed("a\xc3\xa9z");
  const Screen s = term.screen();
  EXPECT_EQ(s.ch(2, 1), U'\u00e9');
  EXPECT_EQ(s.row(1), "a\xc3\xa9z  ");
  // Answers are in columns: é takes two bytes but one cell, so z is in column 3.
  EXPECT_EQ(s.find("z"), (Position{3, 1}));
}

TEST(HarnessTerminal, AnswersCursorPositionQueries) {
  Terminal term(20, 5);
  std::string replies;
  term.on_reply([&replies](std::string_view r) { replies += r; });
  // The report goes to the on_reply callback as row;column of the cell just moved to.
  term.feed("\x1b[3;7H\x1b[6n");
  EXPECT_EQ(replies, "\x1b[3;7R");
}

TEST(HarnessTerminal, DumpShowsRowsRulerAndColours) {
  Terminal term(12, 2);
  term.feed("\x1b[93;44m hi \x1b[0m");
  const Screen s = term.screen();
  // The ruler marks each column with '.', every fifth with ':' and the tenth with its tens digit;
  // row text stops at its last non-blank.
  EXPECT_EQ(s.dump(),
            "screen 12x2, cursor at (column 5, row 1), 0 bell(s)\n"
            "    |....:....1..\n"
            "  1 | hi\n"
            "  2 |\n");
  // One hex digit per cell to the last coloured one: 93 gives foreground 14, shown as E.
  EXPECT_EQ(s.dump(Screen::Dump::colours),
            "screen 12x2, cursor at (column 5, row 1), 0 bell(s)\n"
            "    |....:....1..\n"
            "  1 | hi\n"
            " fg |EEEE\n"
            " bg |1111\n"
            "  2 |\n"
            " fg |\n"
            " bg |\n");
}

// Screens compare the cursor and each cell's colours as well as its characters.
TEST(HarnessTerminal, ScreensCompareByCellsAndCursor) {
  Terminal a(10, 2);
  Terminal b(10, 2);
  a.feed("x");
  b.feed("x");
  EXPECT_EQ(a.screen(), b.screen());
  b.feed("\x1b[1;1H");
  EXPECT_NE(a.screen(), b.screen());
  a.feed("\x1b[1;1H\x1b[31mx");
  b.feed("x");
  EXPECT_NE(a.screen(), b.screen());
}

TEST(HarnessTermios, ChangesNameWhatDiffers) {
  const struct termios before = cooked_termios();
  EXPECT_EQ(termios_changes(before, before), "");

  struct termios raw = before;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_iflag |= IGNBRK;
  raw.c_cc[VMIN] = 0;
  const std::string changes = termios_changes(before, raw);
  EXPECT_THAT(changes, HasSubstr("c_lflag: ICANON ECHO cleared"));
  EXPECT_THAT(changes, HasSubstr("c_iflag: IGNBRK set"));
  // The cooked settings hold VMIN at 1, hence 1 -> 0.
  EXPECT_THAT(changes, HasSubstr("c_cc[VMIN]: 1 -> 0"));
  EXPECT_THAT(changes, ::testing::Not(HasSubstr("c_oflag")));

  struct termios seven_bit = before;
  seven_bit.c_cflag = (seven_bit.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS7;
  // A multi-bit field such as CSIZE is reported by its masked value before and after, not as
  // flags.
  EXPECT_THAT(termios_changes(before, seven_bit), HasSubstr("CSIZE 0x30 -> 0x20"));

  struct termios slow = before;
  cfsetospeed(&slow, B9600);
  EXPECT_THAT(termios_changes(before, slow), HasSubstr("speed changed"));
}

}  // namespace
}  // namespace e2e
