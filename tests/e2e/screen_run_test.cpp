// The program's screen as a desktop treats it: windows resized while it waits
// for a key, the shell's screen given back as it was on every way out, a
// screen scribbled over and drawn again with Ctrl+L.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "banner_band.h"
#include "log_records.h"
#include "pty_session.h"
#include "zavcheck_session.h"

namespace {

using e2e::check_lines;
using e2e::trimmed_row;
using e2e::zavcheck_in;

using e2e::ExitStatus;
using e2e::Position;
using e2e::PtySession;
using e2e::Screen;
using e2e::SessionOptions;
using test_support::TempDir;

const std::string EXIT_QUESTION = "Do you want to end the program? ('y' for yes, any other key for no)";
// What the shell showed before the program started, its cursor after "$ ".
const std::string SHELL_SCREEN = "\x1b[32mearlier output\x1b[0m\r\nmore of it\r\n$ ";

// The band (rows 1 to 3) as the program draws it at that width (banner_band.h):
// the banner yellow (14) on blue (1), the blank cells light grey (7) on blue.
void expect_band_as_started(const Screen& now) {
  const test_support::Band& band = test_support::band_at(static_cast<std::uint32_t>(now.cols()));
  for (int y = 1; y <= 3; ++y) {
    EXPECT_EQ(now.row(y), band.rows[y - 1]) << "row " << y << "\n" << now.dump();
    std::string fg = band.colours[y - 1];
    for (char& c : fg) c = c == 'y' ? 'E' : '7';
    EXPECT_EQ(now.fg_row(y), fg) << "row " << y;
    EXPECT_EQ(now.bg_row(y), std::string(static_cast<std::size_t>(now.cols()), '1')) << "row " << y;
  }
}

// Rows from 4 on hold `rows` and nothing else; nothing beyond them.
bool work_area_is(const Screen& screen, const std::vector<std::string>& rows) {
  for (int y = 4; y <= screen.rows(); ++y) {
    const std::size_t i = static_cast<std::size_t>(y - 4);
    if (trimmed_row(screen, y) != (i < rows.size() ? rows[i] : "")) return false;
  }
  return true;
}

void expect_work_area(const Screen& screen, const std::vector<std::string>& rows) {
  for (int y = 4; y <= screen.rows(); ++y) {
    const std::size_t i = static_cast<std::size_t>(y - 4);
    EXPECT_EQ(trimmed_row(screen, y), i < rows.size() ? rows[i] : "") << "row " << y << "\n" << screen.dump();
  }
}

// After keys that change the work area: until it holds `rows`.
void expect_work_area_soon(PtySession& run, const std::vector<std::string>& rows) {
  EXPECT_TRUE(run.wait_until([&](const Screen& s) { return work_area_is(s, rows); }, "the work area"));
}

// Resizes and waits until the program has drawn the band at the new width.
void resize(PtySession& run, int cols, int rows, const std::string& last_row_text) {
  run.resize(cols, rows);
  ASSERT_TRUE(run.wait_until(
      [&](const Screen& s) { return s.cols() == cols && s.row(rows).find(last_row_text) != std::string::npos; },
      "the screen laid out at " + std::to_string(cols) + "x" + std::to_string(rows)));
  ASSERT_TRUE(run.settle());
}

TEST(ScreenRun, ResizedAtThePromptSmallerLargerAndDownToThreeRows) {
  TempDir dir;
  PtySession run(zavcheck_in(dir));
  check_lines(run, {"cat", "dog", "bird"});
  run.send("zeb");
  ASSERT_TRUE(run.wait_for_text(7, "check> zeb"));

  {
    SCOPED_TRACE("smaller: 60x6 keeps the three rows nearest the cursor");
    resize(run, 60, 6, "check> zeb");
    const Screen s = run.screen();
    expect_band_as_started(s);
    expect_work_area(s, {"GOOD   dog", "GOOD   bird", "check> zeb"});
    EXPECT_EQ(s.cursor, (Position{11, 6}));
    run.send("ra\r");
    expect_work_area_soon(run, {"GOOD   bird", "GOOD   zebra", "check>"});
  }
  {
    SCOPED_TRACE("larger: 100x30, nothing of the old layout left");
    run.send("ca");
    ASSERT_TRUE(run.wait_for_text(6, "check> ca"));
    resize(run, 100, 30, "");
    const Screen s = run.screen();
    expect_band_as_started(s);
    expect_work_area(s, {"GOOD   bird", "GOOD   zebra", "check> ca"});
    run.send("t\r");
    expect_work_area_soon(run, {"GOOD   bird", "GOOD   zebra", "GOOD   cat", "check>"});
  }
  {
    SCOPED_TRACE("3 rows: no band, the rows nearest the cursor");
    resize(run, 80, 3, "check>");
    const Screen s = run.screen();
    EXPECT_EQ(trimmed_row(s, 1), "GOOD   zebra") << s.dump();
    EXPECT_EQ(trimmed_row(s, 2), "GOOD   cat");
    EXPECT_EQ(trimmed_row(s, 3), "check>");
    run.send("dog\r");
    EXPECT_TRUE(run.wait_until(
        [](const Screen& now) { return trimmed_row(now, 2) == "GOOD   dog" && trimmed_row(now, 3) == "check>"; },
        "dog's verdict and the prompt"));
  }
  {
    SCOPED_TRACE("back to 80x25");
    resize(run, 80, 25, "");
    const Screen s = run.screen();
    expect_band_as_started(s);
    expect_work_area(s, {"GOOD   cat", "GOOD   dog", "check>"});
  }
  e2e::end_run(run);
  EXPECT_EQ(test_support::log_records(test_support::read_file(dir / "zavcheck.log")),
            (std::vector<std::string>{"GOOD   cat", "GOOD   dog", "GOOD   bird", "GOOD   zebra", "GOOD   cat",
                                      "GOOD   dog"}));
}

TEST(ScreenRun, ResizedAtTheExitQuestionAndInTheAlert) {
  {
    SCOPED_TRACE("the exit question, narrower then wider");
    TempDir dir;
    PtySession run(zavcheck_in(dir));
    check_lines(run, {"cat"});
    run.send("\r");
    ASSERT_TRUE(run.wait_for_text(5, EXIT_QUESTION));
    resize(run, 40, 12, "");
    Screen s = run.screen();
    expect_band_as_started(s);
    expect_work_area(s, {"GOOD   cat", EXIT_QUESTION.substr(0, 40), EXIT_QUESTION.substr(40)});
    resize(run, 90, 20, "");
    s = run.screen();
    expect_band_as_started(s);
    expect_work_area(s, {"GOOD   cat", EXIT_QUESTION});
    run.send("n");
    ASSERT_TRUE(run.wait_until([](const Screen& now) { return trimmed_row(now, 5) == "check>"; }, "the prompt"));
    e2e::end_run(run);
  }
  {
    SCOPED_TRACE("the alert, narrower then wider; its key still ends the run with 2");
    TempDir dir;
    std::filesystem::create_directory(dir / "zavcheck.log");
    PtySession run(zavcheck_in(dir));
    ASSERT_TRUE(run.wait_until([](const Screen& now) { return trimmed_row(now, 7) != ""; }, "the reason"));
    const std::string reason = trimmed_row(run.screen(), 7);
    resize(run, 50, 12, "");
    Screen s = run.screen();
    expect_band_as_started(s);
    EXPECT_TRUE(s.contains("ALERT!")) << s.dump();
    resize(run, 100, 30, "");
    s = run.screen();
    expect_band_as_started(s);
    expect_work_area(s, {"", "ALERT! Unable to write to the log file. Please run ZAVcheck in",
                         "a folder where you have write access. Press any key to quit.", reason});
    run.send("x");
    EXPECT_EQ(run.wait_exit(), ExitStatus::exited(2));
  }
}

// Another program writes over the screen; Ctrl+L brings the program's cells
// back, and types and sounds nothing.
TEST(ScreenRun, CtrlLDrawsTheScribbledScreenAgain) {
  TempDir dir;
  PtySession run(zavcheck_in(dir));
  check_lines(run, {"cat"});
  run.send("do");
  ASSERT_TRUE(run.wait_for_text(5, "check> do"));
  ASSERT_TRUE(run.settle());
  const Screen drawn = run.screen();
  run.scribble("\x1b[2;10H\x1b[41mscribbled\x1b[0m\x1b[5;1Hover the prompt\x1b[20;30Hhere too");
  ASSERT_TRUE(run.wait_for_text("scribbled"));
  run.send("\x0c");
  ASSERT_TRUE(run.wait_until([&](const Screen& s) { return s == drawn; }, "the screen as the program drew it"));
  run.send("g\r");
  ASSERT_TRUE(run.wait_for_text(5, "GOOD   dog"));
  EXPECT_EQ(run.screen().bells, 0);
  e2e::end_run(run);
}

// ---- At a tournament: --big --clear-after 1 ----------------------------------

// The verdict alone in large letters, gone with the rest a second after it was
// shown; what was typed meanwhile moves to the work area's first row, whole.
TEST(ScreenRun, BigVerdictsClearedAfterASecond) {
  TempDir dir;
  SessionOptions options = zavcheck_in(dir);
  options.args = {"--big", "--clear-after", "1"};
  PtySession run(options);
  ASSERT_TRUE(run.wait_for_text(4, "check> "));
  const auto sent = std::chrono::steady_clock::now();
  run.send("cat dog\r");
  ASSERT_TRUE(run.wait_for_text(10, "GOOD   cat dog"));
  const Screen big = run.screen();
  EXPECT_EQ(trimmed_row(big, 11), "check>");
  // The G's top row: two blank cells, then eight painted light green (10) on
  // the work area's black, from column 18.
  EXPECT_EQ(big.bg_row(4).substr(17, 10), "00AAAAAAAA");
  EXPECT_EQ(big.bg_row(9), std::string(80, '0'));
  run.send("ca");
  expect_work_area_soon(run, {"check> ca"});
  EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::seconds(1)) << "not before its time";
  EXPECT_EQ(run.screen().cursor, (Position{10, 4}));
  EXPECT_EQ(run.screen().bg_row(4), std::string(80, '0'));
  run.send("t\r");
  ASSERT_TRUE(run.wait_for_text(10, "GOOD   cat"));
  expect_work_area_soon(run, {"check>"});
  e2e::end_run(run);
  const std::vector<std::string> records = test_support::log_records(test_support::read_file(dir / "zavcheck.log"));
  EXPECT_EQ(records, (std::vector<std::string>{"GOOD   cat dog", "GOOD   cat"}));
}

// ---- The shell's screen given back -------------------------------------------

void expect_shell_screen(const Screen& now) {
  e2e::Terminal shell(now.cols(), now.rows());
  shell.feed(SHELL_SCREEN);
  const Screen want = shell.screen();
  EXPECT_FALSE(now.alternate_screen);
  for (int y = 1; y <= 2; ++y) {
    EXPECT_EQ(now.row(y), want.row(y)) << "row " << y << "\n" << now.dump(Screen::Dump::colours);
    EXPECT_EQ(now.fg_row(y), want.fg_row(y)) << "row " << y;
    EXPECT_EQ(now.bg_row(y), want.bg_row(y)) << "row " << y;
  }
  EXPECT_EQ(now.pen_fg, e2e::kDefaultColour);
  EXPECT_EQ(now.pen_bg, e2e::kDefaultColour);
  EXPECT_TRUE(now.cursor_visible);
}

SessionOptions after_a_shell(const TempDir& dir) {
  SessionOptions options = zavcheck_in(dir);
  options.shown_before = SHELL_SCREEN;
  return options;
}

TEST(ScreenRun, TheShellsScreenIsGivenBackOnEveryWayOut) {
  {
    SCOPED_TRACE("the normal end");
    TempDir dir;
    PtySession run(after_a_shell(dir));
    check_lines(run, {"cat"});
    const Screen drawing = run.screen();
    EXPECT_TRUE(drawing.alternate_screen);
    EXPECT_FALSE(drawing.contains("earlier output"));
    e2e::end_run(run);
    const Screen s = run.screen();
    expect_shell_screen(s);
    EXPECT_EQ(s.row(3).substr(0, 2), "$ ");
    EXPECT_EQ(s.cursor, (Position{3, 3}));
    for (int y = 4; y <= 25; ++y) EXPECT_EQ(trimmed_row(s, y), "") << y;
  }
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sigabbrev_np(signal));
    TempDir dir;
    PtySession run(after_a_shell(dir));
    check_lines(run, {"cat"});
    run.kill(signal);
    EXPECT_EQ(run.wait_exit(), ExitStatus::signalled(signal));
    expect_shell_screen(run.screen());
  }
  {
    SCOPED_TRACE("a failed write to the log: the report on the normal screen");
    TempDir dir;
    SessionOptions options = after_a_shell(dir);
    // A log that can take no byte; the failure is then a write error.
    options.args = {"-c", "trap '' XFSZ; ulimit -f 0; exec \"$0\"", ZAVCHECK_PATH};
    options.program = "/bin/sh";
    PtySession run(options);
    ASSERT_TRUE(run.wait_for_text(4, "check> "));
    run.send("cat\r");
    EXPECT_EQ(run.wait_exit(), ExitStatus::exited(217));
    const Screen s = run.screen();
    expect_shell_screen(s);
    EXPECT_TRUE(s.contains("zavcheck: cannot write to the log file")) << s.dump();
    EXPECT_FALSE(s.contains("GOOD")) << s.dump();
  }
  {
    SCOPED_TRACE("a stop: the shell's screen while stopped, the program's again after");
    TempDir dir;
    PtySession run(after_a_shell(dir));
    check_lines(run, {"cat"});
    run.send("do");
    ASSERT_TRUE(run.wait_for_text(5, "check> do"));
    ASSERT_TRUE(run.settle());
    const Screen drawn = run.screen();
    const std::size_t before = run.output().size();
    // The program leads a session of its own, whose stop the kernel drops; it
    // gives the terminal back, then takes it again as after a continue.
    run.kill(SIGTSTP);
    ASSERT_TRUE(run.settle());
    EXPECT_EQ(run.screen(), drawn);
    const std::string after = run.output().substr(before);
    const std::size_t left = after.find("\x1b[?1049l");
    ASSERT_NE(left, std::string::npos) << "the normal screen shown while stopped";
    EXPECT_NE(after.find("\x1b[?1049h", left), std::string::npos) << "and the alternate one again";
    run.send("g\r");
    ASSERT_TRUE(run.wait_for_text(5, "GOOD   dog"));
    e2e::end_run(run);
    expect_shell_screen(run.screen());
  }
}

}  // namespace
