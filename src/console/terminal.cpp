// Every sequence this back end sends to the terminal. When it takes the
// terminal, at the start and after a stop:
//
//   ESC [ ? 7 l          auto-wrap off: the bottom-right cell can be written
//                        without the terminal scrolling
//   ESC [ ? 1049 h       the alternate screen: the shell's screen and scrollback
//                        stay as they were
//
// in every frame:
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
// After a stop, and for Ctrl+L, the whole last frame is drawn anew.
#include "console/terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "common/fatal.h"
#include "common/write_all.h"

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

constexpr std::string_view HIDE_CURSOR = "\x1b[?25l";
constexpr std::string_view SHOW_CURSOR = "\x1b[?25h";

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

// ---- The terminal as found, and giving it back ----------------------------
//
// Kept at namespace scope because the signal handlers and common::fatal's
// cleanup reach it. Only one Terminal exists at a time.

enum class Kind {
  NONE,      // left as it is
  ENDING,    // the default action ends the process: give back first
  STOP,      // it stops the process: give back, and take again when it goes on
  CONTINUE,  // the process goes on: take the terminal again
  RESIZE,    // the terminal's size changed: lay the screen out again
};

struct SavedTerminal {
  int in_fd = -1;
  int out_fd = -1;
  termios modes{};
  termios raw{};
  std::array<Kind, NSIG> kinds{};                   // by signal number
  std::array<struct sigaction, NSIG> actions{};     // as found at start-up
  std::array<bool, NSIG> replaced{};                // by a handler of ours
  // Interrupts a write that the terminal does not take while giving back.
  int patience_signal = 0;
  timer_t patience_timer{};
  volatile std::sig_atomic_t patience_over = 0;
  // Ours until given back for good: every way out and every stop gives it back.
  volatile std::sig_atomic_t owned = 0;
  // The process went on after a stop: the terminal is to be taken again and the
  // screen drawn afresh, by the code that reads keys or draws, not by a handler.
  volatile std::sig_atomic_t resumed = 0;
  // The terminal may have another size: the code that reads keys tells of it.
  volatile std::sig_atomic_t resized = 0;
};
SavedTerminal saved;
bool terminal_exists = false;

// What each signal asks of the terminal. Every signal not named here ends the
// process by its default action, the real-time ones among them.
Kind kind_of(int sig) {
  switch (sig) {
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
      return Kind::STOP;
    case SIGCONT:
      return Kind::CONTINUE;
    case SIGWINCH:
      return Kind::RESIZE;
    case SIGCHLD:  // ignored by default
    case SIGURG:
    case SIGKILL:  // cannot be caught
    case SIGSTOP:
    case SIGPIPE:  // ignored by the program: a failed write is then an error it reports
    case SIGXFSZ:
      return Kind::NONE;
    default:
      // Between SIGSYS and SIGRTMIN lie the C library's own signals.
      if (sig == saved.patience_signal || (sig > SIGSYS && sig < SIGRTMIN)) return Kind::NONE;
      return Kind::ENDING;
  }
}

sigset_t signal_set(std::initializer_list<Kind> kinds) {
  sigset_t set;
  sigemptyset(&set);
  for (int sig = 1; sig < NSIG; ++sig) {
    for (const Kind k : kinds) {
      if (saved.kinds[static_cast<std::size_t>(sig)] == k) sigaddset(&set, sig);
    }
  }
  return set;
}

const std::initializer_list<Kind> ALL_HANDLED = {Kind::ENDING, Kind::STOP, Kind::CONTINUE,
                                                 Kind::RESIZE};

// How long giving back waits for a terminal that takes no output: one whose
// reader has stalled must not keep the process from ending or stopping.
constexpr time_t GIVE_BACK_PATIENCE_S = 1;

// Async-signal-safe.
void set_patience(bool on) {
  itimerspec when{};
  if (on) {
    // Again and again, not once: a signal that came just before the write began
    // would otherwise leave it waiting for ever.
    when.it_value.tv_sec = GIVE_BACK_PATIENCE_S;
    when.it_interval.tv_sec = GIVE_BACK_PATIENCE_S;
  }
  ::timer_settime(saved.patience_timer, 0, &when, nullptr);
}

extern "C" void on_patience_over(int) { saved.patience_over = 1; }

// Writes `bytes` for as long as the terminal takes them, each write bounded by
// the patience, which starts anew whenever some bytes went. The descriptor's
// flags stay as found: its open file is shared, with the shell among others,
// and a flag changed on it would outlive a process killed meanwhile. When
// someone else left it non-blocking, poll waits instead of the write, bounded
// the same way. Only async-signal-safe calls: timer_settime, write and poll.
void write_with_patience(int fd, std::string_view bytes) {
  set_patience(true);
  saved.patience_over = 0;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      set_patience(true);
      saved.patience_over = 0;
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd out{fd, POLLOUT, 0};
      if (::poll(&out, 1, -1) >= 0 || errno == EINTR) {
        if (saved.patience_over == 0) continue;
      }
      break;
    }
    if (n < 0 && errno == EINTR && saved.patience_over == 0) continue;
    break;
  }
  set_patience(false);
}

// Only async-signal-safe calls: tcsetattr, tcgetpgrp, getpgrp and those of
// write_with_patience. The modes come first, as they matter most and never wait
// for output. Errors are not reported: this runs on the way out or to a stop,
// where the terminal may be gone already. A process in the background leaves the
// terminal alone: it gave the terminal back when it stopped, and the modes now
// belong to the job in front.
void give_back() {
  if (saved.owned == 0) return;
  const pid_t front = ::tcgetpgrp(saved.in_fd);
  if (front != -1 && front != ::getpgrp()) return;
  ::tcsetattr(saved.in_fd, TCSANOW, &saved.modes);
  write_with_patience(saved.out_fd, GIVE_BACK);
}

struct sigaction default_action() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  return action;
}

extern "C" void on_ending_signal(int sig) {
  const int saved_errno = errno;
  give_back();
  // End as the signal asks: with its default action. The signal is blocked while
  // its handler runs, so it takes effect as soon as the handler returns.
  const struct sigaction end = default_action();
  ::sigaction(sig, &end, nullptr);
  ::raise(sig);
  errno = saved_errno;
}

extern "C" void on_stop_signal(int sig) {
  const int saved_errno = errno;
  give_back();
  // Stop as the signal asks, here and now: its default action, with the signal
  // let through. Once continued the process goes on from here. (For an orphaned
  // process group the kernel drops the signal instead, and it goes on at once.)
  const struct sigaction stop = default_action();
  struct sigaction ours {};
  ::sigaction(sig, &stop, &ours);
  sigset_t just_this;
  sigset_t before;
  sigemptyset(&just_this);
  sigaddset(&just_this, sig);
  ::sigprocmask(SIG_UNBLOCK, &just_this, &before);
  ::raise(sig);
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  ::sigaction(sig, &ours, nullptr);
  saved.resumed = 1;
  saved.resized = 1;  // the window may have changed while another job had it
  errno = saved_errno;
}

// Also after a stop this process never saw, such as SIGSTOP's.
extern "C" void on_continue(int) {
  saved.resumed = 1;
  saved.resized = 1;
}

extern "C" void on_window_change(int) { saved.resized = 1; }

// Normal end and common::fatal's cleanup. The handled signals wait meanwhile, so
// that none can find the terminal half given back; one that arrived is then
// handled by the action found at start-up.
void give_back_all() {
  const sigset_t block = signal_set(ALL_HANDLED);
  sigset_t before;
  ::sigprocmask(SIG_BLOCK, &block, &before);
  give_back();
  saved.owned = 0;
  for (int sig = 1; sig < NSIG; ++sig) {
    const auto i = static_cast<std::size_t>(sig);
    if (saved.replaced[i]) ::sigaction(sig, &saved.actions[i], nullptr);
    saved.replaced[i] = false;
  }
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

void replace_action(int sig, const struct sigaction& action) {
  const auto i = static_cast<std::size_t>(sig);
  if (::sigaction(sig, &action, nullptr) != 0) {
    common::fatal("cannot install the terminal's signal handlers: " + error_text());
  }
  saved.replaced[i] = true;
}

// The signal and the timer that bound how long giving back waits. Before the
// terminal is taken: until then a failure has nothing to give back.
void prepare_patience() {
  saved.patience_signal = SIGRTMIN;
  const auto i = static_cast<std::size_t>(saved.patience_signal);
  if (::sigaction(saved.patience_signal, nullptr, &saved.actions[i]) != 0) {
    common::fatal("cannot read the terminal's signal actions: " + error_text());
  }
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // not restarted: the write it interrupts is to give up
  action.sa_handler = on_patience_over;
  replace_action(saved.patience_signal, action);
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = saved.patience_signal;
  if (::timer_create(CLOCK_MONOTONIC, &event, &saved.patience_timer) != 0) {
    common::fatal("cannot make the terminal's timer: " + error_text());
  }
}

// A signal found ignored stays ignored: whoever started the program asked for
// that (nohup for SIGHUP, a shell for SIGINT and SIGQUIT in a background job).
// One found with a handler keeps it: someone in this process wants it.
void install_handlers() {
  for (int sig = 1; sig < NSIG; ++sig) saved.kinds[static_cast<std::size_t>(sig)] = kind_of(sig);
  for (int sig = 1; sig < NSIG; ++sig) {
    const auto i = static_cast<std::size_t>(sig);
    const Kind kind = saved.kinds[i];
    if (kind == Kind::NONE) continue;
    if (::sigaction(sig, nullptr, &saved.actions[i]) != 0) {
      common::fatal("cannot read the terminal's signal actions: " + error_text());
    }
    if (saved.actions[i].sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    // One handled signal at a time. A call that a stop, a continue or a change
    // of size interrupts goes on after it (poll still returns EINTR, which the
    // key loop needs).
    action.sa_mask = signal_set(ALL_HANDLED);
    action.sa_flags = kind == Kind::ENDING ? 0 : SA_RESTART;
    action.sa_handler = kind == Kind::ENDING   ? on_ending_signal
                        : kind == Kind::STOP   ? on_stop_signal
                        : kind == Kind::RESIZE ? on_window_change
                                               : on_continue;
    replace_action(sig, action);
  }
}

// Waits until the input is readable or `wait` is over, whichever comes first;
// without limit when there is no wait. A stop, a continue or a change of size
// interrupts it (EINTR), also one that came just before it began: those
// signals are let through only inside ppoll, so none slips in between the
// check and the wait.
int wait_for_input(int fd, std::optional<KeyDecoder::Duration> wait) {
  const sigset_t interrupting = signal_set({Kind::STOP, Kind::CONTINUE, Kind::RESIZE});
  sigset_t before;
  ::sigprocmask(SIG_BLOCK, &interrupting, &before);
  int ready = -1;
  if (saved.resumed != 0 || saved.resized != 0) {
    errno = EINTR;
  } else {
    timespec limit{};
    if (wait) {
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(*wait).count();
      limit.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
      limit.tv_nsec = static_cast<long>(ns % 1'000'000'000);
    }
    pollfd input{fd, POLLIN, 0};
    ready = ::ppoll(&input, 1, wait ? &limit : nullptr, &before);
  }
  const int saved_errno = errno;
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  errno = saved_errno;
  return ready;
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
  modes.c_cc[VTIME] = 0;  // with no time-out of its own; ppoll() does the timing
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
  cursor_ = cursor;
  return out;
}

std::string Renderer::redraw() {
  if (!shown_) return {};
  const Grid grid = *shown_;
  shown_.reset();
  attr_.reset();
  at_.reset();
  return frame(grid, cursor_);
}

// ---- The terminal -------------------------------------------------------------

Terminal::Terminal(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {
  if (terminal_exists) common::fatal("console::Terminal: one is already in use");
  termios modes{};
  if (::tcgetattr(in_fd, &modes) != 0) {
    common::fatal("cannot read the terminal's modes: " + error_text());
  }
  terminal_exists = true;
  saved.in_fd = in_fd;
  saved.out_fd = out_fd;
  saved.modes = modes;
  saved.raw = raw_modes(modes);
  saved.resumed = 0;
  saved.resized = 0;
  prepare_patience();
  saved.owned = 1;
  common::set_fatal_cleanup(give_back_all);
  install_handlers();

  // TCSANOW: keys typed before this point stay in the input queue.
  termios now{};
  if (::tcsetattr(in_fd, TCSANOW, &saved.raw) != 0 || ::tcgetattr(in_fd, &now) != 0) {
    common::fatal("cannot put the terminal into raw mode: " + error_text());
  }
  if (!same_modes(now, saved.raw)) common::fatal("the terminal refused raw mode");
  send(TAKE);
}

Terminal::~Terminal() {
  restore();
  ::timer_delete(saved.patience_timer);
  common::set_fatal_cleanup(nullptr);
  terminal_exists = false;
}

void Terminal::restore() { give_back_all(); }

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
  const sigset_t stops = signal_set({Kind::STOP});
  sigset_t before;
  ::sigprocmask(SIG_BLOCK, &stops, &before);
  const bool sent = common::write_all(out_fd_, bytes);
  const std::string error = sent ? std::string() : error_text();
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  if (!sent) common::fatal("cannot write to the terminal: " + error);
}

// What ran during a stop had the terminal in its own modes and drew over the
// screen. A stop meanwhile asks for all of it again.
void Terminal::take_back_after_stop() {
  while (saved.resumed != 0 && saved.owned != 0) {
    saved.resumed = 0;
    if (::tcsetattr(in_fd_, TCSANOW, &saved.raw) != 0) {
      common::fatal("cannot put the terminal into raw mode again: " + error_text());
    }
    std::string bytes(TAKE);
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
    if (const auto ch = decoder_.next()) return {Event::Type::KEY, *ch, {}};
    take_back_after_stop();
    if (saved.resized != 0) {
      saved.resized = 0;
      return {Event::Type::RESIZE, 0, {}};
    }
    const auto start = Clock::now();
    if (deadline && *deadline <= start) return {Event::Type::TIMEOUT, 0, {}};
    const int ready = wait_for_input(in_fd_, shorter_wait(decoder_.wait(), deadline, start));
    if (ready < 0 && errno != EINTR) {
      common::fatal("cannot wait for a key from the terminal: " + error_text());
    }
    if (ready <= 0) {  // quiet, or a signal that did not end the run (a stop among them)
      decoder_.elapse(Clock::now() - start);
      continue;
    }
    char bytes[256];
    const ssize_t n = ::read(in_fd_, bytes, sizeof bytes);
    // EAGAIN: the open file was left non-blocking by someone sharing it, and
    // another reader took the input first; the wait goes on.
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n < 0) common::fatal("cannot read a key from the terminal: " + error_text());
    if (n == 0) common::fatal("cannot read a key: the terminal's input has ended");
    decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(n)));
  }
}

}  // namespace console
