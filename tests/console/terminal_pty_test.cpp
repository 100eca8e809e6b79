// The terminal back end on a pseudo-terminal of the test's own: raw mode, keys
// as they arrive over the pty, and the terminal given back on every way out.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "common/fatal.h"
#include "console/terminal.h"
#include "pty_child.h"
#include "signals.h"

namespace console {
namespace {

using namespace std::chrono_literals;

// Auto-wrap off, then the alternate screen; given back in reverse, the
// alternate screen erased in the terminal's own colours before it is left, and
// the cursor and the colours the frames leave.
constexpr std::string_view START = "\x1b[?7l\x1b[?1049h";
constexpr std::string_view GIVE_BACK = "\x1b[0m\x1b[2J\x1b[?1049l\x1b[?7h\x1b[?25h\x1b[0m";

using e2e::PtyChild;
using e2e::Start;
using e2e::tell;
using test_support::signal_name;

bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         a.c_cflag == b.c_cflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

void expect_raw(const termios& modes) {
  EXPECT_EQ(modes.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
  EXPECT_EQ(modes.c_iflag & (ICRNL | INLCR | IGNCR | IXON | ISTRIP), 0u);
  EXPECT_EQ(modes.c_oflag & OPOST, 0u);
  EXPECT_EQ(modes.c_cc[VMIN], 1);
}

// The key, or "<size>" where read_key told of a change of size, "<time>"
// where its deadline passed.
void report_key(int fd, Event event) {
  if (event.type == Event::Type::RESIZE) {
    tell(fd, "<size>");
    return;
  }
  if (event.type == Event::Type::TIMEOUT) {
    tell(fd, "<time>");
    return;
  }
  const char c = static_cast<char>(event.key);
  tell(fd, std::string_view(&c, 1));
}

TEST(TerminalPty, RawModeWhileRunningModesAsFoundAfterTheEnd) {
  PtyChild child([](int report) {
    Terminal terminal(STDIN_FILENO, STDOUT_FILENO);
    report_key(report, terminal.read_key(std::nullopt));
  });
  ASSERT_TRUE(child.wait_for_output(START));
  expect_raw(child.modes_now());
  child.type("x");
  EXPECT_EQ(child.report(), "x");
  const int status = child.wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(same_modes(child.modes_now(), child.modes_before()));
  EXPECT_NE(child.output().find(GIVE_BACK), std::string::npos);
}

// Until the child has the terminal in raw mode again, as after a continue.
bool wait_raw(const PtyChild& child) {
  for (const auto end = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < end;) {
    if ((child.modes_now().c_lflag & ICANON) == 0) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

// Taken for lines: raw mode alone, nothing of its own sent, taking or giving
// back, also around a stop; the bytes of the keys as they were read. A stop or
// a change of size ends at most one wait early, never every wait after it.
TEST(TerminalPty, TakenForLinesSetsRawModeAloneAndReadsTheBytesAsTheyCome) {
  PtyChild child(
      [](int report) {
        Terminal terminal(STDIN_FILENO, STDOUT_FILENO, Terminal::Use::LINES);
        tell(report, terminal.read_bytes(10ms).empty() ? "<quiet>" : "<bytes>");
        terminal.write_lines("ready\r\n");
        for (std::string keys; keys.size() < 4;) {
          const std::string bytes = terminal.read_bytes(std::nullopt);
          if (!bytes.empty()) tell(report, bytes);
          keys += bytes;
        }
      },
      {25, 80, 0, 0}, Start::JOB);
  ASSERT_TRUE(child.wait_for_output("ready\r\n"));
  expect_raw(child.modes_now());
  child.signal(SIGTSTP);
  ASSERT_TRUE(child.wait_stopped(SIGTSTP));
  EXPECT_TRUE(same_modes(child.modes_now(), child.modes_before()));
  child.signal(SIGCONT);
  ASSERT_TRUE(wait_raw(child));
  expect_raw(child.modes_now());
  child.signal(SIGWINCH);
  child.type("\x1b[A");
  std::this_thread::sleep_for(10ms);
  child.type("x");
  EXPECT_EQ(child.report(), "<quiet>\x1b[Ax");
  const int status = child.wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(same_modes(child.modes_now(), child.modes_before()));
  EXPECT_EQ(child.output(), "ready\r\n");
}

TEST(TerminalPty, KeysArriveDecodedAndSignalKeysAreCharacters) {
  PtyChild child(
      [](int report) {
        Terminal terminal(STDIN_FILENO, STDOUT_FILENO);
        const Point size = terminal.screen_size();
        tell(report, std::to_string(size.x) + "x" + std::to_string(size.y) + ":");
        for (int i = 0; i < 9; ++i) report_key(report, terminal.read_key(std::nullopt));
      },
      winsize{30, 100, 0, 0});
  ASSERT_TRUE(child.wait_for_output(START));
  child.type("\x03\x1c\x1a\x13\x11\r");  // Ctrl+C, Ctrl+\, Ctrl+Z, Ctrl+S, Ctrl+Q, Enter
  child.type("\x1b[");                   // Up, split over two reads
  std::this_thread::sleep_for(10ms);
  child.type("A");
  child.type("\x1b");  // a lone Escape
  EXPECT_EQ(child.report(), std::string("100x30:\x03\x1c\x1a\x13\x11\r") + '\0' + "H\x1b");
  const int status = child.wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// The deadline ends a wait on a quiet terminal, not before it; a key typed
// within the time still comes at once, and a lone Escape is settled within a
// wait whose deadline is further off.
TEST(TerminalPty, ADeadlineEndsTheWaitForAKey) {
  PtyChild child([](int report) {
    Terminal terminal(STDIN_FILENO, STDOUT_FILENO);
    const Clock::time_point start = terminal.now();
    report_key(report, terminal.read_key(start + 100ms));
    tell(report, terminal.now() - start >= 100ms ? ">=100ms:" : "early:");
    Grid timed_out(80, 25);
    timed_out.at(1, 1) = Cell{'T', LIGHTGRAY};
    terminal.show(timed_out, {2, 1});  // the test types once it sees this
    report_key(report, terminal.read_key(terminal.now() + 60s));
    report_key(report, terminal.read_key(terminal.now() + 60s));
  });
  ASSERT_TRUE(child.wait_for_output(START));
  ASSERT_TRUE(child.wait_for_output("T", START.size()));
  child.type("k");
  child.type("\x1b");
  EXPECT_EQ(child.report(), "<time>>=100ms:k\x1b");
  const int status = child.wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

class TerminalPtySignal : public ::testing::TestWithParam<int> {};

TEST_P(TerminalPtySignal, GivesTheTerminalBackThenEndsByTheSignal) {
  PtyChild child([](int) {
    Terminal terminal(STDIN_FILENO, STDOUT_FILENO);
    terminal.read_key(std::nullopt);
    ::_exit(1);  // not reached: the signal ends the process
  });
  ASSERT_TRUE(child.wait_for_output(START));  // handlers are in place before this
  child.signal(GetParam());
  const int status = child.wait();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam()) << status;
  EXPECT_TRUE(same_modes(child.modes_now(), child.modes_before()));
  EXPECT_NE(child.output().find(GIVE_BACK), std::string::npos);
}

// Every signal whose default action ends the process, a real-time one among
// them. (SIGSEGV, SIGBUS and SIGFPE too, but a sanitizer build keeps its own
// handlers for those.)
INSTANTIATE_TEST_SUITE_P(EndingSignals, TerminalPtySignal,
                         ::testing::Values(SIGTERM, SIGINT, SIGQUIT, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM,
                                           SIGVTALRM, SIGPROF, SIGXCPU, SIGABRT, SIGIO, SIGPWR, SIGSYS,
                                           SIGTRAP, SIGSTKFLT, SIGRTMIN + 1, SIGRTMAX),
                         signal_name);

// The program ignores SIGPIPE and SIGXFSZ, so that a failed write comes back
// as an error; a handler of someone else's stays too.
TEST(TerminalPty, ASignalWithAHandlerAlreadyKeepsIt) {
  PtyChild child([](int report) {
    static int report_fd;
    report_fd = report;
    struct sigaction mine {};
    mine.sa_handler = [](int) { tell(report_fd, "mine"); };
    sigemptyset(&mine.sa_mask);
    ::sigaction(SIGUSR1, &mine, nullptr);
    Terminal terminal(STDIN_FILENO, STDOUT_FILENO);
    tell(STDOUT_FILENO, "ready");
    report_key(report, terminal.read_key(std::nullopt));
  });
  ASSERT_TRUE(child.wait_for_output("ready"));
  child.signal(SIGUSR1);
  std::this_thread::sleep_for(100ms);
  child.type("x");
  EXPECT_EQ(child.report(), "minex");
  const int status = child.wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// SIGWINCH only makes the key reading tell of it; the size is the new one.
TEST(TerminalPty, AChangeOfSizeIsToldByTheNextReadKey) {
  PtyChild child([](int report) {
    Terminal terminal(STDIN_FILENO, STDOUT_FILENO);
    tell(report, "ready:");
    report_key(report, terminal.read_key(std::nullopt));
    const Point size = terminal.screen_size();
    tell(report, std::to_string(size.x) + "x" + std::to_string(size.y) + ":");
    report_key(report, terminal.read_key(std::nullopt));
  });
  ASSERT_TRUE(child.wait_for_output(START));
  child.resize({30, 100, 0, 0});
  std::this_thread::sleep_for(100ms);  // a key typed with it may come first
  child.type("x");
  EXPECT_EQ(child.report(), "ready:<size>100x30:x");
  const int status = child.wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Whoever started the program with a signal ignored (nohup, a shell's background
// job) keeps it ignored while the terminal is in use and after.
class TerminalPtyIgnoredSignal : public ::testing::TestWithParam<int> {};

TEST_P(TerminalPtyIgnoredSignal, StaysIgnored) {
  const int sig = GetParam();
  const auto disposition = [sig] {
    struct sigaction now {};
    ::sigaction(sig, nullptr, &now);
    return now.sa_handler == SIG_IGN ? std::string_view("ignored") : std::string_view("handled");
  };
  PtyChild child(
      [&](int report) {
        ::signal(sig, SIG_IGN);
        {
          Terminal terminal(STDIN_FILENO, STDOUT_FILENO);
          tell(report, disposition());
          report_key(report, terminal.read_key(std::nullopt));
        }
        tell(report, disposition());
      },
      {25, 80, 0, 0}, Start::JOB);  // where a stop signal would stop it
  ASSERT_TRUE(child.wait_for_output(START));
  child.signal(sig);
  child.type("x");
  EXPECT_EQ(child.report(), "ignoredxignored");
  const int status = child.wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(same_modes(child.modes_now(), child.modes_before()));
}

INSTANTIATE_TEST_SUITE_P(EndingAndStopSignals, TerminalPtyIgnoredSignal,
                         ::testing::Values(SIGTERM, SIGINT, SIGQUIT, SIGHUP, SIGTSTP, SIGTTIN,
                                           SIGTTOU, SIGPIPE, SIGXFSZ, SIGUSR1, SIGWINCH),
                         signal_name);

TEST(TerminalPty, HangUpUnderNohupIsAFailedReadAndExits217) {
  PtyChild child([](int) {
    ::signal(SIGHUP, SIG_IGN);
    Terminal terminal(STDIN_FILENO, STDOUT_FILENO);
    terminal.read_key(std::nullopt);
    ::_exit(1);  // not reached: the read fails
  });
  ASSERT_TRUE(child.wait_for_output(START));
  child.hang_up();
  const int status = child.wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 217) << status;
}

// The child's part: one frame, then what read_key tells, up to the first key.
void show_then_report_until_a_key(const Grid& grid, Point cursor, int report) {
  Terminal terminal(STDIN_FILENO, STDOUT_FILENO);
  terminal.show(grid, cursor);
  for (Event event{Event::Type::RESIZE, 0, {}, {}}; event.type != Event::Type::KEY;) {
    event = terminal.read_key(std::nullopt);
    report_key(report, event);
  }
}

// A stop gives the terminal back as found; going on takes it again (raw mode,
// auto-wrap off) and draws the whole screen anew, cursor where it was, as the
// shell has drawn over it meanwhile.
class TerminalPtyStop : public ::testing::TestWithParam<int> {};

TEST_P(TerminalPtyStop, GivesTheTerminalBackThenTakesItAgainAndRedraws) {
  Grid grid(80, 25);
  const std::string_view word = "hello";
  for (std::uint32_t i = 0; i < word.size(); ++i) grid.at(i + 1, 2) = Cell{static_cast<std::uint8_t>(word[i]), YELLOW};
  grid.at(80, 25) = Cell{'!', 0x1E};
  const Point cursor{5, 3};
  PtyChild child(
      [&](int report) { show_then_report_until_a_key(grid, cursor, report); },
      {25, 80, 0, 0}, Start::JOB);
  // What a terminal that shows nothing yet is sent to show the grid.
  const std::string full_frame = std::string(START) + Renderer().frame(grid, cursor);
  ASSERT_TRUE(child.wait_for_output(full_frame));

  child.signal(GetParam());
  ASSERT_TRUE(child.wait_stopped(GetParam()));
  EXPECT_TRUE(same_modes(child.modes_now(), child.modes_before()));
  ASSERT_TRUE(child.wait_for_output(full_frame + std::string(GIVE_BACK)));

  const std::size_t stopped = child.output().size();
  child.signal(SIGCONT);
  ASSERT_TRUE(child.wait_for_output(full_frame, stopped));
  EXPECT_EQ(child.output().substr(stopped), full_frame);
  expect_raw(child.modes_now());

  child.type("x");
  // The window may have been resized while the shell had it.
  EXPECT_EQ(child.report(), "<size>x");
  const int status = child.wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(same_modes(child.modes_now(), child.modes_before()));
}

INSTANTIATE_TEST_SUITE_P(StopSignals, TerminalPtyStop, ::testing::Values(SIGTSTP, SIGTTIN, SIGTTOU),
                         signal_name);

// Draws frames of one cell each until the pty's buffer is full to the last
// byte: then not even the bytes that give the terminal back fit.
[[noreturn]] void draw_until_stalled(int) {
  Terminal terminal(STDIN_FILENO, STDOUT_FILENO);
  Grid grid(80, 25);
  for (std::uint32_t n = 0;; ++n) {
    grid.at(1 + n % 80, 1).ch = static_cast<std::uint8_t>('a' + n % 26);
    terminal.show(grid, {1, 1});
  }
}

// The reader of the terminal has gone quiet and the program is blocked in a
// write: an ending signal still gets the modes back and ends the run.
TEST(TerminalPty, EndingSignalWhileTheOutputIsStalledGivesTheModesBack) {
  PtyChild child(draw_until_stalled);
  ASSERT_TRUE(child.wait_for_output(START));
  ASSERT_TRUE(child.wait_blocked_writing());
  child.signal(SIGTERM);
  const int status = child.wait(false);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_TRUE(same_modes(child.modes_now(), child.modes_before()));
}

// Giving back waits for the stalled terminal in a blocking write: the flags of
// the terminal's open file, which the shell shares, never change, and a
// SIGKILL meanwhile leaves nothing behind that the next program would trip on.
TEST(TerminalPty, GivingBackToAStalledTerminalLeavesItsFileFlagsAlone) {
  PtyChild child(draw_until_stalled);
  const int flags_before = child.file_flags();
  ASSERT_EQ(flags_before & O_NONBLOCK, 0);
  ASSERT_TRUE(child.wait_for_output(START));
  ASSERT_TRUE(child.wait_blocked_writing());
  child.signal(SIGTERM);
  std::this_thread::sleep_for(300ms);  // inside the second it waits
  EXPECT_EQ(child.file_flags(), flags_before);
  child.signal(SIGKILL);
  const int status = child.wait(false);
  EXPECT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(child.file_flags(), flags_before);
}

// A frame far larger than the pty's buffer: a colour change in every cell.
Grid large_grid() {
  Grid grid(200, 60);
  for (std::uint32_t y = 1; y <= grid.height(); ++y) {
    for (std::uint32_t x = 1; x <= grid.width(); ++x) {
      grid.at(x, y) = Cell{static_cast<std::uint8_t>('a' + (x + y) % 26), static_cast<std::uint8_t>((x + y) % 2 ? 0x07 : 0x1E)};
    }
  }
  return grid;
}

// A stop while a frame waits for a slow terminal: the frame is finished first,
// then the terminal given back, and after the continue (or at once, where the
// kernel drops the stop) nothing of that frame comes after the give-back: the
// terminal is taken again and the screen drawn anew.
class TerminalPtyStopInAFrame : public ::testing::TestWithParam<Start> {};

TEST_P(TerminalPtyStopInAFrame, FinishesTheFrameBeforeGivingBack) {
  const Grid grid = large_grid();
  const Point cursor{1, 1};
  PtyChild child(
      [&](int report) { show_then_report_until_a_key(grid, cursor, report); },
      {60, 200, 0, 0}, GetParam());
  const std::string full_frame = std::string(START) + Renderer().frame(grid, cursor);
  ASSERT_TRUE(child.wait_for_output(START));
  ASSERT_TRUE(child.wait_blocked_writing());
  child.signal(SIGTSTP);
  child.read_output_for(200ms);  // not a byte read meanwhile, the stop came mid-frame
  if (GetParam() == Start::JOB) {
    ASSERT_TRUE(child.wait_stopped(SIGTSTP));
    ASSERT_TRUE(child.wait_for_output(GIVE_BACK));
    child.signal(SIGCONT);
  }
  const std::string again = std::string(GIVE_BACK) + full_frame;
  ASSERT_TRUE(child.wait_for_output(again));
  const std::string& out = child.output();
  const std::size_t given_back = out.find(GIVE_BACK);
  EXPECT_TRUE(out.substr(0, given_back) == full_frame) << "the frame was cut by the give-back";
  EXPECT_EQ(out.find(again), given_back) << "the frame went on after the give-back";
  child.type("x");
  EXPECT_EQ(child.report(), "<size>x");
  const int status = child.wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

INSTANTIATE_TEST_SUITE_P(Starts, TerminalPtyStopInAFrame, ::testing::Values(Start::JOB, Start::SESSION),
                         [](const ::testing::TestParamInfo<Start>& start) {
                           return start.param == Start::JOB ? "Job" : "SessionThatDropsStops";
                         });

// Someone sharing the terminal's open file left it non-blocking.
void set_non_blocking() {
  ::fcntl(STDOUT_FILENO, F_SETFL, ::fcntl(STDOUT_FILENO, F_GETFL) | O_NONBLOCK);
}

// The frame, the key and the give-back wait for the terminal instead of
// failing, and the flag stays as it was found.
TEST(TerminalPty, ANonBlockingTerminalTakesALargeFrameAKeyAndTheGiveBack) {
  const Grid grid = large_grid();
  PtyChild child(
      [&](int report) {
        set_non_blocking();
        Terminal terminal(STDIN_FILENO, STDOUT_FILENO);
        terminal.show(grid, {1, 1});
        report_key(report, terminal.read_key(std::nullopt));
      },
      {60, 200, 0, 0});
  ASSERT_TRUE(child.wait_for_output(START));
  std::this_thread::sleep_for(200ms);  // the pty's buffer fills meanwhile
  const std::string frame = std::string(START) + Renderer().frame(grid, {1, 1});
  ASSERT_TRUE(child.wait_for_output(frame));
  child.type("x");
  EXPECT_EQ(child.report(), "x");
  const int status = child.wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(child.output(), frame + std::string(GIVE_BACK));
  EXPECT_NE(child.file_flags() & O_NONBLOCK, 0);
}

TEST(TerminalPty, ANonBlockingStalledTerminalStillGetsTheGiveBackOnAnEndingSignal) {
  PtyChild child([](int report) {
    set_non_blocking();
    draw_until_stalled(report);
  });
  ASSERT_TRUE(child.wait_for_output(START));
  std::this_thread::sleep_for(300ms);  // the pty's buffer is full
  child.signal(SIGTERM);
  std::this_thread::sleep_for(200ms);  // inside the second that giving back waits
  const int status = child.wait();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_TRUE(child.output().ends_with(GIVE_BACK));
  EXPECT_TRUE(same_modes(child.modes_now(), child.modes_before()));
  EXPECT_NE(child.file_flags() & O_NONBLOCK, 0);
}

TEST(TerminalPty, FatalGivesTheTerminalBackBeforeTheReportAndExits217) {
  PtyChild child([](int) {
    Terminal terminal(STDIN_FILENO, STDOUT_FILENO);
    common::fatal("test failure");
  });
  const int status = child.wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 217) << status;
  EXPECT_TRUE(same_modes(child.modes_now(), child.modes_before()));
  const std::size_t given_back = child.output().find(GIVE_BACK);
  const std::size_t report = child.output().find("zavcheck: test failure");
  ASSERT_NE(given_back, std::string::npos);
  ASSERT_NE(report, std::string::npos);
  EXPECT_LT(given_back, report);
}

TEST(TerminalPty, RestoreTwiceGivesBackOnce) {
  PtyChild child([](int) {
    Terminal terminal(STDIN_FILENO, STDOUT_FILENO);
    terminal.give_back_for_good();
    terminal.give_back_for_good();
  });  // and the destructor a third time
  const int status = child.wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::string& out = child.output();
  const std::size_t first = out.find(GIVE_BACK);
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(out.find(GIVE_BACK, first + 1), std::string::npos);
  EXPECT_TRUE(same_modes(child.modes_now(), child.modes_before()));
}

TEST(TerminalPty, NotATerminalEndsThroughFatal) {
  PtyChild child([](int) {
    const int null_fd = ::open("/dev/null", O_RDWR);
    Terminal terminal(null_fd, STDOUT_FILENO);
  });
  const int status = child.wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 217) << status;
  EXPECT_NE(child.output().find("zavcheck: cannot read the terminal's modes"), std::string::npos);
}

}  // namespace
}  // namespace console
