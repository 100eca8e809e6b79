// The console facility: a grid of character cells with one active window, the
// text-window operations the program draws with, and the wait for a key.
//
// The facility keeps the grid itself and hands it to a back end once before
// every wait for a key (and when asked to, by present), so that what the back
// end shows at every wait equals the grid, in one frame however many operations
// drew it. Two back ends: the terminal (terminal.h) and an in-memory one for
// tests (memory_backend.h).
//
// The folder (the console library): this facility in console.*; the key
// decoder, fed bytes and told the time (key_decoder.*); the terminal back end
// (terminal.*), with its frames made by the pure Renderer (renderer.*) and its
// give-back on every way out (terminal_signals.*); the in-memory back end
// (memory_backend.*). It uses only common, for fatal and whole writes, and
// knows nothing of words or of the program.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace console {

// Colours: bit 0 blue, bit 1 green, bit 2 red, bit 3 bright.
inline constexpr std::uint8_t BLACK = 0, BLUE = 1, LIGHTGRAY = 7, LIGHTGREEN = 10,
                              LIGHTRED = 12, LIGHTMAGENTA = 13, YELLOW = 14, WHITE = 15;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = LIGHTGRAY;  // bits 0-3 foreground, 4-6 background, 7 bright background
  bool operator==(const Cell&) const = default;
};

// Columns and rows count from 1.
struct Point {
  std::uint32_t x = 1;
  std::uint32_t y = 1;
  bool operator==(const Point&) const = default;
};

// The most columns and rows the facility uses: WINDOW takes 8-bit corners. A
// larger screen is used from its top-left corner.
inline constexpr std::uint32_t MAX_SCREEN = 255;

// The clock of the deadlines a wait for a key can be given; the back end tells
// its time, so that tests can run it by hand.
using Clock = std::chrono::steady_clock;
using Deadline = std::optional<Clock::time_point>;

struct ScreenState;

// What a wait for a key returns.
struct Event {
  enum class Type {
    KEY,      // `key` is the next character
    RESIZE,   // the screen changed size: `size` is the new one, `before` the screen before
    TIMEOUT,  // the deadline given to the wait passed first
  };
  Type type = Type::KEY;
  std::uint8_t key = 0;
  Point size;
  std::shared_ptr<const ScreenState> before;
  bool operator==(const Event&) const = default;
};

// A whole key. READKEY gives a key without a character of its own as two
// characters, 0 and then its extended code; as a Key they are one.
struct Key {
  std::uint8_t ch = 0;               // the key's character; 0 for a key without one
  std::optional<std::uint8_t> code;  // the extended code of a key without a character
  // Whether this is the key of character `c` (an extended code never is).
  bool is(std::uint8_t c) const { return !code && ch == c; }
  bool operator==(const Key&) const = default;
};

// The one place that knows how READKEY's characters make keys: fed each
// character READKEY returns, in turn, it tells when a key is whole.
class KeyJoin {
 public:
  // The key `ch` completes; nothing for the 0 that leads in an extended code.
  std::optional<Key> take(std::uint8_t ch);
  // Whether the next character is an extended code.
  bool code_next() const { return code_next_; }

 private:
  bool code_next_ = false;
};

class Grid {
 public:
  Grid(std::uint32_t width, std::uint32_t height);
  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }
  Cell& at(std::uint32_t x, std::uint32_t y);
  const Cell& at(std::uint32_t x, std::uint32_t y) const;

 private:
  std::size_t index(std::uint32_t x, std::uint32_t y) const;  // throws std::out_of_range

  std::uint32_t width_;
  std::uint32_t height_;
  std::vector<Cell> cells_;
};

// A window's corners, absolute and inclusive.
struct Window {
  std::uint32_t left = 1;
  std::uint32_t top = 1;
  std::uint32_t right = 1;
  std::uint32_t bottom = 1;
  bool operator==(const Window&) const = default;
};

// The screen as it was just before it changed size.
struct ScreenState {
  Grid grid;
  Window window;  // the active window
  Point cursor;   // absolute
};

class Backend {
 public:
  virtual ~Backend() = default;
  // The screen's size, read when the facility starts and whenever read_key has
  // told of a change; a zero in either dimension means it could not be read,
  // and the facility then takes 80 by 25.
  virtual Point screen_size() = 0;
  // The time on the clock of the deadlines read_key is given.
  virtual Clock::time_point now() = 0;
  // Makes the shown screen equal the grid, with the cursor at `cursor` (absolute),
  // as one frame. A failure to show ends the run (exit 217).
  virtual void show(const Grid& grid, Point cursor) = 0;
  // Shows the last grid again in full, for a screen that something else has
  // drawn over.
  virtual void redraw() = 0;
  // Rings the terminal's bell.
  virtual void bell() = 0;
  // Waits for the next character READKEY delivers, at most until `deadline`
  // when there is one: a key without a character of its own arrives as 0 and
  // then its extended code, over two calls (never with anything between them).
  // RESIZE (its size left unset) when the screen's size may have changed since
  // the last call; TIMEOUT once the deadline has passed, never before it.
  virtual Event read_key(Deadline deadline) = 0;
};

class Console {
 public:
  explicit Console(Backend& backend);

  std::uint32_t WINDMINX() const;
  std::uint32_t WINDMINY() const;
  std::uint32_t WINDMAXX() const;
  std::uint32_t WINDMAXY() const;
  std::uint8_t TEXTATTR() const;

  void WINDOW(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom);
  void TEXTCOLOR(std::uint8_t colour);
  void TEXTBACKGROUND(std::uint8_t colour);
  void NORMVIDEO();
  void CLRSCR();
  void CLREOL();
  void GOTOXY(std::uint8_t x, std::uint8_t y);
  // The cursor's column and row in the active window, from 1.
  std::uint32_t WHEREX() const;
  std::uint32_t WHEREY() const;

  // Shows what has been drawn, then waits for the next event: a character of a
  // key (see Backend::read_key; KeyJoin makes keys of them); a resize, once
  // the screen has changed size in a way the console uses; or, with a
  // deadline, TIMEOUT when it passes first. After a resize the console has
  // the new size (at most MAX_SCREEN by MAX_SCREEN), blank, with the whole
  // screen as the active window, the cursor at its top left and the colours
  // kept; the event holds the screen as it was before: the caller lays it out
  // again (see keep_rows) and shows afresh what it was showing. Ctrl+L never
  // arrives: it shows the whole screen again from the console's cells.
  Event READKEY(Deadline deadline = std::nullopt);
  // The time on the clock of READKEY's deadlines.
  Clock::time_point now();
  // Hands what has been drawn since the last wait to the back end, for a screen
  // that is to be seen without a wait (the last one, before the terminal is
  // given back).
  void present();
  // Rings the bell, once what has been drawn is shown: for a key refused. The
  // character 7 written does nothing (see write).
  void bell();

  // Shows rows of the active window of `before` (a screen as a resize found
  // it), from its top row to the cursor's row, in the active window from its
  // top, as many as fit, the rows nearest the cursor first. Each keeps its
  // cells from the window's left column on, cut at the active window's width.
  // The cursor goes to the row that was the cursor's, at its column or the
  // window's right edge if nearer.
  void keep_rows(const ScreenState& before);

  // Write and write-line: every character at the cursor in TEXTATTR; from the
  // window's last column the cursor moves at once to the next row, and a move
  // below the bottom row scrolls the window's rows (only those) up by one, the
  // new row blank in TEXTATTR. 13 goes to the window's left edge, 10 one row
  // down, 8 one column left (never past the left edge, erasing nothing), 7 does
  // nothing; every other code shows as a character. writeln ends with 13 10.
  void write(std::string_view text);
  void writeln(std::string_view text = {});

  const Grid& grid() const;
  Point cursor() const;  // absolute

 private:
  void put(std::uint8_t ch);
  void line_feed();
  void scroll_window();
  void clear_cells(std::uint32_t left, std::uint32_t right, std::uint32_t top,
                   std::uint32_t bottom);
  // The screen as it was, when the back end tells of a size the console takes.
  std::shared_ptr<const ScreenState> take_new_size();
  void changed() { changed_ = true; }

  Backend& backend_;
  Grid grid_;
  // The active window, absolute and inclusive; the cursor never leaves it.
  std::uint32_t left_;
  std::uint32_t top_;
  std::uint32_t right_;
  std::uint32_t bottom_;
  Point cursor_;
  std::uint8_t attr_ = LIGHTGRAY;
  bool changed_ = true;  // drawn since the back end was last shown the grid
  KeyJoin keys_;          // what READKEY has given: Ctrl+L is no extended code
};

}  // namespace console
