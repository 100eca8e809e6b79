// The console facility: a grid of character cells with one active window, the
// text-window operations the program draws with, and single-key reading.
//
// The facility keeps the grid itself and hands it to a back end after every
// operation that changes the grid or the cursor, so that what the back end shows
// always equals the grid. Two back ends: the terminal (terminal.h) and an
// in-memory one for tests (memory_backend.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace console {

// Colours: bit 0 blue, bit 1 green, bit 2 red, bit 3 bright.
inline constexpr std::uint8_t BLACK = 0, BLUE = 1, LIGHTGRAY = 7, LIGHTGREEN = 10,
                              LIGHTRED = 12, LIGHTMAGENTA = 13, YELLOW = 14;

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

class Backend {
 public:
  virtual ~Backend() = default;
  // The screen's size, read once when the facility starts; a zero in either
  // dimension means it could not be read, and the facility then takes 80 by 25.
  virtual Point screen_size() = 0;
  // Makes the shown screen equal the grid, with the cursor at `cursor` (absolute).
  // A failure to show ends the run (exit 217).
  virtual void show(const Grid& grid, Point cursor) = 0;
  // Waits for and returns the next character READKEY delivers: a key without a
  // character of its own arrives as 0 and then its extended code, over two calls.
  virtual std::uint8_t read_key() = 0;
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
  std::uint32_t WHEREY() const;
  std::uint8_t READKEY();

  // Write and write-line: every character at the cursor in TEXTATTR; from the
  // window's last column the cursor moves at once to the next row, and a move
  // below the bottom row scrolls the window's rows (only those) up by one, the
  // new row blank in TEXTATTR. 13 goes to the window's left edge, 10 one row
  // down, 8 one column left (never past the left edge, erasing nothing), 7 does
  // nothing; every other code shows as a character. writeln ends with 13 10.
  // Each call is on the screen when it returns.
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
  void show();

  Backend& backend_;
  Grid grid_;
  // The active window, absolute and inclusive; the cursor never leaves it.
  std::uint32_t left_;
  std::uint32_t top_;
  std::uint32_t right_;
  std::uint32_t bottom_;
  Point cursor_;
  std::uint8_t attr_ = LIGHTGRAY;
};

}  // namespace console
