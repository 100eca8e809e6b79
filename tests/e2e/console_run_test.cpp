// The program at a terminal, as a person at the table uses it: run in a
// pseudo-terminal and read through an independent terminal emulator.
#include <signal.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files.h"
#include "log_records.h"
#include "pty_session.h"
#include "zavcheck_session.h"

namespace {

using e2e::end_run;
using e2e::trimmed_row;
using e2e::zavcheck_in;

using e2e::ExitStatus;
using e2e::Position;
using e2e::PtySession;
using e2e::Screen;
using e2e::SessionOptions;
using test_support::TempDir;

constexpr int YELLOW = 14, BLUE = 1, LIGHTGRAY = 7, BLACK = 0, LIGHTGREEN = 10, LIGHTMAGENTA = 13;
const std::string INSTRUCTION =
    "Type words separated by spaces and press ENTER. A blank line ends the program.";

void expect_colours(const Screen& screen, int y, int from, int to, int fg, int bg) {
  for (int x = from; x <= to; ++x) {
    EXPECT_EQ(screen.fg(x, y), fg) << "column " << x << ", row " << y << "\n" << screen.dump(Screen::Dump::colours);
    EXPECT_EQ(screen.bg(x, y), bg) << "column " << x << ", row " << y;
  }
}

TEST(ConsoleRun, BannerPromptVerdictsAndTheEnd) {
  TempDir dir;
  PtySession run(zavcheck_in(dir));
  // The whole first frame: its prompt arrives before the rows below it, and the
  // cursor is shown again only at the end.
  ASSERT_TRUE(run.wait_until(
      [](const Screen& shown) {
        return shown.row(4).starts_with("check> ") && shown.cursor_visible && shown.cursor == Position{8, 4};
      },
      "the first frame drawn, the cursor after the prompt"));
  Screen screen = run.screen();
  EXPECT_TRUE(screen.row(1).find("ZAVcheck") != std::string::npos) << screen.dump();
  EXPECT_TRUE(screen.row(2).find("SCOWL") != std::string::npos) << screen.dump();
  EXPECT_EQ(screen.row(3), INSTRUCTION + "  ");
  for (int y = 1; y <= 3; ++y) {
    expect_colours(screen, y, 1, 79, YELLOW, BLUE);
    EXPECT_EQ(screen.bg(80, y), BLUE);  // the band's last column stays blank blue
  }
  for (int y = 4; y <= 25; ++y) expect_colours(screen, y, 1, 80, LIGHTGRAY, BLACK);
  EXPECT_EQ(screen.cursor, (Position{8, 4}));

  run.send("Cat  dog");
  ASSERT_TRUE(run.wait_for_text(4, "check> Cat  dog"));
  run.send("\rcat xyzzy\r");
  ASSERT_TRUE(run.wait_for_text(6, "check> "));
  screen = run.screen();
  EXPECT_EQ(trimmed_row(screen, 4), "GOOD   cat dog");
  expect_colours(screen, 4, 1, 14, LIGHTGREEN, BLACK);
  EXPECT_EQ(trimmed_row(screen, 5), " BAD   cat xyzzy");
  expect_colours(screen, 5, 2, 16, LIGHTMAGENTA, BLACK);
  expect_colours(screen, 6, 1, 80, LIGHTGRAY, BLACK);
  EXPECT_EQ(screen.cursor, (Position{8, 6}));

  run.send("\r");
  ASSERT_TRUE(run.wait_for_text(6, "Do you want to end the program? ('y' for yes, any other key for no)"));
  run.send("n");
  ASSERT_TRUE(run.wait_until([](const Screen& s) { return trimmed_row(s, 6) == "check>"; }, "prompt back"));
  run.send("\r");
  ASSERT_TRUE(run.wait_for_text(6, "Do you want"));
  run.send("y");
  ASSERT_EQ(run.wait_exit(), ExitStatus::exited(0));
  // The normal screen again, as the program found it: blank here, in the
  // terminal's own colours, no cell of it painted.
  screen = run.screen();
  EXPECT_FALSE(screen.alternate_screen);
  for (int y = 1; y <= 25; ++y) {
    EXPECT_EQ(trimmed_row(screen, y), "") << screen.dump();
    expect_colours(screen, y, 1, 80, e2e::kDefaultColour, e2e::kDefaultColour);
  }
  EXPECT_EQ(screen.cursor, (Position{1, 1}));
  EXPECT_EQ(e2e::termios_changes(run.termios_at_start(), run.termios()), "");
}

// The lexicon chosen at start: the banner's second row names its list, centred in
// the band as the default's is; keys with diacritics are typed as their base
// letters; the record goes to the lexicon's own log.
TEST(ConsoleRun, ALexiconChosenIsNamedInTheBannerAndTakesAccentsAsTheirLetters) {
  TempDir dir;
  SessionOptions options = zavcheck_in(dir);
  options.args = {"--lexicon", "enable"};
  PtySession run(options);
  ASSERT_TRUE(run.wait_for_text(4, "check> "));
  Screen screen = run.screen();
  EXPECT_EQ(screen.row(2), std::string(16, ' ') + "Word list: ENABLE, 168,547 words, public domain" + std::string(17, ' '))
      << screen.dump();
  expect_colours(screen, 2, 1, 79, YELLOW, BLUE);
  run.send("Caf\xC3\xA9 \xC3\xA6on");
  ASSERT_TRUE(run.wait_for_text(4, "check> Cafe aeon"));
  run.send("\r");
  ASSERT_TRUE(run.wait_for_text(5, "check> "));
  EXPECT_EQ(trimmed_row(run.screen(), 4), "GOOD   cafe aeon");
  end_run(run);
  EXPECT_EQ(test_support::log_records(test_support::read_file(dir / "zavcheck-enable.log")),
            std::vector<std::string>{"GOOD   cafe aeon"});
  EXPECT_FALSE(std::filesystem::exists(dir / "zavcheck.log"));
}

TEST(ConsoleRun, ScrollingLeavesTheBannerInPlace) {
  TempDir dir;
  PtySession run(zavcheck_in(dir, 80, 8));
  ASSERT_TRUE(run.wait_for_text(4, "check> "));
  for (int i = 0; i < 7; ++i) run.send("zebra\r");
  ASSERT_TRUE(run.wait_until(
      [](const Screen& s) { return trimmed_row(s, 7) == "GOOD   zebra" && trimmed_row(s, 8) == "check>"; },
      "seven verdicts, scrolled"));
  const Screen screen = run.screen();
  EXPECT_EQ(screen.row(3), INSTRUCTION + "  ");
  for (int y = 1; y <= 3; ++y) expect_colours(screen, y, 1, 79, YELLOW, BLUE);
  for (int y = 4; y <= 7; ++y) EXPECT_EQ(trimmed_row(screen, y), "GOOD   zebra") << screen.dump();
  end_run(run);
}

TEST(ConsoleRun, ControlKeysAndCursorKeysTypeNothing) {
  TempDir dir;
  PtySession run(zavcheck_in(dir));
  ASSERT_TRUE(run.wait_for_text(4, "check> "));
  // Ctrl+C, Ctrl+Z, Ctrl+\, Up, Left, Delete, F1, a lone Escape, Tab, digits.
  run.send("\x03\x1a\x1c\x1b[A\x1b[D\x1b[3~\x1bOP\t42");
  run.send("\x1b");
  ASSERT_TRUE(run.settle());
  EXPECT_EQ(trimmed_row(run.screen(), 4), "check>");
  EXPECT_FALSE(run.exit_status().has_value());
  run.send("cat\r");
  ASSERT_TRUE(run.wait_for_text(4, "GOOD   cat"));
  end_run(run);
}

TEST(ConsoleRun, OtherSizes) {
  {
    SCOPED_TRACE("78 columns: the instruction line fills the band and scrolls out the title");
    TempDir dir;
    PtySession run(zavcheck_in(dir, 78, 25));
    ASSERT_TRUE(run.wait_for_text(4, "check> "));
    const Screen screen = run.screen();
    EXPECT_EQ(screen.row(2), INSTRUCTION);
    EXPECT_EQ(trimmed_row(screen, 3), "");
    expect_colours(screen, 3, 1, 78, YELLOW, BLUE);
    EXPECT_TRUE(screen.row(1).find("SCOWL") != std::string::npos) << screen.dump();
    end_run(run);
  }
  {
    SCOPED_TRACE("40 columns: a line of at most 32 characters");
    TempDir dir;
    PtySession run(zavcheck_in(dir, 40, 12));
    ASSERT_TRUE(run.wait_for_text(4, "check> "));
    run.send(std::string(40, 'a'));
    ASSERT_TRUE(run.wait_for_text(4, "check> " + std::string(32, 'a')));
    ASSERT_TRUE(run.settle());
    EXPECT_EQ(run.screen().cursor, (Position{40, 4}));
    EXPECT_EQ(trimmed_row(run.screen(), 5), "");
    run.send("\r");
    ASSERT_TRUE(run.wait_for_text(4, " BAD   " + std::string(32, 'a')));
    end_run(run);
  }
}

// Every signal whose default action ends the process, at the prompt.
TEST(ConsoleRun, SignalsFromOutsideGiveTheTerminalBack) {
  for (const int signal : {SIGTERM, SIGINT, SIGQUIT, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                           SIGXCPU}) {
    SCOPED_TRACE(sigabbrev_np(signal));
    TempDir dir;
    PtySession run(zavcheck_in(dir));
    ASSERT_TRUE(run.wait_for_text(4, "check> "));
    run.send("cat\r");
    ASSERT_TRUE(run.wait_for_text(4, "GOOD   cat"));
    run.kill(signal);
    ASSERT_EQ(run.wait_exit(), ExitStatus::signalled(signal));
    EXPECT_EQ(e2e::termios_changes(run.termios_at_start(), run.termios()), "");
    EXPECT_TRUE(run.screen().cursor_visible);
    EXPECT_FALSE(run.screen().alternate_screen);
    const std::string log = test_support::read_file(dir / "zavcheck.log");
    EXPECT_TRUE(log.ends_with("   GOOD   cat\r\n")) << log;  // the record before is complete
  }
}

}  // namespace
