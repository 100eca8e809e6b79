/*
 * Turns console grids into terminal bytes. frame compares each cell with the grid it last returned
 * bytes for and, for a changed cell, adds a cursor move only when the tracked cursor is elsewhere,
 * an SGR only when the tracked colours differ, and then the glyph. The tracked cursor and colours
 * carry over between calls, so they hold only if every returned string reaches the terminal in
 * order. redraw clears everything tracked, so the next frame sends every cell with its own move
 * and colours.
 */
#include "console/renderer.h"

#include <array>
#include <string_view>

namespace console {
namespace {

constexpr std::string_view HIDE_CURSOR = "\x1b[?25l";
constexpr std::string_view SHOW_CURSOR = "\x1b[?25h";

// Console colours count bit 0 as blue and bit 2 as red; ANSI the other way round.
unsigned ansi_colour(unsigned console_colour) {
  // Bits 0 and 2 swap places: console 1 gives ANSI 4, and console 6 (bits 1 and 2) gives 3.
  return ((console_colour & 1u) << 2) | (console_colour & 2u) | ((console_colour & 4u) >> 2);
}

void append_utf8(std::string& out, char32_t cp) {
  // Each code point glyph passes is below 0x10000, so three bytes cover the largest.
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void append_cup(std::string& out, Point p) {
  out += "\x1b[";
  out += std::to_string(p.y);
  out += ';';
  out += std::to_string(p.x);
  out += 'H';
}

}  // namespace

std::string sgr(std::uint8_t attr) {
  // Bits 0-3 are the foreground (bit 3 bright), bits 4-6 the background, bit 7 a bright
  // background: 0x1F gives "\x1b[0;97;44m".
  const unsigned fg = attr & 0x0Fu;
  const unsigned bg = (attr >> 4) & 0x07u;
  const bool bright_bg = (attr & 0x80u) != 0;
  std::string out = "\x1b[0;";
  out += std::to_string(((fg & 8u) != 0 ? 90u : 30u) + ansi_colour(fg & 7u));
  out += ';';
  out += std::to_string((bright_bg ? 100u : 40u) + ansi_colour(bg));
  out += 'm';
  return out;
}

std::string glyph(std::uint8_t ch) {
  // The PC's glyphs for the control characters 0 to 31 (0 shows blank).
  static constexpr std::array<char32_t, 32> CONTROL_GLYPHS{
      U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
      U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
      U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
      U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};
  std::string out;
  if (ch < 0x20) {
    append_utf8(out, CONTROL_GLYPHS[ch]);
  } else if (ch < 0x7F) {
    out += static_cast<char>(ch);
  } else if (ch == 0x7F) {
    append_utf8(out, U'\u2302');
  } else if (ch < 0xA0) {
    append_utf8(out, U'\uFFFD');  // C1 controls would act on the terminal, not show
  } else {
    append_utf8(out, ch);
  }
  return out;
}

std::string Renderer::frame(const Grid& grid, Point cursor) {
  // With no earlier grid, or one of another size, no cell can be compared, so every cell is sent.
  const bool redraw_all =
      !shown_ || shown_->width() != grid.width() || shown_->height() != grid.height();
  std::string out;
  bool drew = false;
  for (std::uint32_t y = 1; y <= grid.height(); ++y) {
    for (std::uint32_t x = 1; x <= grid.width(); ++x) {
      const Cell& cell = grid.at(x, y);
      if (!redraw_all && shown_->at(x, y) == cell) continue;
      if (!drew) {
        out += HIDE_CURSOR;
        drew = true;
      }
      // A cell just right of the last one written needs no CUP.
      if (at_ != Point{x, y}) append_cup(out, {x, y});
      if (attr_ != cell.attr) {
        out += sgr(cell.attr);
        attr_ = cell.attr;
      }
      const std::string g = glyph(cell.ch);
      out += g;
      // Auto-wrap is off, so the cursor stays put after the last column; and a
      // terminal may draw a character beyond ASCII wider than one cell.
      if (g.size() == 1 && x < grid.width()) {
        at_ = Point{x + 1, y};
      } else {
        at_.reset();
      }
    }
  }
  // Runs even when no cell changed, so a cursor that moved alone still yields bytes.
  if (at_ != cursor) {
    append_cup(out, cursor);
    at_ = cursor;
  }
  if (drew) out += SHOW_CURSOR;
  shown_ = grid;
  cursor_ = cursor;
  return out;
}

std::string Renderer::redraw() {
  if (!shown_) return {};
  const Grid grid = *shown_;
  // Clearing the colours and cursor as well makes the first cell send both a CUP and an SGR
  // instead of relying on what the terminal may no longer show.
  shown_.reset();
  attr_.reset();
  at_.reset();
  return frame(grid, cursor_);
}

}  // namespace console
