// The options at a terminal: each prints its text and ends, and the terminal is
// left as it was: no control sequence sent, no mode changed, no log made.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pty_session.h"
#include "zavcheck_session.h"

namespace {

using e2e::ExitStatus;
using e2e::PtySession;
using test_support::TempDir;
using e2e::zavcheck_in;

TEST(OptionsRun, AnswersWithoutTouchingTheTerminal) {
  struct Case {
    std::vector<std::string> args;
    std::string first_line;
    int status;
  };
  const std::vector<Case> cases = {
      {{"--help"}, "Usage: zavcheck [--lexicon NAME] [--big] [--clear-after SECONDS]", 0},
      {{"-h"}, "Usage: zavcheck [--lexicon NAME] [--big] [--clear-after SECONDS]", 0},
      {{"--version"}, "zavcheck ", 0},
      {{"--lexicons"}, "* ", 0},
      {{"--lexicon", "xx"}, "zavcheck: unknown lexicon 'xx'", 2},
      {{"--bogus"}, "zavcheck: unknown option '--bogus'", 2},
      {{"--big", "--clear-after", "0"},
       "zavcheck: --clear-after takes a whole number of seconds from 1 to 3600, not '0'", 2},
      {{"\x1b[?1049h"}, "zavcheck: unexpected argument '\\x1b[?1049h'", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    TempDir dir;
    e2e::SessionOptions options = zavcheck_in(dir);
    options.args = c.args;
    PtySession run(options);
    ASSERT_EQ(run.wait_exit(), ExitStatus::exited(c.status));
    EXPECT_TRUE(run.output().starts_with(c.first_line)) << run.output();
    EXPECT_EQ(run.output().find('\x1b'), std::string::npos) << run.output();
    EXPECT_EQ(e2e::termios_changes(run.termios_at_start(), run.termios()), "");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));  // no log, of any lexicon
  }
}

}  // namespace
