// The process side of the harness, with small shell programs standing in for
// the program under test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "files.h"
#include "pty_session.h"
#include "temp_dir.h"

namespace e2e {
namespace {

using ::testing::HasSubstr;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;
using namespace std::chrono_literals;

// Runs the script through /bin/sh -c; every other option keeps its default, so the program gets an
// 80x25 terminal, the test's working directory and no extra signals ignored.
SessionOptions shell(const std::string& script) {
  SessionOptions o;
  o.program = "/bin/sh";
  o.args = {"-c", script};
  return o;
}

// Gone, or dead and waiting for a parent outside the test to reap it.
bool process_ends(pid_t pid) {
  // Polls every 10 ms for up to 5 s and returns false when neither sign of an end appears by then.
  // Kill with signal 0 sends nothing and fails with ESRCH only once no such process exists.
  const auto until = std::chrono::steady_clock::now() + 5s;
  while (std::chrono::steady_clock::now() < until) {
    if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // In /proc/<pid>/stat the state letter comes two characters after the parenthesised command
    // name. rfind finds the last ')' because the name may contain one itself. An unreadable file
    // leaves the line empty, so the loop simply tries again.
    const auto paren = line.rfind(')');
    if (paren != std::string::npos && line.size() > paren + 2 && line[paren + 2] == 'Z') return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

TEST(HarnessSession, ShowsWhatTheProgramDrewOnceItHasEnded) {
  // Clear and home, then bright yellow (93) on blue (44) for "hello", reset, then 'x' at row 3
  // column 5. Yellow is red 4 plus green 2 plus bright 8, which is 14 or 'E'; blue is 1. After the
  // reset the sixth cell is back to default ('-'), and the cursor ends one column past the x, at
  // 6,3.
  PtySession s(shell("printf '\\033[2J\\033[1;1H\\033[93;44mhello\\033[0m\\033[3;5Hx'; exit 3"));
  ASSERT_EQ(s.wait_exit(), ExitStatus::exited(3));
  const Screen screen = s.screen();
  EXPECT_EQ(screen.text(1, 1, 6), "hello ");
  EXPECT_EQ(screen.fg_row(1).substr(0, 6), "EEEEE-");
  EXPECT_EQ(screen.bg_row(1).substr(0, 6), "11111-");
  EXPECT_EQ(screen.ch(5, 3), U'x');
  EXPECT_EQ(screen.cursor, (Position{6, 3})) << screen.dump();
  // output() keeps the raw bytes, so the escape sequence itself appears there. The shell's printf
  // has already turned the written \033 into an ESC byte.
  EXPECT_THAT(s.output(), HasSubstr("\x1b[93;44mhello"));
}

struct SizeCase {
  int cols;
  int rows;
};

TEST(HarnessSession, TerminalSizeReachesProgramAndEmulator) {
  // The cases run from a three-row terminal up to a very large one. `stty size` prints "rows cols"
  // as the program sees them, and the Z drawn in the last cell shows the emulator has the same
  // size.
  for (const SizeCase c : {SizeCase{78, 25}, SizeCase{67, 10}, SizeCase{300, 300}, SizeCase{80, 3}}) {
    SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows));
    SessionOptions o = shell("stty size; printf '\\033[" + std::to_string(c.rows) + ";" +
                             std::to_string(c.cols) + "HZ'");
    o.cols = c.cols;
    o.rows = c.rows;
    PtySession s(o);
    ASSERT_EQ(s.wait_exit(), ExitStatus::exited(0));
    const Screen screen = s.screen();
    EXPECT_EQ(screen.cols(), c.cols);
    EXPECT_EQ(screen.rows(), c.rows);
    const std::string size = std::to_string(c.rows) + " " + std::to_string(c.cols);
    // One cell past the numbers must be a space, so "25 78" cannot pass as the start of a longer
    // number.
    EXPECT_EQ(screen.text(1, 1, static_cast<int>(size.size()) + 1), size + " ") << screen.dump();
    EXPECT_EQ(screen.ch(c.cols, c.rows), U'Z');
  }
}

TEST(HarnessSession, ReportsExitCodesAndSignals) {
  // `kill -X $$` makes the shell signal itself, so the status must report that signal rather than
  // an exit code.
  const std::pair<const char*, ExitStatus> cases[] = {
      {"exit 0", ExitStatus::exited(0)},
      {"exit 217", ExitStatus::exited(217)},
      {"kill -TERM $$", ExitStatus::signalled(SIGTERM)},
      {"kill -INT $$", ExitStatus::signalled(SIGINT)},
      {"kill -KILL $$", ExitStatus::signalled(SIGKILL)},
  };
  for (const auto& [script, expected] : cases) {
    SCOPED_TRACE(script);
    PtySession s(shell(script));
    EXPECT_EQ(s.wait_exit(), expected);
    // Once the program has been reaped, exit_status() must give the same answer as wait_exit().
    EXPECT_EQ(s.exit_status(), expected);
  }
}

TEST(HarnessSession, WaitExitGivesUpOnARunningProgram) {
  // exec makes sleep itself the session's process. The 50 ms wait runs out, and the destructor
  // kills it.
  PtySession s(shell("exec sleep 30"));
  EXPECT_EQ(s.wait_exit(50ms), std::nullopt);
  EXPECT_EQ(s.exit_status(), std::nullopt);
}

TEST(HarnessSession, KillSendsTheSignal) {
  PtySession s(shell("exec sleep 30"));
  s.kill(SIGTERM);
  EXPECT_EQ(s.wait_exit(), ExitStatus::signalled(SIGTERM));
  // The program has been reaped by now, so there is nothing left to signal.
  EXPECT_THROW(s.kill(SIGTERM), std::logic_error);
}

TEST(HarnessSession, ClosingTheMasterHangsUpTheProgram) {
  PtySession s(shell("exec sleep 30"));
  s.close_master();
  EXPECT_EQ(s.wait_exit(), ExitStatus::signalled(SIGHUP));
  // With the master closed, reading modes and typing both have no terminal left to work on.
  EXPECT_THROW((void)s.termios(), std::logic_error);
  EXPECT_THROW(s.send("x"), std::logic_error);
}

// The emulator takes the new size before the program hears of it.
TEST(HarnessSession, AResizeReachesEmulatorAndProgram) {
  // The trap is set before "ready" is printed, so waiting for "ready" guarantees SIGWINCH is
  // caught. The shell runs a trap only between commands, so the loop uses short sleeps to let it
  // run promptly.
  PtySession s(shell("trap 'stty size; exit 0' WINCH; echo ready; while :; do sleep 0.05; done"));
  ASSERT_TRUE(s.wait_for_text("ready"));
  s.resize(50, 12);
  ASSERT_EQ(s.wait_exit(), ExitStatus::exited(0));
  const Screen screen = s.screen();
  EXPECT_EQ(screen.cols(), 50);
  EXPECT_EQ(screen.rows(), 12);
  EXPECT_TRUE(screen.contains("12 50")) << screen.dump();
  EXPECT_TRUE(screen.contains("ready")) << "what the rows held is kept";
}

// Bytes from elsewhere reach the screen as the program's own would, and the
// screen shown before the start stays on the normal screen, which an
// alternate screen covers until it is left.
TEST(HarnessSession, ScribblesShownBeforeAndTheAlternateScreen) {
  // Here the C++ literal carries the ESC bytes itself. The two reads hold the program on each
  // screen until the test types Enter. Colour 31 is red, which is colour number 4.
  SessionOptions o = shell("read line; printf '\033[?1049h\033[31malt'; read line; printf '\033[?1049l'");
  // Fed to the emulator before the program starts, so it sits on row 1 of the normal screen.
  o.shown_before = "earlier\r\n";
  PtySession s(o);
  EXPECT_TRUE(s.wait_for_text(1, "earlier"));
  s.scribble("\x1b[5;1Hscribble");
  EXPECT_TRUE(s.wait_for_text(5, "scribble"));
  s.send("\r");
  ASSERT_TRUE(s.wait_until([](const Screen& now) { return now.alternate_screen && now.contains("alt"); },
                           "the alternate screen"));
  // The alternate screen covers the normal one.
  EXPECT_FALSE(s.screen().contains("earlier"));
  EXPECT_EQ(s.screen().pen_fg, 4);
  s.send("\r");
  ASSERT_EQ(s.wait_exit(), ExitStatus::exited(0));
  const Screen after = s.screen();
  EXPECT_FALSE(after.alternate_screen);
  // Leaving the alternate screen brings back the normal screen as it was, including the earlier
  // output.
  EXPECT_TRUE(after.contains("earlier")) << after.dump();
  EXPECT_FALSE(after.contains("alt")) << after.dump();
}

TEST(HarnessSession, TypedLinesReachTheProgram) {
  // With no gap the whole line arrives in one write; with 10 ms it arrives one byte at a time.
  for (const auto gap : {0ms, 10ms}) {
    SCOPED_TRACE(gap.count());
    PtySession s(shell("read line; printf 'got:%s\\n' \"$line\""));
    s.send("cat dog\r", gap);
    // The echoed input fills row 1, so the program's answer lands on row 2.
    EXPECT_TRUE(s.wait_for_text(2, "got:cat dog"));
    EXPECT_EQ(s.screen().text(1, 1, 7), "cat dog");  // the line discipline's echo
    EXPECT_EQ(s.wait_exit(), ExitStatus::exited(0));
  }
}

TEST(HarnessSession, SessionsSideBySideStayApart) {
  PtySession first(shell("read line; echo \"first:$line\""));
  PtySession second(shell("read line; echo \"second:$line\""));
  // The second session is served first, to show that typing reaches only its own program and
  // screen.
  second.send("b\r");
  ASSERT_TRUE(second.wait_for_text("second:b"));
  first.send("a\r");
  ASSERT_TRUE(first.wait_for_text("first:a"));
  EXPECT_EQ(first.wait_exit(), ExitStatus::exited(0));
  EXPECT_EQ(second.wait_exit(), ExitStatus::exited(0));
  // Single letters suffice here: "first:a" holds no 'b' and "second:b" holds no 'a'.
  EXPECT_FALSE(first.screen().contains("b"));
  EXPECT_FALSE(second.screen().contains("a"));
  EXPECT_NE(first.pid(), second.pid());
}

TEST(HarnessSession, BytesPassUnchangedInRawMode) {
  // In raw mode ^C stays a byte instead of raising SIGINT, and DEL is not used to erase. head
  // reads exactly the five bytes sent: 3, ESC 27, '[' 91, 'A' 65 and DEL 127. od prints them in
  // decimal with no offsets.
  PtySession s(shell("stty raw -echo; printf 'ready\\r\\n'; head -c 5 | od -An -tu1"));
  ASSERT_TRUE(s.wait_for_text("ready"));
  s.send("\x03\x1b[A\x7f");
  EXPECT_TRUE(s.wait_for_text(2, "3  27  91  65 127"));
  EXPECT_EQ(s.wait_exit(), ExitStatus::exited(0));
}

TEST(HarnessSession, RunsInTheGivenDirectoryWithACleanEnvironment) {
  // Set in the test's own environment to show that it does not reach the program, whose
  // environment is rebuilt from PATH, TERM and the given changes.
  ASSERT_EQ(setenv("ZAV_E2E_FROM_TEST", "1", 1), 0);
  TempDir dir;
  SessionOptions o = shell(
      "printf '%s|%s|%s|%s' \"$LC_TIME\" \"$(pwd)\" \"${TERM-unset}\" \"${ZAV_E2E_FROM_TEST-absent}\" > out.txt");
  o.working_directory = dir.path();
  // Removing TERM makes ${TERM-unset} expand to "unset".
  o.environment = {{"LC_TIME", "fi_FI.UTF-8"}, {"TERM", std::nullopt}};
  PtySession s(o);
  ASSERT_EQ(s.wait_exit(), ExitStatus::exited(0));
  // canonical resolves symlinks in the temporary path, so the comparison holds where the shell
  // reports it resolved.
  EXPECT_EQ(read_file(dir / "out.txt"),
            "fi_FI.UTF-8|" + std::filesystem::canonical(dir.path()).string() + "|unset|absent");
  unsetenv("ZAV_E2E_FROM_TEST");
}

TEST(HarnessSession, TempDirIsRemovedWithItsContents) {
  std::filesystem::path kept;
  {
    TempDir dir;
    kept = dir.path();
    write_file(dir / "f", "x");
    std::filesystem::create_directory(dir / "sub");
    write_file(dir / "sub" / "g", "y");
    EXPECT_TRUE(std::filesystem::is_directory(kept));
  }
  // The directory went with its files and with its non-empty subdirectory.
  EXPECT_FALSE(std::filesystem::exists(kept));
}

TEST(HarnessSession, StartsInCookedModes) {
  PtySession s(shell("exec sleep 30"));
  // The first check compares the starting modes with `stty sane`; the second shows that sleep,
  // which never touches them, leaves them as they were.
  EXPECT_EQ(termios_changes(cooked_termios(), s.termios_at_start()), "");
  EXPECT_EQ(termios_changes(s.termios_at_start(), s.termios()), "");
}

TEST(HarnessSession, SeesTheModesThatAProgramSets) {
  PtySession s(shell("stty raw -echo; printf ready; sleep 30"));
  ASSERT_TRUE(s.wait_for_text("ready"));
  const std::string changes = termios_changes(s.termios_at_start(), s.termios());
  EXPECT_THAT(changes, HasSubstr("ICANON"));
  EXPECT_THAT(changes, HasSubstr("ECHO"));
}

TEST(HarnessSession, ReadsTheModesAfterTheProgramEnded) {
  // The modes stay readable after the program has ended. A program that restores what it saved
  // leaves no difference.
  const std::pair<const char*, bool> cases[] = {
      {"stty raw -echo", true},
      {"saved=$(stty -g); stty raw -echo; stty \"$saved\"", false},
  };
  for (const auto& [script, changed] : cases) {
    SCOPED_TRACE(script);
    PtySession s(shell(script));
    ASSERT_EQ(s.wait_exit(), ExitStatus::exited(0));
    EXPECT_EQ(termios_changes(s.termios_at_start(), s.termios()).empty(), !changed);
  }
}

TEST(HarnessSession, ReadsTheModesAfterADeathBySignal) {
  // The second script restores the modes, then resets TERM to its default and signals itself, so
  // it still dies by SIGTERM. Its loop of short sleeps lets the trap run soon.
  const std::pair<const char*, bool> cases[] = {
      {"stty raw -echo; printf ready; exec sleep 30", true},
      // restore, then end as the signal asks
      {"saved=$(stty -g); trap 'stty \"$saved\"; trap - TERM; kill -TERM $$' TERM; stty raw -echo; printf ready; "
       "while :; do sleep 0.05; done",
       false},
  };
  for (const auto& [script, changed] : cases) {
    SCOPED_TRACE(script);
    PtySession s(shell(script));
    ASSERT_TRUE(s.wait_for_text("ready"));
    s.kill(SIGTERM);
    ASSERT_EQ(s.wait_exit(), ExitStatus::signalled(SIGTERM));
    EXPECT_EQ(termios_changes(s.termios_at_start(), s.termios()).empty(), !changed);
  }
}

TEST(HarnessSession, FailedWaitReportsTheScreen) {
  // The failure messages carry the dump, whose rows are numbered and padded as "  1 |".
  PtySession s(shell("printf 'visible text'; sleep 30"));
  ASSERT_TRUE(s.wait_for_text(1, "visible"));
  const testing::AssertionResult anywhere = s.wait_for_text("absent", 300ms);
  EXPECT_FALSE(anywhere);
  EXPECT_THAT(anywhere.message(), HasSubstr("timed out after 300 ms waiting for the text \"absent\""));
  EXPECT_THAT(anywhere.message(), HasSubstr("  1 |visible text\n"));
  // Each of these waits is meant to fail, so short timeouts keep the test quick.
  const testing::AssertionResult on_row = s.wait_for_text(2, "visible", 100ms);
  EXPECT_FALSE(on_row);
  EXPECT_THAT(on_row.message(), HasSubstr("row 2 to contain \"visible\""));
  const testing::AssertionResult custom =
      s.wait_until([](const Screen& screen) { return screen.fg(1, 1) == 10; }, "a green first cell", 100ms);
  EXPECT_FALSE(custom);
  EXPECT_THAT(custom.message(), HasSubstr("a green first cell"));
  // The custom predicate's failure includes the colour rows of the dump.
  EXPECT_THAT(custom.message(), HasSubstr(" fg |"));
}

TEST(HarnessSession, WaitEndsWhenTheProgramClosesItsTerminal) {
  // The shell exits right after printf and closes the terminal, so the wait ends long before its
  // 10 s.
  PtySession s(shell("printf bye"));
  const testing::AssertionResult r = s.wait_for_text("never", 10s);
  EXPECT_FALSE(r);
  EXPECT_THAT(r.message(), HasSubstr("terminal closed before the screen showed the text \"never\""));
  EXPECT_THAT(r.message(), HasSubstr("  1 |bye\n"));
}

TEST(HarnessSession, SettleWaitsForAPause) {
  // "b" follows "a" after 50 ms, well inside the 500 ms pause, and then nothing more is written.
  PtySession s(shell("printf a; sleep 0.05; printf b; sleep 30"));
  EXPECT_TRUE(s.settle(500ms));
  EXPECT_EQ(s.screen().text(1, 1, 2), "ab");
}

TEST(HarnessSession, SettleFailsWhileTheProgramKeepsWriting) {
  PtySession s(shell("while :; do printf x; sleep 0.02; done"));
  // Once it writes: on a loaded machine the start alone can be quiet for longer
  // than the pause that settle waits for.
  ASSERT_TRUE(s.wait_for_text("x"));
  // Writing every 20 ms never leaves a 500 ms pause, so settle gives up after 1500 ms.
  const testing::AssertionResult r = s.settle(500ms, 1500ms);
  EXPECT_FALSE(r);
  EXPECT_THAT(r.message(), HasSubstr("kept writing"));
}

TEST(HarnessSession, AnswersTheProgramsQueriesThroughThePty) {
  // The program asks for the cursor position after moving it to 3,7. The emulator's answer, ESC
  // [3;7R, is six bytes and comes back as input. With -echo -icanon it is read unbuffered and not
  // echoed, and tr swaps the ESC for a printable E.
  PtySession s(shell(
      "stty -echo -icanon; printf '\\033[3;7H\\033[6n'; r=$(head -c 6 | tr '\\033' E); printf '\\r\\nreply:%s' \"$r\""));
  ASSERT_EQ(s.wait_exit(), ExitStatus::exited(0));
  EXPECT_TRUE(s.screen().contains("reply:E[3;7R")) << s.screen().dump();
}

TEST(HarnessSession, RunsAsAnUnprivilegedUser) {
  const User nobody = lookup_user("nobody");
  TempDir dir;
  write_file(dir / "root-owned.txt", "kept");
  std::filesystem::permissions(dir / "root-owned.txt", std::filesystem::perms(0644));
  // The subshell with 2>/dev/null hides the error from a refused append, so only the verdict is
  // recorded.
  SessionOptions o = shell(
      "id -u > uid.txt; if (echo x >> root-owned.txt) 2>/dev/null; then echo writable; else echo read-only; fi >> uid.txt");
  o.working_directory = dir.path();
  o.user = nobody;
  if (geteuid() != 0) {
    // Only root may change users: the start must fail loudly, not run as the wrong one.
    EXPECT_THROW(PtySession{o}, std::system_error);
    return;
  }
  // The user needs the directory to create uid.txt. The 0644 file stays root's, so it is readable
  // but not appendable.
  dir.give_to(nobody.uid, nobody.gid);
  PtySession s(o);
  ASSERT_EQ(s.wait_exit(), ExitStatus::exited(0));
  EXPECT_EQ(read_file(dir / "uid.txt"), std::to_string(nobody.uid) + "\nread-only\n");
  EXPECT_EQ(read_file(dir / "root-owned.txt"), "kept");
}

TEST(HarnessSession, FailsToStartLoudly) {
  struct Case {
    const char* program;
    const char* directory;
    const char* stage;
  };
  // Both cases fail with ENOENT, and the message names the stage that failed.
  for (const Case& c : {Case{"/nonexistent/program", "", "execute"},
                        Case{"/bin/sh", "/nonexistent/directory", "enter the working directory"}}) {
    SCOPED_TRACE(c.program);
    SessionOptions o;
    o.program = c.program;
    o.working_directory = c.directory;
    try {
      PtySession s(o);
      ADD_FAILURE() << "started";
    } catch (const std::system_error& e) {
      EXPECT_THAT(e.what(), HasSubstr(std::string("cannot start ") + c.program + ": " + c.stage));
      EXPECT_EQ(e.code().value(), ENOENT);
    }
  }
  EXPECT_EQ(lookup_user("root").uid, 0U);
  EXPECT_THROW(lookup_user("no-such-user-here"), std::runtime_error);
}

TEST(HarnessSession, StartsTheProgramWithTheGivenSignalsIgnored) {
  const std::pair<std::vector<int>, ExitStatus> cases[] = {
      {{}, ExitStatus::signalled(SIGHUP)},
      {{SIGHUP}, ExitStatus::exited(0)},
      {{SIGINT, SIGHUP}, ExitStatus::exited(0)},
  };
  for (const auto& [ignored, expected] : cases) {
    SCOPED_TRACE(ignored.size());
    // The shell sends itself SIGHUP. If SIGHUP was ignored on entry it stays ignored, and the
    // script goes on to exit 0.
    SessionOptions o = shell("kill -HUP $$; exit 0");
    o.ignored_signals = ignored;
    PtySession s(o);
    EXPECT_EQ(s.wait_exit(), expected);
  }
  SessionOptions o = shell("exit 0");
  // SIGKILL cannot be ignored, so setting it up fails and the constructor throws.
  o.ignored_signals = {SIGKILL};
  EXPECT_THROW(PtySession{o}, std::system_error);
}

TEST(HarnessSession, SeparateOutputShowsTheOutputTerminalAndTypesOnTheKeyboard) {
  // tty names the terminal on standard input, and `tty <&2` names the one on standard error;
  // different names prove two terminals. stty acts on standard input, the keyboard terminal.
  SessionOptions o = shell(
      "stty -icanon; a=$(tty); b=$(tty <&2); [ \"$a\" != \"$b\" ] && printf 'apart '; printf err >&2; "
      "read line; printf ' got:%s' \"$line\"");
  o.separate_output = true;
  PtySession s(o);
  ASSERT_TRUE(s.wait_for_text("apart err"));
  EXPECT_THAT(termios_changes(s.termios_at_start(), s.termios()), HasSubstr("ICANON"));  // the keyboard's modes
  s.send("cat\r");
  ASSERT_EQ(s.wait_exit(), ExitStatus::exited(0));
  // The line discipline echoed "cat" on the keyboard terminal, not on the screen.
  EXPECT_EQ(s.screen().text(1, 1, 18), "apart err got:cat ") << s.screen().dump();
}

TEST(HarnessSession, ClosingTheOutputLeavesTheKeyboard) {
  TempDir dir;
  // /bin/echo's exit status, kept in $?, records whether its write to the closed output terminal
  // failed. The result goes to a file because the screen is gone.
  SessionOptions o = shell("printf ready; read line; /bin/echo x; echo \"$?:$line\" > status");
  o.working_directory = dir.path();
  o.separate_output = true;
  PtySession s(o);
  ASSERT_TRUE(s.wait_for_text("ready"));
  s.close_output();
  s.send("cat\r");
  ASSERT_EQ(s.wait_exit(), ExitStatus::exited(0));  // no hang-up signal: not its controlling terminal
  EXPECT_EQ(read_file(dir / "status"), "1:cat\n");    // the write failed
  EXPECT_NO_THROW((void)s.termios());

  PtySession single(shell("exec sleep 30"));
  // Without separate_output there is no output terminal to close.
  EXPECT_THROW(single.close_output(), std::logic_error);
}

TEST(HarnessSession, StoppedReadingLeavesTheProgramBlockedInItsWrite) {
  // head writes far more than the terminal's buffer holds. Until Enter is typed the program waits
  // in read, not in a write, which is why the first check fails.
  PtySession s(shell("printf ready; read line; exec head -c 1000000 /dev/zero"));
  ASSERT_TRUE(s.wait_for_text("ready"));
  const testing::AssertionResult reading = s.wait_blocked_writing(100ms);
  EXPECT_FALSE(reading);
  EXPECT_THAT(reading.message(), HasSubstr("not blocked writing"));
  s.stop_reading();
  s.send("\r");
  EXPECT_TRUE(s.wait_blocked_writing());
  // Once reading has stopped, waits on the screen fail at once rather than after 10 s.
  const testing::AssertionResult wait = s.wait_for_text("anything", 10s);
  EXPECT_FALSE(wait);
  EXPECT_THAT(wait.message(), HasSubstr("closed before"));
  s.close_master();
  EXPECT_EQ(s.wait_exit(), ExitStatus::signalled(SIGHUP));
  EXPECT_FALSE(s.wait_blocked_writing());
}

pid_t background_pid(const Screen& screen) {
  const std::string row = screen.row(1);
  // stol reads the digits after "bg:" and stops at the first non-digit.
  return static_cast<pid_t>(std::stol(row.substr(row.find("bg:") + 3)));
}

TEST(HarnessSession, LeavesNoProcessBehindWhenDestroyed) {
  pid_t main_pid = 0;
  pid_t stray = 0;
  {
    // A non-interactive shell leaves the background sleep in its own process group, where the
    // destructor's SIGKILL reaches it.
    PtySession s(shell("sleep 30 & echo \"bg:$!\"; sleep 30"));
    ASSERT_TRUE(s.wait_for_text(1, "bg:"));
    main_pid = s.pid();
    stray = background_pid(s.screen());
  }
  EXPECT_TRUE(process_ends(main_pid));
  EXPECT_TRUE(process_ends(stray));
}

TEST(HarnessSession, ReapingKillsStraysOfTheProgram) {
  // The shell exits at once and leaves the background sleep running; wait_exit must kill it when
  // it reaps the shell.
  PtySession s(shell("sleep 30 & echo \"bg:$!\""));
  ASSERT_TRUE(s.wait_for_text(1, "bg:"));
  const pid_t stray = background_pid(s.screen());
  EXPECT_EQ(s.wait_exit(), ExitStatus::exited(0));
  EXPECT_TRUE(process_ends(stray));
}

}  // namespace
}  // namespace e2e
