// The drawing of the terminal back end, pure so that tests can drive it
// without a terminal: the bytes of each frame (see the catalogue at the top of
// terminal.cpp) and the colour and character mapping they use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "console/console.h"

namespace console {

// The SGR sequence that selects the colours of a console attribute.
std::string sgr(std::uint8_t attr);

// The bytes, in UTF-8, that show a cell's character. Control characters show as
// the PC's glyphs for them, 128-159 (no glyphs in Latin-1) as U+FFFD, the rest as
// Latin-1.
std::string glyph(std::uint8_t ch);

// Remembers what the terminal shows and makes the bytes that turn it into a new
// grid and cursor: only cells that changed are sent. No I/O.
class Renderer {
 public:
  // The bytes to send; empty when the terminal already shows this.
  std::string frame(const Grid& grid, Point cursor);

  // The bytes that draw the last frame again in full, for a terminal whose
  // screen and colours are no longer known; empty before the first frame.
  std::string redraw();

 private:
  std::optional<Grid> shown_;
  Point cursor_;                      // of the last frame
  std::optional<std::uint8_t> attr_;  // the terminal's current colours, when known
  std::optional<Point> at_;           // the terminal's cursor, when known
};

}  // namespace console
