// Every sequence this back end sends to the terminal. When it takes the
// terminal, at the start and after a stop:
//
//   ESC [ ? 7 l          auto-wrap off: the bottom-right cell can be written
//                        without the terminal scrolling
//   ESC [ ? 1049 h       the alternate screen: the shell's screen and scrollback
//                        stay as they were
//
// in every frame (made by Renderer, renderer.cpp):
//
//   ESC [ ? 25 l         cursor hidden while a frame's cells are drawn
//   ESC [ row ; col H    cursor to an absolute position (CUP), rows and columns from 1
//   ESC [ 0 ; fg ; bg m  colours (SGR) of the cells that follow; any other
//                        rendition reset. fg 30-37 or bright 90-97, bg 40-47 or
//                        bright 100-107
//   cell characters      ASCII as is, everything else in UTF-8 (see glyph())
//   ESC [ ? 25 h         cursor shown again at the end of a frame
//
// and when it gives the terminal back, at the end or before a stop, what
// undoes the taking, in reverse order, and what the frames leave:
//
//   ESC [ 0 m ESC [ 2 J  renditions reset and the alternate screen erased in
//                        the terminal's own colours: a terminal that keeps or
//                        shows it afterwards (tmux after a resize, GNU screen
//                        without an alternate screen) shows none of ours
//   ESC [ ? 1049 l       the normal screen again
//   ESC [ ? 7 h          auto-wrap on
//   ESC [ ? 25 h         cursor visible
//   ESC [ 0 m            renditions reset: the terminal's own colours
//
// and between frames, when the program rings it (for a key it refuses):
//
//   BEL (7)              the terminal's bell
//
// After a stop, and for Ctrl+L, the whole last frame is drawn anew. Taken for
// lines (Use::LINES), it sends none of these: only the text of write_lines.
#include "console/terminal.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>
#include <string_view>

#include "common/fatal.h"
#include "common/write_all.h"
#include "console/terminal_signals.h"

namespace console {
namespace {

// What the program sets on the terminal and how it is undone: the one table
// both ways are built from, so that giving back cannot forget a mode.
struct Mode {
  std::string_view take;       // sent in the table's order
  std::string_view give_back;  // sent in reverse order
};
constexpr std::array<Mode, 4> MODES{{
    {"", "\x1b[0m"},                 // renditions: each frame sets its own
    {"", "\x1b[?25h"},               // cursor: each frame hides it while drawing
    {"\x1b[?7l", "\x1b[?7h"},        // auto-wrap
    // Alternate screen; leaving it restores the cursor. Erased first in the
    // terminal's own colours, whatever the last frame left selected.
    {"\x1b[?1049h", "\x1b[0m\x1b[2J\x1b[?1049l"},
}};

constexpr std::size_t joined_size(bool take) {
  std::size_t size = 0;
  for (const Mode& m : MODES) size += (take ? m.take : m.give_back).size();
  return size;
}

template <bool TAKE>
constexpr std::array<char, joined_size(TAKE)> joined_modes() {
  std::array<char, joined_size(TAKE)> bytes{};
  std::size_t at = 0;
  for (std::size_t i = 0; i < MODES.size(); ++i) {
    const Mode& m = MODES[TAKE ? i : MODES.size() - 1 - i];
    for (const char c : TAKE ? m.take : m.give_back) bytes[at++] = c;
  }
  return bytes;
}

constexpr auto TAKE_BYTES = joined_modes<true>();
constexpr auto GIVE_BACK_BYTES = joined_modes<false>();
constexpr std::string_view TAKE(TAKE_BYTES.data(), TAKE_BYTES.size());
constexpr std::string_view GIVE_BACK(GIVE_BACK_BYTES.data(), GIVE_BACK_BYTES.size());

bool terminal_exists = false;

termios raw_modes(termios modes) {
  modes.c_iflag &= ~static_cast<tcflag_t>(
      ICRNL     // Enter arrives as 13, not turned into 10
      | INLCR   // 10 is not turned into 13
      | IGNCR   // 13 is not dropped
      | IXON    // Ctrl+S and Ctrl+Q arrive as 19 and 17 instead of stopping output
      | ISTRIP  // all 8 bits of every byte, for UTF-8
      | BRKINT  // a break sends no SIGINT
      | PARMRK  // no parity marks inserted into the input
      | INPCK); // no parity checking of the input
  modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // no output translation: 10 stays 10
  modes.c_lflag &= ~static_cast<tcflag_t>(
      ECHO      // keys are not shown; the program draws what it accepts
      | ECHONL  // not even Enter
      | ICANON  // every byte at once, not after a whole line
      | ISIG    // Ctrl+C, Ctrl+\ and Ctrl+Z arrive as 3, 28 and 26, sending no signal
      | IEXTEN);  // Ctrl+V and Ctrl+O arrive as 22 and 15
  modes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  modes.c_cflag |= CS8;  // 8-bit characters, no parity
  modes.c_cc[VMIN] = 1;   // a read waits for at least one byte
  modes.c_cc[VTIME] = 0;  // with no time-out of its own; ppoll() does the timing
  return modes;
}

bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         a.c_cflag == b.c_cflag && a.c_cc[VMIN] == b.c_cc[VMIN] &&
         a.c_cc[VTIME] == b.c_cc[VTIME];
}

}  // namespace

// ---- The terminal -------------------------------------------------------------

Terminal::Terminal(int in_fd, int out_fd, Use use)
    : in_fd_(in_fd), out_fd_(out_fd), take_(use == Use::SCREEN ? TAKE : std::string_view{}) {
  if (terminal_exists) common::fatal("console::Terminal: one is already in use");
  termios modes{};
  if (::tcgetattr(in_fd, &modes) != 0) {
    common::fatal("cannot read the terminal's modes: " + common::error_text());
  }
  terminal_exists = true;
  raw_ = raw_modes(modes);
  signals::take_over(in_fd, out_fd, modes, use == Use::SCREEN ? GIVE_BACK : std::string_view{});

  // TCSANOW: keys typed before this point stay in the input queue.
  termios now{};
  if (::tcsetattr(in_fd, TCSANOW, &raw_) != 0 || ::tcgetattr(in_fd, &now) != 0) {
    common::fatal("cannot put the terminal into raw mode: " + common::error_text());
  }
  if (!same_modes(now, raw_)) common::fatal("the terminal refused raw mode");
  send(take_);
}

Terminal::~Terminal() {
  give_back_for_good();
  signals::let_go();
  terminal_exists = false;
}

void Terminal::give_back_for_good() { signals::give_back_for_good(); }

Point Terminal::screen_size() {
  winsize size{};
  if (::ioctl(out_fd_, TIOCGWINSZ, &size) != 0) return {0, 0};
  return {size.ws_col, size.ws_row};
}

// A stop waits until the bytes are all out: given back in the middle of a
// frame, the terminal would get the rest of it on the shell's screen after the
// continue. Once they are, a stop that came meanwhile takes effect, and the
// continue draws the whole screen anew.
void Terminal::send(std::string_view bytes) {
  std::string error;
  {
    const signals::StopsHeld held;
    if (!common::write_all(out_fd_, bytes)) error = common::error_text();
  }
  if (!error.empty()) common::fatal("cannot write to the terminal: " + error);
}

// What ran during a stop had the terminal in its own modes and drew over the
// screen. A stop meanwhile asks for all of it again.
void Terminal::take_back_after_stop() {
  while (signals::take_resumed()) {
    if (::tcsetattr(in_fd_, TCSANOW, &raw_) != 0) {
      common::fatal("cannot put the terminal into raw mode again: " + common::error_text());
    }
    std::string bytes(take_);
    bytes += renderer_.redraw();
    send(bytes);
  }
}

void Terminal::show(const Grid& grid, Point cursor) {
  take_back_after_stop();
  send(renderer_.frame(grid, cursor));
}

void Terminal::redraw() {
  take_back_after_stop();
  send(renderer_.redraw());
}

void Terminal::write_lines(std::string_view text) {
  take_back_after_stop();
  send(text);
}

void Terminal::bell() {
  take_back_after_stop();
  send("\a");
}

Clock::time_point Terminal::now() { return Clock::now(); }

namespace {

// The shorter of the decoder's wait and the time left before the deadline.
std::optional<KeyDecoder::Duration> shorter_wait(std::optional<KeyDecoder::Duration> wait,
                                                 Deadline deadline, Clock::time_point now) {
  if (!deadline) return wait;
  const KeyDecoder::Duration left = *deadline - now;
  return wait ? std::min(*wait, left) : left;
}

}  // namespace

Event Terminal::read_key(Deadline deadline) {
  for (;;) {
    if (const auto ch = decoder_.next()) return {Event::Type::KEY, *ch, {}, {}};
    take_back_after_stop();
    if (signals::take_resized()) return {Event::Type::RESIZE, 0, {}, {}};
    const auto start = Clock::now();
    if (deadline && *deadline <= start) return {Event::Type::TIMEOUT, 0, {}, {}};
    const std::string bytes = read_input(shorter_wait(decoder_.wait(), deadline, start));
    if (bytes.empty()) {  // quiet, or a signal that did not end the run (a stop among them)
      decoder_.elapse(Clock::now() - start);
    } else {
      decoder_.feed(bytes);
    }
  }
}

// Lines do not depend on the window's size: a change of it is let go here,
// and otherwise would end every wait at once.
std::string Terminal::read_bytes(std::optional<KeyDecoder::Duration> wait) {
  signals::take_resized();
  return read_input(wait);
}

std::string Terminal::read_input(std::optional<KeyDecoder::Duration> wait) {
  take_back_after_stop();
  const int ready = signals::wait_for_input(in_fd_, wait);
  if (ready < 0 && errno != EINTR) {
    common::fatal("cannot wait for a key from the terminal: " + common::error_text());
  }
  if (ready <= 0) return {};
  char bytes[256];
  const ssize_t n = ::read(in_fd_, bytes, sizeof bytes);
  // EAGAIN: the open file was left non-blocking by someone sharing it, and
  // another reader took the input first; the wait goes on.
  if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return {};
  if (n < 0) common::fatal("cannot read a key from the terminal: " + common::error_text());
  if (n == 0) common::fatal("cannot read a key: the terminal's input has ended");
  return std::string(bytes, static_cast<std::size_t>(n));
}

}  // namespace console
