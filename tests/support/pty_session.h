// End-to-end test harness: runs a program in a pseudo-terminal that the test
// makes itself and reads what the program draws through an independent
// terminal emulator (libvterm), so that tests need no terminal of their own.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

using std::chrono::milliseconds;

// Colours are console colour numbers 0-15: bit 0 blue, bit 1 green, bit 2 red,
// bit 3 bright. Two values stand outside that range:
inline constexpr int kDefaultColour = -1;  // the terminal's own default, which a program cannot know
inline constexpr int kOtherColour = -2;    // a colour that is none of the 16

// Columns and rows count from 1.
struct Position {
  int x = 1;
  int y = 1;
  bool operator==(const Position&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Position& p);

struct Cell {
  char32_t ch = U' ';  // U' ' for an erased cell, 0 for the right half of a wide character
  int fg = kDefaultColour;  // as shown: reverse video is already applied
  int bg = kDefaultColour;
  bool bold = false;
  bool operator==(const Cell&) const = default;
};

// A snapshot of the emulated screen: a plain value, safe to keep and compare.
class Screen {
 public:
  enum class Dump { text, colours };

  Screen(int cols, int rows);

  int cols() const { return cols_; }
  int rows() const { return rows_; }

  // Throw std::out_of_range outside the screen.
  const Cell& at(int x, int y) const;
  Cell& at(int x, int y);
  char32_t ch(int x, int y) const { return at(x, y).ch; }
  int fg(int x, int y) const { return at(x, y).fg; }
  int bg(int x, int y) const { return at(x, y).bg; }

  // UTF-8, every column of the row (an erased cell is a space).
  std::string row(int y) const;
  // The characters of `length` cells from column x of row y.
  std::string text(int x, int y, int length) const;
  // One character a cell: the colour as a hex digit 0-F, '-' for
  // kDefaultColour, '?' for kOtherColour.
  std::string fg_row(int y) const;
  std::string bg_row(int y) const;

  // The first place, row by row, where `text` begins.
  std::optional<Position> find(std::string_view text) const;
  bool contains(std::string_view text) const { return find(text).has_value(); }

  // Rows with numbers and a column ruler; with Dump::colours each row is
  // followed by its fg_row and bg_row.
  std::string dump(Dump what = Dump::text) const;

  Position cursor;
  bool cursor_visible = true;
  int bells = 0;  // bell characters received so far
  bool alternate_screen = false;  // shown instead of the normal one, which the terminal keeps
  // The colours text written now would take.
  int pen_fg = kDefaultColour;
  int pen_bg = kDefaultColour;

  bool operator==(const Screen&) const = default;

 private:
  std::string colour_row(int y, int Cell::*colour) const;

  int cols_;
  int rows_;
  std::vector<Cell> cells_;
};
// gtest prints a Screen as its dump with colours.
void PrintTo(const Screen& screen, std::ostream* os);

struct TerminalOptions {
  // Show bold text in colours 0-7 as 8-15, as some terminals do and others
  // do not; off, a program must ask for bright colours themselves.
  bool bold_is_bright = false;
};

// The emulator alone: bytes in (read as UTF-8), screen out.
class Terminal {
 public:
  Terminal(int cols, int rows, TerminalOptions options = {});
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void feed(std::string_view bytes);
  // Another size, as a window resized; what the rows held is kept where it fits.
  void resize(int cols, int rows);
  Screen screen() const;
  // Where the terminal's answers to queries (a cursor position report, for
  // one) go; without a sink they are dropped.
  void on_reply(std::function<void(std::string_view)> sink);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

struct ExitStatus {
  enum class Kind { exited, signalled };
  Kind kind = Kind::exited;
  int value = 0;  // the exit code or the signal number

  static ExitStatus exited(int code) { return {Kind::exited, code}; }
  static ExitStatus signalled(int signal) { return {Kind::signalled, signal}; }
  bool operator==(const ExitStatus&) const = default;
};
std::ostream& operator<<(std::ostream& os, const ExitStatus& status);

struct User {
  std::string name;
  uid_t uid = 0;
  gid_t gid = 0;
};
// Throws std::runtime_error when there is no such user.
User lookup_user(const std::string& name);

// The modes of a terminal in ordinary line mode, as `stty sane` leaves them.
struct termios cooked_termios();
// What differs between two sets of terminal modes, readably ("c_lflag:
// ICANON cleared; c_cc[VMIN]: 1 -> 0"); empty when they are the same.
std::string termios_changes(const struct termios& before, const struct termios& after);

struct SessionOptions {
  std::filesystem::path program;
  std::vector<std::string> args;
  std::filesystem::path working_directory;  // empty: the test's own
  // Changes to the program's environment, which otherwise holds only PATH
  // and TERM=xterm-256color; nullopt removes a variable.
  std::map<std::string, std::optional<std::string>> environment;
  int cols = 80;
  int rows = 25;
  std::optional<User> user;  // run as this user (needs root)
  // What the terminal shows before the program starts, as a shell's earlier
  // output: fed to the emulator first.
  std::string shown_before;
  // Signals the program starts with ignored, as nohup leaves SIGHUP and a
  // shell leaves SIGINT and SIGQUIT to a background job; every other signal
  // starts with its default action.
  std::vector<int> ignored_signals;
  // Standard output and error on a second pseudo-terminal of their own, the
  // one the emulator shows; standard input alone on the first, the program's
  // controlling terminal, on which send() types and whose modes termios()
  // reads. Lets a test take the screen away while the keyboard remains.
  bool separate_output = false;
};

// How long a wait that is given no timeout lasts. It is spent only when what is
// awaited never comes, so it is sized for a sanitizer build on a loaded machine.
inline constexpr milliseconds kWaitTimeout{20000};

// One run of a program in a pseudo-terminal of its own. The constructor
// starts it and throws std::system_error when it cannot; the destructor kills
// what is left of it (SIGKILL to its process group) and reaps it.
class PtySession {
 public:
  explicit PtySession(SessionOptions options);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  pid_t pid() const;

  // Types the bytes; with a gap, one byte at a time with the gap between.
  void send(std::string_view bytes, milliseconds gap = milliseconds{0});

  // What the emulator shows now, and every byte the program wrote so far.
  Screen screen() const;
  std::string output() const;

  // Each waits until the screen satisfies it, at most `timeout` (default:
  // kWaitTimeout); a failure carries the screen's dump. A program that
  // closes its terminal ends the wait at once.
  testing::AssertionResult wait_until(const std::function<bool(const Screen&)>& holds,
                                      std::string_view what,
                                      std::optional<milliseconds> timeout = std::nullopt);
  testing::AssertionResult wait_for_text(std::string_view text,
                                         std::optional<milliseconds> timeout = std::nullopt);
  testing::AssertionResult wait_for_text(int row, std::string_view text,
                                         std::optional<milliseconds> timeout = std::nullopt);
  // Until the program has written nothing for `quiet`: to check that a key
  // changed nothing, for one.
  testing::AssertionResult settle(milliseconds quiet = milliseconds{200},
                                  std::optional<milliseconds> timeout = std::nullopt);

  // The program's end, once all it wrote is on the screen; nullopt when it
  // has not ended within the timeout. Stray processes left in its process
  // group are killed.
  std::optional<ExitStatus> wait_exit(std::optional<milliseconds> timeout = std::nullopt);
  // Without waiting: nullopt while it runs.
  std::optional<ExitStatus> exit_status();
  // Sends the signal to the program; throws std::logic_error once it has been reaped.
  void kill(int signal);
  // The window takes another size: the emulator first, then the pseudo-terminal,
  // whose foreground process group gets SIGWINCH.
  void resize(int cols, int rows);
  // Writes the bytes to the terminal behind the program's back, as another
  // program sharing it would.
  void scribble(std::string_view bytes);
  // Closes the terminal's master side: the program's terminal hangs up (SIGHUP).
  // With separate_output both terminals are closed.
  void close_master();
  // With separate_output: closes the master of the output terminal alone. It
  // is not the program's controlling terminal, so no signal comes; the
  // program's writes fail from then on.
  void close_output();
  // Stops reading what the program writes: once the terminal's buffer is
  // full, the program's writes wait. The screen stays as it was, and waits
  // on it fail at once.
  void stop_reading();
  // Until the program waits inside a write to its standard output, as it
  // does once stop_reading() has let the terminal's buffer fill.
  testing::AssertionResult wait_blocked_writing(std::optional<milliseconds> timeout = std::nullopt);

  // The pty's modes now, and as they were set before the program started.
  struct termios termios() const;
  const struct termios& termios_at_start() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace e2e
