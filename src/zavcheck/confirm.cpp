#include "zavcheck/confirm.h"

#include "zavcheck/big_letters.h"

namespace zavcheck {
namespace {

using console::Console;

constexpr std::uint8_t TAB = 9;
constexpr std::uint8_t BACKSPACE = 8;

// The cells a letter takes at scale 1, the narrowest large word.
constexpr std::uint32_t LETTER_CELLS = 10;

std::uint32_t window_width(const Console& con) { return con.WINDMAXX() - con.WINDMINX() + 1; }
std::uint32_t window_height(const Console& con) { return con.WINDMAXY() - con.WINDMINY() + 1; }

std::string capitals_of(std::string_view line) {
  std::string capitals(line);
  for (char& c : capitals) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return capitals;
}

}  // namespace

Confirmation::Confirmation(Console& con, std::string_view line, bool big)
    : con_(con), capitals_(capitals_of(line)), big_(big) {
  draw_on_cursor_row();
}

Fed Confirmation::feed(console::Key key) {
  if (key.is(TAB)) {
    judged_ = true;
    return Fed::DONE;
  }
  return key.is(BACKSPACE) ? Fed::DONE : Fed::MORE;
}

void Confirmation::stop() {
  if (big_) {
    con_.CLRSCR();
    return;
  }
  const std::uint32_t first = first_row();
  const std::uint32_t last = con_.WHEREY();
  for (std::uint32_t y = first; y <= last; ++y) {
    con_.GOTOXY(1, static_cast<std::uint8_t>(y));
    con_.CLREOL();
  }
  con_.GOTOXY(1, static_cast<std::uint8_t>(first));
}

// Alone in the work area it is all drawn again at the new size; else from the
// row it began on, among the rows kept.
void Confirmation::draw() {
  if (big_) {
    draw_on_cursor_row();
  } else {
    draw_from(first_row());
  }
}

void Confirmation::draw_on_cursor_row() {
  if (big_) {
    con_.CLRSCR();
    draw_from(1);
  } else {
    draw_from(con_.WHEREY());
  }
}

std::uint32_t Confirmation::rows(std::uint32_t width) const {
  return rows_of(big_ ? large_words(width, window_height(con_)) : Large{}, width);
}

// The largest scale at which the words fit the width, each word whole, and
// the rows with the blank row and the two lines below them fit the height.
Confirmation::Large Confirmation::large_words(std::uint32_t width, std::uint32_t height) const {
  for (std::uint32_t scale = width / LETTER_CELLS; scale > 0; --scale) {
    Large large{scale, big_bands(capitals_, width / scale)};
    if (!large.bands.empty() && rows_of(large, width) <= height) return large;
  }
  return {};
}

std::uint32_t Confirmation::text_rows(std::uint32_t width) const {
  return rows_taken(capitals_.size(), width) + rows_taken(CONFIRM_LINE.size(), width);
}

// Each band BIG_ROWS dots tall, a blank dot between bands, then a blank row.
std::uint32_t Confirmation::rows_of(const Large& large, std::uint32_t width) const {
  const std::uint32_t text = text_rows(width);
  if (large.scale == 0) return text;
  const auto bands = static_cast<std::uint32_t>(large.bands.size());
  return bands * BIG_ROWS * large.scale + (bands - 1) * large.scale + 1 + text;
}

// With the cursor at the end of CONFIRM_LINE; a row scrolled out above the
// window is gone: then the window's top row.
std::uint32_t Confirmation::first_row() const {
  const std::uint32_t last = con_.WHEREY();
  return last >= drawn_rows_ ? last - drawn_rows_ + 1 : 1;
}

// The rows the text held before beyond its new end, up to the cursor's row,
// are blanked; rows scrolled out before scroll out again.
void Confirmation::draw_from(std::uint32_t first) {
  const std::uint32_t width = window_width(con_);
  const std::uint32_t last = con_.WHEREY();
  std::uint32_t y = first;
  const Large large = big_ ? large_words(width, window_height(con_)) : Large{};
  for (const std::string& band : large.bands) {
    paint_big(con_, big_letters(band, large.scale), y, console::WHITE);
    y += (BIG_ROWS + 1) * large.scale;
  }
  if (large.scale > 0) y = y - large.scale + 1;  // one blank row after the last band
  con_.GOTOXY(1, static_cast<std::uint8_t>(y));
  con_.TEXTCOLOR(console::WHITE);
  con_.write(capitals_);
  con_.NORMVIDEO();
  con_.CLREOL();
  con_.writeln();
  con_.write(CONFIRM_LINE);
  con_.CLREOL();
  blank_rows_below(con_, last);
  drawn_rows_ = rows_of(large, width);
}

}  // namespace zavcheck
