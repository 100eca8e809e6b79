// The console facility over the in-memory back end: cursor, wrapping, scrolling
// inside the window, control characters, colours, clearing, the wait for a key
// and the one frame shown before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/memory_backend.h"

namespace console {
namespace {

using namespace std::string_view_literals;

// A small screen whose cells can be told apart: row y holds the letters from
// 'a' + y - 1 on, so a moved or cleared cell shows.
class ConsoleTest : public ::testing::Test {
 protected:
  static constexpr Point SIZE{8, 5};

  MemoryBackend backend{SIZE};
  Console con{backend};

  void fill_screen() {
    for (std::uint32_t y = 1; y <= SIZE.y; ++y) {
      std::string row;
      for (std::uint32_t x = 1; x <= SIZE.x; ++x) row += static_cast<char>('a' + y - 1 + x - 1);
      con.write(row);
    }
  }
  std::string pattern(std::uint32_t y) const {
    std::string row;
    for (std::uint32_t x = 1; x <= SIZE.x; ++x) row += static_cast<char>('a' + y - 1 + x - 1);
    return row;
  }
  // What the next wait for a key shows.
  std::string row(std::uint32_t y) {
    con.present();
    return backend.shown_row(y);
  }
  const Grid& shown() {
    con.present();
    return backend.shown();
  }
  Point shown_cursor() {
    con.present();
    return backend.shown_cursor();
  }

  // What the back end shows, once presented, equals the facility's grid and cursor.
  void expect_shown() {
    con.present();
    for (std::uint32_t y = 1; y <= SIZE.y; ++y) {
      for (std::uint32_t x = 1; x <= SIZE.x; ++x) {
        ASSERT_EQ(backend.shown().at(x, y), con.grid().at(x, y)) << "cell " << x << "," << y;
      }
    }
    EXPECT_EQ(backend.shown_cursor(), con.cursor());
  }
};

TEST_F(ConsoleTest, StartsWithWholeScreenBlankLightGreyCursorTopLeft) {
  EXPECT_EQ(con.WINDMINX(), 1u);
  EXPECT_EQ(con.WINDMINY(), 1u);
  EXPECT_EQ(con.WINDMAXX(), SIZE.x);
  EXPECT_EQ(con.WINDMAXY(), SIZE.y);
  EXPECT_EQ(con.TEXTATTR(), 7);
  EXPECT_EQ(con.cursor(), (Point{1, 1}));
  EXPECT_EQ(row(1), "        ");
  EXPECT_EQ(shown().at(8, 5), (Cell{' ', 7}));
  expect_shown();
}

TEST(ConsoleStart, UnreadableScreenSizeIsEightyByTwentyFive) {
  for (const Point reported : {Point{0, 0}, Point{0, 30}, Point{100, 0}}) {
    MemoryBackend backend{reported};
    Console con{backend};
    EXPECT_EQ(con.WINDMAXX(), 80u);
    EXPECT_EQ(con.WINDMAXY(), 25u);
    con.present();
    EXPECT_EQ(backend.shown().width(), 80u);
  }
}

TEST_F(ConsoleTest, WriteShowsCharactersInTextattrAndIsOnScreenAtOnce) {
  con.TEXTCOLOR(YELLOW);
  con.TEXTBACKGROUND(BLUE);
  con.write("ab");
  expect_shown();
  EXPECT_EQ(shown().at(1, 1), (Cell{'a', 0x1E}));
  EXPECT_EQ(shown().at(2, 1), (Cell{'b', 0x1E}));
  EXPECT_EQ(shown().at(3, 1), (Cell{' ', 7}));
  EXPECT_EQ(shown_cursor(), (Point{3, 1}));
}

TEST_F(ConsoleTest, CharacterInLastColumnMovesCursorToNextRowAtOnce) {
  con.GOTOXY(7, 2);
  con.write("xy");
  EXPECT_EQ(row(2), "      xy");
  EXPECT_EQ(con.cursor(), (Point{1, 3}));
  con.write("z");
  EXPECT_EQ(row(3), "z       ");
  expect_shown();
}

TEST_F(ConsoleTest, CharacterInBottomRightScrollsBeforeAnythingElseIsWritten) {
  fill_screen();  // the last character went into the bottom-right cell
  EXPECT_EQ(con.cursor(), (Point{1, 5}));
  for (std::uint32_t y = 1; y <= 4; ++y) EXPECT_EQ(row(y), pattern(y + 1)) << "row " << y;
  EXPECT_EQ(row(5), "        ");
  expect_shown();
}

TEST_F(ConsoleTest, ScrollMovesOnlyTheWindowAndBlanksItsBottomRowInTextattr) {
  fill_screen();
  fill_screen();  // every row now holds a known pattern after the scrolls
  const std::string before[] = {row(1), row(2), row(3), row(4), row(5)};
  con.WINDOW(3, 2, 6, 4);
  con.TEXTBACKGROUND(BLUE);
  con.GOTOXY(1, 3);
  con.write("\n");  // from the window's bottom row
  EXPECT_EQ(con.cursor(), (Point{3, 4}));
  EXPECT_EQ(row(1), before[0]);
  EXPECT_EQ(row(2), before[1].substr(0, 2) + before[2].substr(2, 4) + before[1].substr(6));
  EXPECT_EQ(row(3), before[2].substr(0, 2) + before[3].substr(2, 4) + before[2].substr(6));
  EXPECT_EQ(row(4), before[3].substr(0, 2) + "    " + before[3].substr(6));
  EXPECT_EQ(row(5), before[4]);
  for (std::uint32_t x = 3; x <= 6; ++x) EXPECT_EQ(shown().at(x, 4).attr, 0x17);
  EXPECT_EQ(shown().at(2, 4).attr, 7);
  expect_shown();
}

TEST_F(ConsoleTest, WrapInsideWindowGoesToWindowsLeftEdge) {
  con.WINDOW(3, 2, 5, 3);
  con.write("abcd");
  EXPECT_EQ(row(2), "  abc   ");
  EXPECT_EQ(row(3), "  d     ");
  EXPECT_EQ(con.cursor(), (Point{4, 3}));
  con.write("ef");  // f goes into the window's bottom-right cell: the window scrolls
  EXPECT_EQ(row(2), "  def   ");
  EXPECT_EQ(row(3), "        ");
  EXPECT_EQ(con.cursor(), (Point{3, 3}));
}

TEST_F(ConsoleTest, ControlCharacters) {
  con.WINDOW(3, 2, 7, 4);
  con.write("abc\r");
  EXPECT_EQ(con.cursor(), (Point{3, 2})) << "13: to the window's left edge";
  con.write("\n");
  EXPECT_EQ(con.cursor(), (Point{3, 3})) << "10: one row down, same column";
  con.write("xy\n");
  EXPECT_EQ(con.cursor(), (Point{5, 4}));
  con.write("\b\b\b\b");
  EXPECT_EQ(con.cursor(), (Point{3, 4})) << "8: never past the left edge";
  EXPECT_EQ(row(3), "  xy    ") << "8 erases nothing";
  con.write("\a");
  EXPECT_EQ(con.cursor(), (Point{3, 4})) << "7 does nothing";
  EXPECT_EQ(row(4), "        ");
  con.GOTOXY(2, 3);
  con.write("\n");  // 10 on the window's bottom row scrolls it
  EXPECT_EQ(con.cursor(), (Point{4, 4}));
  EXPECT_EQ(row(2), "  xy    ");
  expect_shown();
}

TEST_F(ConsoleTest, OtherControlCodesShowAsCharacters) {
  const std::string_view codes = "\x00\x01\x09\x0B\x0C\x1B\x7F\xFF"sv;
  con.write(codes);
  EXPECT_EQ(row(1), std::string(codes));
  EXPECT_EQ(con.cursor(), (Point{1, 2}));
}

TEST_F(ConsoleTest, WritelnEndsWithCarriageReturnAndLineFeed) {
  con.GOTOXY(3, 2);
  con.writeln("ab");
  EXPECT_EQ(row(2), "  ab    ");
  EXPECT_EQ(con.cursor(), (Point{1, 3}));
  con.writeln();
  EXPECT_EQ(con.cursor(), (Point{1, 4}));
  con.GOTOXY(8, 5);
  con.writeln();  // on the bottom row the line end scrolls
  EXPECT_EQ(con.cursor(), (Point{1, 5}));
  EXPECT_EQ(row(1), "  ab    ");
  expect_shown();
}

TEST_F(ConsoleTest, WindowSetsCornersAndCursorToTopLeft) {
  con.WINDOW(2, 3, 8, 5);
  EXPECT_EQ(con.WINDMINX(), 2u);
  EXPECT_EQ(con.WINDMINY(), 3u);
  EXPECT_EQ(con.WINDMAXX(), 8u);
  EXPECT_EQ(con.WINDMAXY(), 5u);
  EXPECT_EQ(con.cursor(), (Point{2, 3}));
  EXPECT_EQ(shown_cursor(), (Point{2, 3}));
  con.WINDOW(8, 5, 8, 5);  // one cell
  EXPECT_EQ(con.cursor(), (Point{8, 5}));
}

TEST_F(ConsoleTest, WindowOutsideTheScreenOrInsideOutChangesNothing) {
  struct Case {
    std::uint8_t left, top, right, bottom;
  };
  const Case cases[] = {
      {0, 1, 8, 5},  // left 0
      {1, 0, 8, 5},  // top 0
      {1, 1, 9, 5},  // right beyond the screen
      {1, 1, 8, 6},  // bottom beyond the screen
      {5, 1, 4, 5},  // left beyond right
      {1, 4, 8, 3},  // top below bottom
      {0, 0, 0, 0},
  };
  con.WINDOW(2, 2, 6, 4);
  con.GOTOXY(2, 2);
  for (const Case& c : cases) {
    con.WINDOW(c.left, c.top, c.right, c.bottom);
    EXPECT_EQ(con.WINDMINX(), 2u);
    EXPECT_EQ(con.WINDMINY(), 2u);
    EXPECT_EQ(con.WINDMAXX(), 6u);
    EXPECT_EQ(con.WINDMAXY(), 4u);
    EXPECT_EQ(con.cursor(), (Point{3, 3}));
  }
}

TEST_F(ConsoleTest, GotoxyAndWherexyCountInsideTheWindowAndIgnorePlacesOutsideIt) {
  con.WINDOW(3, 2, 6, 4);
  con.GOTOXY(2, 3);
  EXPECT_EQ(con.cursor(), (Point{4, 4}));
  EXPECT_EQ(shown_cursor(), (Point{4, 4}));
  EXPECT_EQ(con.WHEREX(), 2u);
  EXPECT_EQ(con.WHEREY(), 3u);
  struct Case {
    std::uint8_t x, y;
  };
  for (const Case c : {Case{0, 1}, Case{1, 0}, Case{5, 1}, Case{1, 4}, Case{255, 255}}) {
    con.GOTOXY(c.x, c.y);
    EXPECT_EQ(con.cursor(), (Point{4, 4})) << int{c.x} << "," << int{c.y};
  }
  con.GOTOXY(4, 3);  // the window's bottom-right
  EXPECT_EQ(con.cursor(), (Point{6, 4}));
}

TEST_F(ConsoleTest, TextcolorAndTextbackgroundBitRules) {
  struct Case {
    const char* what;
    void (Console::*op)(std::uint8_t);
    std::uint8_t arg;
    std::uint8_t expected;
  };
  // Applied in order, each from the attribute the one before left.
  const Case steps[] = {
      {"background takes the low three bits", &Console::TEXTBACKGROUND, 0x09, 0x17},
      {"foreground bits 0-3", &Console::TEXTCOLOR, YELLOW, 0x1E},
      {"foreground's bits 4-6 are not used", &Console::TEXTCOLOR, 0x7C, 0x1C},
      {"foreground's bit 7 sets the bright background", &Console::TEXTCOLOR, 0x8A, 0x9A},
      {"background keeps bit 7 and the foreground", &Console::TEXTBACKGROUND, 0xFE, 0xEA},
      {"foreground without bit 7 clears it", &Console::TEXTCOLOR, LIGHTRED, 0x6C},
      {"background 0", &Console::TEXTBACKGROUND, BLACK, 0x0C},
  };
  for (const Case& s : steps) {
    (con.*s.op)(s.arg);
    EXPECT_EQ(con.TEXTATTR(), s.expected) << s.what;
  }
  con.NORMVIDEO();
  EXPECT_EQ(con.TEXTATTR(), 7);
}

TEST_F(ConsoleTest, ClrscrBlanksTheWindowOnlyAndHomesTheCursor) {
  fill_screen();
  con.WINDOW(2, 2, 4, 3);
  con.TEXTBACKGROUND(BLUE);
  con.GOTOXY(2, 2);
  const std::string top = row(1), bottom = row(4);
  const std::string second = row(2), third = row(3);
  con.CLRSCR();
  EXPECT_EQ(con.cursor(), (Point{2, 2}));
  EXPECT_EQ(row(1), top);
  EXPECT_EQ(row(2), second.substr(0, 1) + "   " + second.substr(4));
  EXPECT_EQ(row(3), third.substr(0, 1) + "   " + third.substr(4));
  EXPECT_EQ(row(4), bottom);
  EXPECT_EQ(shown().at(4, 3).attr, 0x17);
  EXPECT_EQ(shown().at(5, 3).attr, 7);
  expect_shown();
}

TEST_F(ConsoleTest, ClreolBlanksFromCursorToWindowsRightEdgeCursorStays) {
  fill_screen();
  const std::string second = row(2);
  con.WINDOW(2, 1, 6, 5);
  con.TEXTBACKGROUND(BLUE);
  con.GOTOXY(3, 2);  // absolute column 4
  con.CLREOL();
  EXPECT_EQ(row(2), second.substr(0, 3) + "   " + second.substr(6));
  EXPECT_EQ(shown().at(6, 2), (Cell{' ', 0x17}));
  EXPECT_EQ(con.cursor(), (Point{4, 2}));
  expect_shown();
}

Event key(std::uint8_t k) { return {Event::Type::KEY, k, {}, {}}; }

TEST_F(ConsoleTest, ReadkeyDeliversFedCharactersOneACall) {
  backend.feed("a\0H\r"sv);
  EXPECT_EQ(con.READKEY(), key('a'));
  EXPECT_EQ(con.READKEY(), key(0));
  EXPECT_EQ(con.READKEY(), key(72));
  EXPECT_EQ(con.READKEY(), key(13));
  EXPECT_THROW(con.READKEY(), OutOfKeys);
  EXPECT_EQ(row(1), "        ") << "nothing is echoed";
}

// READKEY's characters made whole keys: an extended code after its 0, even
// one that is a character's code elsewhere (Tab 9, Backspace 8, 0 itself).
TEST(KeyJoin, JoinsALeadIn0WithTheCodeAfterIt) {
  struct Case {
    std::string_view characters;
    std::vector<Key> keys;
  };
  const Case cases[] = {
      {"a\t\b\r"sv, {Key{'a', {}}, Key{9, {}}, Key{8, {}}, Key{13, {}}}},
      {"\0H"sv, {Key{0, 72}}},
      {"\0\t\0\b"sv, {Key{0, 9}, Key{0, 8}}},
      {"\0\0\0\0a"sv, {Key{0, 0}, Key{0, 0}, Key{'a', {}}}},
  };
  for (const Case& c : cases) {
    KeyJoin join;
    std::vector<Key> keys;
    for (const char ch : c.characters) {
      if (const auto key = join.take(static_cast<std::uint8_t>(ch))) keys.push_back(*key);
    }
    EXPECT_EQ(keys, c.keys) << ::testing::PrintToString(c.characters);
    EXPECT_FALSE(join.code_next());
  }
  KeyJoin half;
  EXPECT_EQ(half.take(0), std::nullopt);
  EXPECT_TRUE(half.code_next());
  EXPECT_FALSE((Key{0, 'y'}).is('y')) << "an extended code is no character";
  EXPECT_TRUE((Key{'y', {}}).is('y'));
}

TEST_F(ConsoleTest, CtrlLShowsTheScreenAgainAndIsNoKey) {
  backend.feed("\x0c" "a\0\x0c\x0c"sv);  // Ctrl+L, a, Alt+minus (0 and its code 12), Ctrl+L
  EXPECT_EQ(con.READKEY(), key('a'));
  EXPECT_EQ(backend.redraws(), 1);
  EXPECT_EQ(con.READKEY(), key(0));
  EXPECT_EQ(con.READKEY(), key(12)) << "a key's code is never Ctrl+L";
  EXPECT_EQ(backend.redraws(), 1);
  EXPECT_THROW(con.READKEY(), OutOfKeys);
  EXPECT_EQ(backend.redraws(), 2);
  EXPECT_EQ(row(1), "        ") << "nothing is typed";
}

// Drawing reaches the back end as one frame, before the wait for a key; a
// wait with nothing drawn since the last shows nothing again.
TEST_F(ConsoleTest, WhatIsDrawnIsShownOnceBeforeEachWait) {
  backend.feed("ab");
  con.GOTOXY(2, 2);
  con.write("xy");
  con.CLREOL();
  const int before = backend.shows();
  EXPECT_EQ(con.READKEY(), key('a'));
  EXPECT_EQ(backend.shows(), before + 1);
  EXPECT_EQ(backend.shown_row(2), " xy     ");
  EXPECT_EQ(backend.shown_cursor(), (Point{4, 2}));
  EXPECT_EQ(con.READKEY(), key('b'));
  EXPECT_EQ(backend.shows(), before + 1) << "nothing drawn in between";
  con.write("z");
  con.present();
  EXPECT_EQ(backend.shows(), before + 2);
  EXPECT_EQ(backend.shown_row(2), " xyz    ");
}

// A deadline ends the wait with TIMEOUT once it has passed, never before; a
// key that comes earlier, or at the same instant after the TIMEOUT, comes once.
TEST_F(ConsoleTest, ADeadlineEndsTheWaitWhenItPasses) {
  using std::chrono::seconds;
  const Clock::time_point start = con.now();
  const Event timeout{Event::Type::TIMEOUT, 0, {}, {}};
  backend.feed("a");
  backend.feed_quiet(seconds(3));
  backend.feed("b");
  backend.feed_quiet(seconds(2));
  backend.feed("c");
  EXPECT_EQ(con.READKEY(start + seconds(1)), key('a')) << "a key before the deadline";
  EXPECT_EQ(con.READKEY(start + seconds(1)), timeout);
  EXPECT_EQ(con.now(), start + seconds(1));
  EXPECT_EQ(con.READKEY(start + seconds(1)), timeout) << "a deadline already passed";
  EXPECT_EQ(con.READKEY(start + seconds(3)), timeout) << "the deadline at the same instant as the key";
  EXPECT_EQ(con.READKEY(start + seconds(4)), key('b')) << "then the key, once";
  EXPECT_EQ(con.READKEY(), key('c')) << "without a deadline the quiet time passes";
  EXPECT_EQ(con.now(), start + seconds(5));
  EXPECT_THROW(con.READKEY(start + seconds(9)), OutOfKeys) << "a wait that would never end";
}

TEST(ConsoleSize, NeverMoreThan255By255) {
  for (const Point reported : {Point{300, 40}, Point{100, 256}, Point{65535, 65535}}) {
    MemoryBackend backend{reported};
    Console con{backend};
    EXPECT_EQ(con.WINDMAXX(), std::min(reported.x, 255u));
    EXPECT_EQ(con.WINDMAXY(), std::min(reported.y, 255u));
    con.present();
    EXPECT_EQ(backend.shown().width(), con.WINDMAXX());
    EXPECT_EQ(backend.shown().height(), con.WINDMAXY());
  }
}

// A resize reaches the code waiting for a key as an event with the new size
// (capped like the first), the console blank at that size, its colours kept;
// a size that changes nothing the console uses is no resize.
TEST_F(ConsoleTest, AResizeIsReportedWithTheNewSizeOnABlankConsole) {
  fill_screen();
  con.WINDOW(2, 2, 7, 4);
  con.GOTOXY(3, 2);
  con.TEXTCOLOR(YELLOW);
  const Cell corner = con.grid().at(1, 1);
  backend.feed_resize({300, 3});
  backend.feed_resize({400, 3});  // still 255 wide: nothing to do
  backend.feed("k");
  const Event resized = con.READKEY();
  EXPECT_EQ(resized.type, Event::Type::RESIZE);
  EXPECT_EQ(resized.size, (Point{255, 3}));
  ASSERT_NE(resized.before, nullptr) << "the screen as it was, for the caller to keep rows of";
  EXPECT_EQ(resized.before->grid.width(), SIZE.x);
  EXPECT_EQ(resized.before->grid.at(1, 1), corner);
  EXPECT_EQ(resized.before->window, (Window{2, 2, 7, 4}));
  EXPECT_EQ(resized.before->cursor, (Point{4, 3}));
  EXPECT_EQ(con.WINDMAXX(), 255u);
  EXPECT_EQ(con.WINDMAXY(), 3u);
  EXPECT_EQ(con.cursor(), (Point{1, 1}));
  for (std::uint32_t x = 1; x <= 255; ++x) ASSERT_EQ(con.grid().at(x, 1), Cell{}) << "blank at " << x;
  EXPECT_EQ(con.TEXTATTR(), YELLOW) << "the waiting code's colours";
  con.write("laid out");
  EXPECT_EQ(con.READKEY(), key('k'));
  EXPECT_EQ(backend.shown().width(), 255u);
  EXPECT_EQ(backend.shown_row(1).substr(0, 8), "laid out");
}

// Rows of the window before, up to the cursor's, in the active window: all of
// them where they fit, else the ones nearest the cursor; each cut at the new
// width; the cursor on the cursor's row.
TEST(ConsoleKeepRows, KeepsTheRowsNearestTheCursorFirst) {
  struct Case {
    const char* name;
    Window now;
    std::vector<std::string> rows;  // of the active window now, from its top
    Point cursor;                   // absolute
  };
  // Before: a 6x6 screen, the window rows 2-6, rows "r2".."r6" filled, the
  // cursor at column 4 of row 5 (r6 below it is not kept).
  const Case cases[] = {
      {"taller and wider", {1, 3, 9, 9}, {"r2---", "r3---", "r4---", "r5---", "", "", ""}, {4, 6}},
      {"as tall as the rows up to the cursor", {1, 1, 6, 4}, {"r2---", "r3---", "r4---", "r5---"}, {4, 4}},
      {"shorter: the rows nearest the cursor", {1, 2, 6, 3}, {"r4---", "r5---"}, {4, 3}},
      {"one row, narrower than the cursor's column", {1, 1, 3, 1}, {"r5-"}, {3, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryBackend backend{{6, 6}};
    Console con{backend};
    for (std::uint32_t y = 2; y <= 6; ++y) {
      con.GOTOXY(1, static_cast<std::uint8_t>(y));
      const char row[] = {'r', static_cast<char>('0' + y), '-', '-', '-'};  // short of the last column
      con.write(std::string_view(row, sizeof row));
    }
    con.WINDOW(1, 2, 6, 6);
    con.GOTOXY(4, 4);
    backend.feed_resize({c.now.right, c.now.bottom});
    const Event resized = con.READKEY();
    ASSERT_EQ(resized.type, Event::Type::RESIZE);
    con.WINDOW(static_cast<std::uint8_t>(c.now.left), static_cast<std::uint8_t>(c.now.top),
               static_cast<std::uint8_t>(c.now.right), static_cast<std::uint8_t>(c.now.bottom));
    con.keep_rows(*resized.before);
    con.present();
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      const std::uint32_t y = c.now.top + static_cast<std::uint32_t>(i);
      std::string want = c.rows[i];
      want.resize(c.now.right, ' ');
      EXPECT_EQ(backend.shown_row(y), want) << "row " << y;
    }
    EXPECT_EQ(backend.shown_cursor(), c.cursor);
  }
}

}  // namespace
}  // namespace console
