// Every sequence this back end sends to the terminal:
//
//   ESC [ ? 7 l          auto-wrap off, from start-up on: the bottom-right cell can
//                        be written without the terminal scrolling
//   ESC [ ? 25 l         cursor hidden while a frame's cells are drawn
//   ESC [ row ; col H    cursor to an absolute position (CUP), rows and columns from 1
//   ESC [ 0 ; fg ; bg m  colours (SGR) of the cells that follow; any other
//                        rendition reset. fg 30-37 or bright 90-97, bg 40-47 or
//                        bright 100-107
//   cell characters      ASCII as is, everything else in UTF-8 (see glyph())
//   ESC [ ? 25 h         cursor shown again at the end of a frame
//
// and when the terminal is given back:
//
//   ESC [ 0 m            renditions reset
//   ESC [ ? 25 h         cursor visible
//   ESC [ ? 7 h          auto-wrap on
#include "console/terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "common/fatal.h"

namespace console {
namespace {

constexpr std::string_view AUTO_WRAP_OFF = "\x1b[?7l";
constexpr std::string_view HIDE_CURSOR = "\x1b[?25l";
constexpr std::string_view SHOW_CURSOR = "\x1b[?25h";
constexpr std::string_view GIVE_BACK = "\x1b[0m\x1b[?25h\x1b[?7h";

// Console colours count bit 0 as blue and bit 2 as red; ANSI the other way round.
unsigned ansi_colour(unsigned console_colour) {
  return ((console_colour & 1u) << 2) | (console_colour & 2u) | ((console_colour & 4u) >> 2);
}

void append_utf8(std::string& out, char32_t cp) {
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

std::string error_text() { return std::strerror(errno); }

// Writes all of `bytes`, across partial writes and EINTR. False on any other
// failure, with errno telling which.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {  // a terminal that takes nothing would loop for ever
      errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// ---- The terminal as found, and giving it back ----------------------------
//
// Kept at namespace scope because the signal handlers and common::fatal's
// cleanup reach it. Only one Terminal exists at a time.

constexpr std::array<int, 4> ENDING_SIGNALS{SIGTERM, SIGINT, SIGQUIT, SIGHUP};

struct Found {
  int in_fd = -1;
  int out_fd = -1;
  termios modes{};
  std::array<struct sigaction, ENDING_SIGNALS.size()> actions{};
  bool handlers_installed = false;
  volatile std::sig_atomic_t taken = 0;  // raw mode may be on: give back before leaving
};
Found found;
bool terminal_exists = false;

// Only async-signal-safe calls: write and tcsetattr. Errors are not reported:
// this runs on the way out, where the terminal may be gone already.
void give_back() {
  if (found.taken == 0) return;
  found.taken = 0;
  std::string_view bytes = GIVE_BACK;
  while (!bytes.empty()) {
    const ssize_t n = ::write(found.out_fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  ::tcsetattr(found.in_fd, TCSANOW, &found.modes);
}

extern "C" void on_ending_signal(int sig) {
  const int saved_errno = errno;
  give_back();
  // End as the signal asks: with its default action. The signal is blocked while
  // its handler runs, so it takes effect as soon as the handler returns.
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  ::sigaction(sig, &default_action, nullptr);
  ::raise(sig);
  errno = saved_errno;
}

sigset_t ending_signal_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int sig : ENDING_SIGNALS) sigaddset(&set, sig);
  return set;
}

// Normal end and common::fatal's cleanup. The ending signals wait meanwhile, so
// that none can find the terminal half given back; one that arrived is then
// handled by the action found at start-up.
void give_back_all() {
  const sigset_t block = ending_signal_set();
  sigset_t before;
  ::sigprocmask(SIG_BLOCK, &block, &before);
  give_back();
  if (found.handlers_installed) {
    for (std::size_t i = 0; i < ENDING_SIGNALS.size(); ++i) {
      ::sigaction(ENDING_SIGNALS[i], &found.actions[i], nullptr);
    }
    found.handlers_installed = false;
  }
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

void install_handlers() {
  struct sigaction action {};
  action.sa_handler = on_ending_signal;
  action.sa_mask = ending_signal_set();  // one ending signal at a time
  action.sa_flags = 0;
  for (std::size_t i = 0; i < ENDING_SIGNALS.size(); ++i) {
    if (::sigaction(ENDING_SIGNALS[i], &action, &found.actions[i]) != 0) {
      common::fatal("cannot install the terminal's signal handlers: " + error_text());
    }
  }
  found.handlers_installed = true;
}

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
  modes.c_cc[VTIME] = 0;  // with no time-out of its own; poll() does the timing
  return modes;
}

bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         a.c_cflag == b.c_cflag && a.c_cc[VMIN] == b.c_cc[VMIN] &&
         a.c_cc[VTIME] == b.c_cc[VTIME];
}

}  // namespace

// ---- Pure pieces ------------------------------------------------------------

std::string sgr(std::uint8_t attr) {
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
  if (at_ != cursor) {
    append_cup(out, cursor);
    at_ = cursor;
  }
  if (drew) out += SHOW_CURSOR;
  shown_ = grid;
  return out;
}

// ---- The terminal -------------------------------------------------------------

Terminal::Terminal(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {
  if (terminal_exists) throw std::logic_error("console::Terminal: one is already in use");
  termios modes{};
  if (::tcgetattr(in_fd, &modes) != 0) {
    common::fatal("cannot read the terminal's modes: " + error_text());
  }
  terminal_exists = true;
  found.in_fd = in_fd;
  found.out_fd = out_fd;
  found.modes = modes;
  found.taken = 1;
  common::set_fatal_cleanup(give_back_all);
  install_handlers();

  // TCSANOW: keys typed before this point stay in the input queue.
  const termios raw = raw_modes(modes);
  termios now{};
  if (::tcsetattr(in_fd, TCSANOW, &raw) != 0 || ::tcgetattr(in_fd, &now) != 0) {
    common::fatal("cannot put the terminal into raw mode: " + error_text());
  }
  if (!same_modes(now, raw)) common::fatal("the terminal refused raw mode");
  if (!write_all(out_fd, AUTO_WRAP_OFF)) {
    common::fatal("cannot write to the terminal: " + error_text());
  }
}

Terminal::~Terminal() {
  restore();
  common::set_fatal_cleanup(nullptr);
  terminal_exists = false;
}

void Terminal::restore() { give_back_all(); }

Point Terminal::screen_size() {
  winsize size{};
  if (::ioctl(out_fd_, TIOCGWINSZ, &size) != 0) return {0, 0};
  return {size.ws_col, size.ws_row};
}

void Terminal::show(const Grid& grid, Point cursor) {
  const std::string bytes = renderer_.frame(grid, cursor);
  if (!write_all(out_fd_, bytes)) common::fatal("cannot write to the terminal: " + error_text());
}

std::uint8_t Terminal::read_key() {
  using Clock = std::chrono::steady_clock;
  for (;;) {
    if (const auto ch = decoder_.next()) return *ch;
    const auto wait = decoder_.wait();
    int timeout_ms = -1;
    if (wait) {
      timeout_ms = static_cast<int>(
          std::chrono::ceil<std::chrono::milliseconds>(*wait).count());
    }
    pollfd input{in_fd_, POLLIN, 0};
    const auto start = Clock::now();
    const int ready = ::poll(&input, 1, timeout_ms);
    if (ready < 0 && errno != EINTR) {
      common::fatal("cannot wait for a key from the terminal: " + error_text());
    }
    if (ready <= 0) {  // quiet, or a signal that did not end the run
      decoder_.elapse(Clock::now() - start);
      continue;
    }
    char bytes[256];
    const ssize_t n = ::read(in_fd_, bytes, sizeof bytes);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) common::fatal("cannot read a key from the terminal: " + error_text());
    if (n == 0) common::fatal("cannot read a key: the terminal's input has ended");
    decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(n)));
  }
}

}  // namespace console
