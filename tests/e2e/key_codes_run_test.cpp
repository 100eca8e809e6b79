// zavcheck --key-codes at a terminal: its heading, a row of the key decoder's
// table for each key, the end at Ctrl+D, and the terminal as found (raw mode
// was all it set, and it sends nothing to undo); refused without a terminal.
#include <signal.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "process.h"
#include "pty_session.h"
#include "zavcheck_session.h"

namespace {

using e2e::ExitStatus;
using e2e::PtySession;
using e2e::zavcheck_in;
using test_support::TempDir;

const std::string HEADING =
    "zavcheck --key-codes: what the program reads from each key. Ctrl+D ends.\r\n"
    "Each line is a row of the key decoder's table of cases: the key pressed (for\r\n"
    "you to write between the first quotes), the bytes received, what the decoder\r\n"
    "made of them, and after // its names for those.\r\n";

e2e::SessionOptions key_codes_in(const TempDir& dir) {
  e2e::SessionOptions options = zavcheck_in(dir);
  options.args = {"--key-codes"};
  options.shown_before = "$ zavcheck --key-codes\r\n";
  return options;
}

TEST(KeyCodesRun, ARowForEachKeyUntilCtrlDThenTheTerminalAsFound) {
  TempDir dir;
  PtySession run(key_codes_in(dir));
  ASSERT_TRUE(run.wait_for_text(2, "Ctrl+D ends."));
  EXPECT_TRUE(run.screen().row(2).starts_with("zavcheck --key-codes: ")) << run.screen().dump();
  const struct termios raw = run.termios();
  EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG), 0u);

  run.send("a");
  ASSERT_TRUE(run.wait_for_text(6, R"({"", "a", "a"},  // a)"));
  run.send("\x1b[1;5A", std::chrono::milliseconds(5));  // a byte a read, inside the Escape wait
  ASSERT_TRUE(run.wait_for_text(7, R"({"", "\x1b[1;5A", ext(141)},  // Ctrl+Up)"));
  run.send("\xc3\xa9");
  ASSERT_TRUE(run.wait_for_text(8, R"({"", "\xc3\xa9", "\xe9"},  // U+00E9)"));
  run.resize(100, 30);
  run.send("\x1b");
  ASSERT_TRUE(run.wait_for_text(9, R"({"", "\x1b", "\x1b"},  // Escape)"));
  run.send("\x1b[?2026;2$y");
  ASSERT_TRUE(run.wait_for_text(10, R"({"", "\x1b[?2026;2$y", ""},  // nothing)"));
  run.send("\x03");  // Ctrl+C is a key here like any other
  ASSERT_TRUE(run.wait_for_text(11, R"({"", "\x03", "\x03"},  // Ctrl+C)"));
  EXPECT_FALSE(run.exit_status().has_value());

  run.send("\x04");
  ASSERT_EQ(run.wait_exit(), ExitStatus::exited(0));
  // Nothing but the lines went to the terminal, and they stay on its screen.
  EXPECT_EQ(run.output(), HEADING +
                              "{\"\", \"a\", \"a\"},  // a\r\n"
                              "{\"\", \"\\x1b[1;5A\", ext(141)},  // Ctrl+Up\r\n"
                              "{\"\", \"\\xc3\\xa9\", \"\\xe9\"},  // U+00E9\r\n"
                              "{\"\", \"\\x1b\", \"\\x1b\"},  // Escape\r\n"
                              "{\"\", \"\\x1b[?2026;2$y\", \"\"},  // nothing\r\n"
                              "{\"\", \"\\x03\", \"\\x03\"},  // Ctrl+C\r\n"
                              "{\"\", \"\\x04\", \"\\x04\"},  // Ctrl+D\r\n");
  EXPECT_FALSE(run.screen().alternate_screen);
  EXPECT_TRUE(run.screen().row(12).starts_with(R"({"", "\x04", "\x04"},  // Ctrl+D)")) << run.screen().dump();
  EXPECT_EQ(e2e::termios_changes(run.termios_at_start(), run.termios()), "");
  EXPECT_FALSE(std::filesystem::exists(dir / "zavcheck.log"));
}

TEST(KeyCodesRun, AnEndingSignalGivesTheTerminalBack) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(sigabbrev_np(signal));
    TempDir dir;
    PtySession run(key_codes_in(dir));
    ASSERT_TRUE(run.wait_for_text(2, "Ctrl+D ends."));
    run.send("a");
    ASSERT_TRUE(run.wait_for_text(6, R"({"", "a", "a"},  // a)"));
    run.kill(signal);
    ASSERT_EQ(run.wait_exit(), ExitStatus::signalled(signal));
    EXPECT_EQ(e2e::termios_changes(run.termios_at_start(), run.termios()), "");
    EXPECT_EQ(run.output(), HEADING + "{\"\", \"a\", \"a\"},  // a\r\n");
  }
}

// With its input or output not a terminal there are no keys to show: refused,
// before anything is read or written to the output.
TEST(KeyCodesRun, WithoutATerminalItIsRefusedWithStatus2) {
  TempDir dir;
  const test_support::Finished run =
      test_support::run({.program = ZAVCHECK_PATH, .args = {"--key-codes"}, .folder = dir.path()}, "a\x04");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "zavcheck: --key-codes needs a terminal: standard input and output must both be one\n");
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(std::filesystem::exists(dir / "zavcheck.log"));
}

}  // namespace
