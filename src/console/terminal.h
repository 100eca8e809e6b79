// The back end on a POSIX terminal: raw mode, drawing with ANSI/VT sequences,
// keys through KeyDecoder. The drawing and the colour mapping are pure pieces
// (Renderer, sgr, glyph) so that tests can drive them without a terminal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/key_decoder.h"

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

// Takes over the terminal for the life of the object: the alternate screen,
// raw mode, auto-wrap off, and the terminal given back as found (the shell's
// screen and scrollback untouched, the terminal's own colours in force) on every
// way out: destructor or restore(), common::fatal's cleanup, and every signal
// whose default action ends the process (SIGTERM, SIGHUP, SIGINT, SIGUSR1 and
// the rest; then that action follows). SIGTSTP, SIGTTIN and SIGTTOU give it back
// before the process stops, never in the middle of sending a frame (the stop
// waits for its end); once it goes on, the terminal is taken again and the
// screen drawn afresh. SIGWINCH is only recorded: the next read_key tells of it.
// A signal that was ignored when the Terminal started stays ignored (as under
// nohup, or SIGINT and SIGQUIT in a background job): a terminal that hangs up
// is then a failed read or write. One that already had a handler (a
// sanitizer's, for one) keeps it. SIGPIPE and SIGXFSZ are left as they are:
// the program ignores them so that its failed writes come back as errors.
// Giving back erases the alternate screen in the terminal's own colours before
// leaving it. No flag of the terminal's open file, which the shell shares, is
// ever changed: where someone left it non-blocking, reads and writes wait for
// it with poll. Giving back waits at most about a second for a terminal that
// takes no output. Both descriptors must be terminals; one Terminal at a time. A
// second one, and any failure to set the terminal up, read a key or write, ends
// the run through common::fatal.
class Terminal final : public Backend {
 public:
  Terminal(int in_fd, int out_fd);
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Gives the terminal back as found; doing it again does nothing.
  void restore();

  Point screen_size() override;
  void show(const Grid& grid, Point cursor) override;
  void redraw() override;
  Clock::time_point now() override;
  Event read_key(Deadline deadline) override;

 private:
  void take_back_after_stop();
  void send(std::string_view bytes);

  int in_fd_;
  int out_fd_;
  Renderer renderer_;
  KeyDecoder decoder_;
};

}  // namespace console
