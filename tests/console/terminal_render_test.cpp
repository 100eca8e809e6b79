// The terminal back end's drawing without a terminal: the colour mapping, the
// glyphs, and frames checked by the test harness's terminal emulator, which must
// show exactly the facility's grid after every call.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/terminal.h"
#include "pty_session.h"

namespace console {
namespace {

std::u32string decode_utf8(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? b : b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out += cp;
    i += n;
  }
  return out;
}

TEST(Sgr, ForegroundHasSixteenColoursBackgroundEightAndBit7Brightens) {
  struct Case {
    std::uint8_t attr;
    std::string_view sequence;
  };
  const Case cases[] = {
      {0x07, "\x1b[0;37;40m"},  // light grey on black
      {0x1E, "\x1b[0;93;44m"},  // yellow on blue: the banner
      {0x0A, "\x1b[0;92;40m"},  // light green
      {0x0D, "\x1b[0;95;40m"},  // light magenta
      {0x0C, "\x1b[0;91;40m"},  // light red
      {0x01, "\x1b[0;34;40m"},  // blue
      {0x04, "\x1b[0;31;40m"},  // red
      {0x08, "\x1b[0;90;40m"},  // dark grey
      {0x0F, "\x1b[0;97;40m"},  // white
      {0x40, "\x1b[0;30;41m"},  // red background
      {0x10, "\x1b[0;30;44m"},  // blue background
      {0x80, "\x1b[0;30;100m"}, // bit 7: bright black background
      {0xC3, "\x1b[0;36;101m"}, // cyan on bright red
      {0xFF, "\x1b[0;97;107m"},
  };
  for (const Case& c : cases) EXPECT_EQ(sgr(c.attr), c.sequence) << int{c.attr};
}

TEST(Glyph, NeverSendsAControlCharacterToTheTerminal) {
  for (int ch = 0; ch < 256; ++ch) {
    const std::u32string shown = decode_utf8(glyph(static_cast<std::uint8_t>(ch)));
    ASSERT_EQ(shown.size(), 1u) << ch;
    EXPECT_FALSE(shown[0] < 0x20 || (shown[0] >= 0x7F && shown[0] < 0xA0)) << ch;
  }
  EXPECT_EQ(glyph('A'), "A");
  EXPECT_EQ(glyph(' '), " ");
  EXPECT_EQ(glyph(0xE9), "\xc3\xa9");      // Latin-1 e acute
  EXPECT_EQ(glyph(0xFF), "\xc3\xbf");
  EXPECT_EQ(glyph(0x01), "\xe2\x98\xba");  // the PC's smiling face
  EXPECT_EQ(glyph(0x1B), "\xe2\x86\x90");  // Escape shows as its arrow
  EXPECT_EQ(glyph(0x9B), "\xef\xbf\xbd");  // would be CSI
}

TEST(Renderer, FirstFrameDrawsEveryCellLaterFramesOnlyWhatChanged) {
  Renderer renderer;
  Grid grid(3, 2);
  EXPECT_EQ(renderer.frame(grid, {1, 1}),
            "\x1b[?25l\x1b[1;1H\x1b[0;37;40m   \x1b[2;1H   \x1b[1;1H\x1b[?25h");
  EXPECT_EQ(renderer.frame(grid, {1, 1}), "") << "nothing changed: nothing sent";
  EXPECT_EQ(renderer.frame(grid, {3, 2}), "\x1b[2;3H") << "only the cursor moved";
  grid.at(2, 1) = Cell{'x', 7};
  grid.at(3, 1) = Cell{'y', 0x1E};
  EXPECT_EQ(renderer.frame(grid, {1, 2}),
            "\x1b[?25l\x1b[1;2Hx\x1b[0;93;44my\x1b[2;1H\x1b[?25h");
  grid.at(3, 2) = Cell{'z', 0x1E};  // colours still in force: no SGR
  EXPECT_EQ(renderer.frame(grid, {1, 2}), "\x1b[?25l\x1b[2;3Hz\x1b[2;1H\x1b[?25h");
}

TEST(Renderer, RedrawSendsTheLastFrameWholeAsToATerminalShowingNothing) {
  Renderer renderer;
  EXPECT_EQ(renderer.redraw(), "") << "nothing framed yet";
  Grid grid(3, 2);
  renderer.frame(grid, {1, 1});
  grid.at(2, 1) = Cell{'x', 0x1E};
  renderer.frame(grid, {3, 2});
  EXPECT_EQ(renderer.redraw(), Renderer().frame(grid, {3, 2}));
  EXPECT_EQ(renderer.frame(grid, {3, 2}), "") << "after the redraw the terminal is known again";
}

// A back end that draws through Renderer into the test harness's terminal
// emulator and checks, after every show, that the emulated screen equals the
// grid. The tests present after each step, so that every step's frame is checked.
class EmulatedTerminal final : public Backend {
 public:
  explicit EmulatedTerminal(Point size)
      : size_(size), emulator_(static_cast<int>(size.x), static_cast<int>(size.y)) {
    emulator_.feed("\x1b[?7l");  // what Terminal sends at start-up
  }

  Point screen_size() override { return size_; }
  Clock::time_point now() override { return {}; }
  Event read_key(Deadline /*deadline*/) override { throw std::logic_error("no keys here"); }
  void redraw() override { emulator_.feed(renderer_.redraw()); }
  void bell() override { emulator_.feed("\a"); }

  void show(const Grid& grid, Point cursor) override {
    emulator_.feed(renderer_.frame(grid, cursor));
    ++shows_;
    const e2e::Screen screen = emulator_.screen();
    for (std::uint32_t y = 1; y <= grid.height(); ++y) {
      for (std::uint32_t x = 1; x <= grid.width(); ++x) expect_cell(screen, grid.at(x, y), x, y);
    }
    EXPECT_EQ(screen.cursor, (e2e::Position{static_cast<int>(cursor.x), static_cast<int>(cursor.y)}))
        << "after show " << shows_;
  }

 private:
  // The emulator reports console colours 0-15; bit 7 of the attribute
  // brightens the background.
  void expect_cell(const e2e::Screen& screen, const Cell& want, std::uint32_t x, std::uint32_t y) {
    const e2e::Cell& shown = screen.at(static_cast<int>(x), static_cast<int>(y));
    const char32_t glyph_shown = decode_utf8(glyph(want.ch))[0];
    const int fg = want.attr & 0x0F;
    const int bg = ((want.attr >> 4) & 7) | ((want.attr & 0x80) != 0 ? 8 : 0);
    const bool ok = shown.ch == glyph_shown && shown.fg == fg && shown.bg == bg;
    if (!ok && failures_++ < 5) {
      ADD_FAILURE() << "show " << shows_ << ", cell " << x << "," << y << ": char "
                    << static_cast<std::uint32_t>(shown.ch) << " fg " << shown.fg << " bg " << shown.bg
                    << "; want char " << static_cast<std::uint32_t>(glyph_shown) << " fg " << fg << " bg " << bg;
    }
  }

  Point size_;
  e2e::Terminal emulator_;
  Renderer renderer_;
  int shows_ = 0;
  int failures_ = 0;
};

TEST(RendererOnEmulator, BannerWorkAreaAndScrollsMatchTheGrid) {
  EmulatedTerminal terminal({20, 6});
  Console con(terminal);
  con.WINDOW(1, 1, 20, 3);
  con.TEXTBACKGROUND(BLUE);
  con.CLRSCR();
  con.present();
  con.TEXTCOLOR(YELLOW);
  con.writeln("   title");
  con.present();
  con.writeln("   notice");
  con.present();
  con.write("instructions that wrap over the band");  // scrolls inside rows 1-3
  con.present();
  con.WINDOW(1, 4, 20, 6);
  con.NORMVIDEO();
  con.CLRSCR();
  con.present();
  for (int i = 0; i < 5; ++i) {
    con.write("check> word");
    con.present();
    con.GOTOXY(1, static_cast<std::uint8_t>(con.WHEREY()));
    con.CLREOL();
    con.present();
    con.TEXTCOLOR(i % 2 == 0 ? LIGHTGREEN : LIGHTMAGENTA);
    con.writeln(i % 2 == 0 ? "GOOD   word" : " BAD   word");
    con.present();
    con.NORMVIDEO();
  }
}

TEST(RendererOnEmulator, BottomRightCellAndEveryAttributeAndCharacter) {
  EmulatedTerminal terminal({16, 17});
  Console con(terminal);
  for (int attr = 0; attr < 256; ++attr) {
    con.TEXTCOLOR(static_cast<std::uint8_t>(attr & 0x8F));
    con.TEXTBACKGROUND(static_cast<std::uint8_t>(attr >> 4));
    const char ch = static_cast<char>(attr);
    // 7, 8, 10 and 13 act on the cursor; every other code is a character.
    con.write(ch == 7 || ch == 8 || ch == 10 || ch == 13 ? std::string_view("#") : std::string_view(&ch, 1));
    con.present();
  }
  // 256 cells fill rows 1-16; row 17 is blank, then its last cell scrolls it all.
  con.GOTOXY(16, 17);
  con.present();
  con.write("!");
  con.present();
}

}  // namespace
}  // namespace console
