// The back end on a POSIX terminal: raw mode, frames from Renderer
// (renderer.h), keys through KeyDecoder, and the terminal given back on every
// way out (terminal_signals.cpp).
#pragma once

#include <termios.h>

#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/key_decoder.h"
#include "console/renderer.h"

namespace console {

// Takes over the terminal for the life of the object: the alternate screen,
// raw mode, auto-wrap off, and the terminal given back as found (the shell's
// screen and scrollback untouched, the terminal's own colours in force) on every
// way out: destructor or give_back_for_good(), common::fatal's cleanup, and every signal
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
//
// Taken for LINES instead of the SCREEN, it sets raw mode alone and sends
// nothing of its own, taking or giving back: what is written with write_lines
// stays on the shell's screen, in its scrollback, after the end. The bytes of
// the keys then come as they are read, through read_bytes; show, redraw and
// read_key are not for this use.
class Terminal final : public Backend {
 public:
  enum class Use { SCREEN, LINES };

  Terminal(int in_fd, int out_fd, Use use = Use::SCREEN);
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Gives the terminal back as found, for the rest of the run; doing it again
  // does nothing.
  void give_back_for_good();

  Point screen_size() override;
  void show(const Grid& grid, Point cursor) override;
  void redraw() override;
  void bell() override;
  Clock::time_point now() override;
  Event read_key(Deadline deadline) override;

  // The bytes of one read of the terminal's input; empty when `wait` passed
  // first (none: no limit), or a stop, a continue or a change of size came.
  std::string read_bytes(std::optional<KeyDecoder::Duration> wait);
  // Writes `text` as it is: lines end in CR LF, as output is not translated.
  void write_lines(std::string_view text);

 private:
  void take_back_after_stop();
  std::string read_input(std::optional<KeyDecoder::Duration> wait);
  void send(std::string_view bytes);

  int in_fd_;
  int out_fd_;
  std::string_view take_;  // what is sent to take the terminal, at the start and after a stop
  termios raw_{};  // the modes while the terminal is taken
  Renderer renderer_;
  KeyDecoder decoder_;
};

}  // namespace console
