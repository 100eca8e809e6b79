/*
 * Keeps the screen in its own Grid, addressed from 1, and draws into it through an active window,
 * a cursor kept inside that window and a current attribute; each drawing step only marks the grid
 * changed. READKEY calls present before each wait, so the back end gets one frame per wait. It
 * then turns Ctrl+L into a redraw, and a size change into a blank grid plus the old screen for
 * keep_rows.
 */
#include "console/console.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace console {
namespace {

// The screen's size where the back end cannot tell it.
constexpr Point DEFAULT_SIZE{80, 25};

constexpr std::uint8_t CTRL_L = 12;

// The part of the screen the facility uses.
Point usable_size(Point reported) {
  // A zero means the back end could not read the size; larger screens are cut, so 300 by 50 gives
  // 255 by 50.
  if (reported.x == 0 || reported.y == 0) return DEFAULT_SIZE;
  return {std::min(reported.x, MAX_SCREEN), std::min(reported.y, MAX_SCREEN)};
}

Grid blank_screen(Point reported) {
  const Point size = usable_size(reported);
  return Grid(size.x, size.y);
}

}  // namespace

// After a lead-in 0 the next character is a code whatever its value, so 0 then 0 makes Key{0, 0}.
std::optional<Key> KeyJoin::take(std::uint8_t ch) {
  if (code_next_) {
    code_next_ = false;
    return Key{0, ch};
  }
  if (ch == 0) {
    code_next_ = true;
    return std::nullopt;
  }
  return Key{ch, std::nullopt};
}

Grid::Grid(std::uint32_t width, std::uint32_t height)
    : width_(width), height_(height), cells_(std::size_t{width} * height) {}

Cell& Grid::at(std::uint32_t x, std::uint32_t y) { return cells_[index(x, y)]; }
const Cell& Grid::at(std::uint32_t x, std::uint32_t y) const { return cells_[index(x, y)]; }

std::size_t Grid::index(std::uint32_t x, std::uint32_t y) const {
  if (x < 1 || x > width_ || y < 1 || y > height_) {
    throw std::out_of_range("console cell " + std::to_string(x) + "," + std::to_string(y) +
                            " outside a " + std::to_string(width_) + "x" +
                            std::to_string(height_) + " grid");
  }
  // Coordinates count from 1: in an 80 by 25 grid, (1,1) is index 0 and (80,25) is index 1999.
  return std::size_t{y - 1} * width_ + (x - 1);
}

// The window starts as the whole grid; right_ and bottom_ read grid_'s size, which works because
// grid_ is declared before them.
Console::Console(Backend& backend)
    : backend_(backend),
      grid_(blank_screen(backend.screen_size())),
      left_(1),
      top_(1),
      right_(grid_.width()),
      bottom_(grid_.height()) {}

std::uint32_t Console::WINDMINX() const { return left_; }
std::uint32_t Console::WINDMINY() const { return top_; }
std::uint32_t Console::WINDMAXX() const { return right_; }
std::uint32_t Console::WINDMAXY() const { return bottom_; }
std::uint8_t Console::TEXTATTR() const { return attr_; }

void Console::WINDOW(std::uint8_t left, std::uint8_t top, std::uint8_t right,
                     std::uint8_t bottom) {
  if (left < 1 || left > right || right > grid_.width()) return;
  if (top < 1 || top > bottom || bottom > grid_.height()) return;
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
  cursor_ = {left_, top_};
  changed();
}

// Foreground in bits 0-3 and the bright background in bit 7; the background's
// colour bits 4-6 stay.
void Console::TEXTCOLOR(std::uint8_t colour) {
  // For example attr 0x1F with colour 0x8C gives 0x10 | 0x8C = 0x9C, so the blue background stays.
  attr_ = static_cast<std::uint8_t>((attr_ & 0x70) | (colour & 0x8F));
}

void Console::TEXTBACKGROUND(std::uint8_t colour) {
  attr_ = static_cast<std::uint8_t>((attr_ & 0x8F) | ((colour & 0x07) << 4));
}

void Console::NORMVIDEO() { attr_ = LIGHTGRAY; }

void Console::CLRSCR() {
  clear_cells(left_, right_, top_, bottom_);
  cursor_ = {left_, top_};
  changed();
}

void Console::CLREOL() {
  clear_cells(cursor_.x, right_, cursor_.y, cursor_.y);
  changed();
}

void Console::GOTOXY(std::uint8_t x, std::uint8_t y) {
  if (x < 1 || y < 1) return;
  // Coordinates are relative to the window: with its left edge at 10, x = 3 is column 12; a point
  // past the right or bottom edge is ignored.
  const std::uint32_t column = left_ + x - 1;
  const std::uint32_t row = top_ + y - 1;
  if (column > right_ || row > bottom_) return;
  cursor_ = {column, row};
  changed();
}

std::uint32_t Console::WHEREX() const { return cursor_.x - left_ + 1; }
std::uint32_t Console::WHEREY() const { return cursor_.y - top_ + 1; }

Event Console::READKEY(Deadline deadline) {
  present();
  for (;;) {
    const Event event = backend_.read_key(deadline);
    switch (event.type) {
      case Event::Type::TIMEOUT:
        return event;
      case Event::Type::RESIZE:
        if (auto before = take_new_size()) {
          return {Event::Type::RESIZE, 0, {grid_.width(), grid_.height()}, std::move(before)};
        }
        // A resize that leaves the usable size unchanged, such as a screen beyond 255 columns that
        // stays beyond, is not reported, and the wait starts again.
        continue;
      case Event::Type::KEY:
        break;
    }
    // A key's code after its lead-in 0 is no Ctrl+L, even as 12 (Alt+minus).
    if (event.key == CTRL_L && !keys_.code_next()) {
      backend_.redraw();
      continue;
    }
    (void)keys_.take(event.key);
    return event;
  }
}

Clock::time_point Console::now() { return backend_.now(); }

void Console::bell() {
  present();
  backend_.bell();
}

void Console::present() {
  if (!changed_) return;
  backend_.show(grid_, cursor_);
  changed_ = false;
}

std::shared_ptr<const ScreenState> Console::take_new_size() {
  const Point size = usable_size(backend_.screen_size());
  if (size == Point{grid_.width(), grid_.height()}) return nullptr;
  // The old grid is moved into the snapshot, so grid_ is rebuilt at once; attr_ is left alone,
  // which keeps the colours.
  auto before = std::make_shared<const ScreenState>(
      ScreenState{std::move(grid_), {left_, top_, right_, bottom_}, cursor_});
  grid_ = Grid(size.x, size.y);
  left_ = 1;
  top_ = 1;
  right_ = size.x;
  bottom_ = size.y;
  cursor_ = {1, 1};
  changed();
  return before;
}

void Console::keep_rows(const ScreenState& before) {
  // A cursor on row 30 of an old window starting at row 1, laid into a 20-row window, gives rows =
  // 20 and first = 11: old rows 11 to 30 fill new rows 1 to 20.
  const std::uint32_t rows = std::min(before.cursor.y - before.window.top + 1, bottom_ - top_ + 1);
  const std::uint32_t first = before.cursor.y - rows + 1;
  const std::uint32_t columns = std::min(before.window.right - before.window.left + 1, right_ - left_ + 1);
  for (std::uint32_t i = 0; i < rows; ++i) {
    for (std::uint32_t x = 0; x < columns; ++x) {
      grid_.at(left_ + x, top_ + i) = before.grid.at(before.window.left + x, first + i);
    }
  }
  cursor_ = {std::min(left_ + (before.cursor.x - before.window.left), right_), top_ + rows - 1};
  changed();
}

void Console::write(std::string_view text) {
  for (const char c : text) {
    switch (const auto ch = static_cast<std::uint8_t>(c)) {
      case 13:
        cursor_.x = left_;
        break;
      case 10:
        line_feed();
        break;
      case 8:
        if (cursor_.x > left_) --cursor_.x;
        break;
      case 7:
        break;
      default:
        put(ch);
    }
  }
  changed();
}

void Console::writeln(std::string_view text) {
  std::string line(text);
  // CR before LF returns to the left edge before moving down, so the next write starts a fresh
  // row.
  line += "\r\n";
  write(line);
}

const Grid& Console::grid() const { return grid_; }
Point Console::cursor() const { return cursor_; }

// The cursor leaves the last column at once, so a character written into the
// bottom row's last column scrolls the window before anything else comes.
void Console::put(std::uint8_t ch) {
  grid_.at(cursor_.x, cursor_.y) = Cell{ch, attr_};
  if (cursor_.x < right_) {
    ++cursor_.x;
  } else {
    cursor_.x = left_;
    line_feed();
  }
}

void Console::line_feed() {
  if (cursor_.y < bottom_) {
    ++cursor_.y;
  } else {
    scroll_window();
  }
}

void Console::scroll_window() {
  // Each row takes the one below it, top first, so every source row is read before it is
  // overwritten; the bottom row is then blanked in attr_.
  for (std::uint32_t y = top_; y < bottom_; ++y) {
    for (std::uint32_t x = left_; x <= right_; ++x) grid_.at(x, y) = grid_.at(x, y + 1);
  }
  clear_cells(left_, right_, bottom_, bottom_);
}

void Console::clear_cells(std::uint32_t left, std::uint32_t right, std::uint32_t top,
                          std::uint32_t bottom) {
  for (std::uint32_t y = top; y <= bottom; ++y) {
    for (std::uint32_t x = left; x <= right; ++x) grid_.at(x, y) = Cell{' ', attr_};
  }
}

}  // namespace console
