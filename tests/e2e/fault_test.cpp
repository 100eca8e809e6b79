// Faults from outside while the program runs at a terminal: the terminal going
// away, signals wherever the program waits, writes to the terminal that fail,
// the log's lock taken by another process between runs. After each: the
// keyboard's modes given back where the terminal remains, every record
// written before it complete, and the exit code the README promises.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "lock_holder.h"
#include "log_records.h"
#include "pty_session.h"
#include "zavcheck_session.h"

namespace {

using e2e::check_lines;
using e2e::trimmed_row;
using e2e::zavcheck_in;

using test_support::log_records;

using test_support::LockHolder;

using e2e::ExitStatus;
using e2e::PtySession;
using test_support::read_file;
using e2e::Screen;
using e2e::SessionOptions;
using test_support::TempDir;
using test_support::write_file;

const std::string EXIT_QUESTION = "Do you want to end the program?";
const std::string ALERT_END = "Press any key to quit.";
// A record of an earlier run, for logs that a test makes.
const std::string EARLIER_RECORD = "2025-07-04 09:05:03   GOOD   cat\r\n";

std::filesystem::path log_of(const TempDir& dir) { return dir / "zavcheck.log"; }

// The keyboard's modes as found, and the cursor shown again.
void expect_terminal_given_back(PtySession& run) {
  EXPECT_EQ(e2e::termios_changes(run.termios_at_start(), run.termios()), "");
  EXPECT_TRUE(run.screen().cursor_visible) << run.screen().dump();
}

// The places where a run waits for a key, each reached with the log as it
// must stay whatever happens next.
enum class Place { prompt, exit_question, alert };

const char* name_of(Place place) {
  switch (place) {
    case Place::prompt: return "at the prompt, a line under way";
    case Place::exit_question: return "in the exit question";
    default: return "in the log alert";
  }
}

struct Waiting {
  std::unique_ptr<LockHolder> holder;  // keeps the log from the run, for the alert
  std::unique_ptr<PtySession> run;
  std::vector<std::string> logged;  // the log's records, now and to the end
};

void bring_to(Place place, const TempDir& dir, const SessionOptions& options, Waiting& w) {
  if (place == Place::alert) {
    write_file(log_of(dir), EARLIER_RECORD);
    w.holder = std::make_unique<LockHolder>(log_of(dir));
    w.run = std::make_unique<PtySession>(options);
    w.logged = {"GOOD   cat"};
    ASSERT_TRUE(w.run->wait_for_text(6, ALERT_END));
    return;
  }
  w.run = std::make_unique<PtySession>(options);
  check_lines(*w.run, {"cat", "xyzzy dog"});
  w.logged = {"GOOD   cat", " BAD   xyzzy* dog"};
  if (place == Place::prompt) {
    w.run->send("zeb");  // no record for a line not yet entered
    ASSERT_TRUE(w.run->wait_for_text(6, "check> zeb"));
  } else {
    w.run->send("\r");
    ASSERT_TRUE(w.run->wait_for_text(6, EXIT_QUESTION));
  }
}

TEST(Fault, TheTerminalGoingAwayWhileTheProgramWaitsForAKey) {
  struct Case {
    const char* start;
    std::vector<int> ignored;
    ExitStatus expected;
  };
  const Case cases[] = {
      {"started normally: the hang-up signal ends it", {}, ExitStatus::signalled(SIGHUP)},
      {"started under nohup: the dead terminal ends it", {SIGHUP}, ExitStatus::exited(217)},
  };
  for (const Case& c : cases) {
    for (const Place place : {Place::prompt, Place::exit_question, Place::alert}) {
      SCOPED_TRACE(std::string(c.start) + ", " + name_of(place));
      TempDir dir;
      SessionOptions options = zavcheck_in(dir);
      options.ignored_signals = c.ignored;
      Waiting w;
      bring_to(place, dir, options, w);
      if (HasFatalFailure()) return;
      w.run->close_master();
      EXPECT_EQ(w.run->wait_exit(), c.expected);
      EXPECT_EQ(log_records(read_file(log_of(dir))), w.logged);
    }
  }
}

TEST(Fault, SigtermWhereverTheProgramWaitsForAKey) {
  for (const Place place : {Place::exit_question, Place::alert}) {
    SCOPED_TRACE(name_of(place));
    TempDir dir;
    Waiting w;
    bring_to(place, dir, zavcheck_in(dir), w);
    if (HasFatalFailure()) return;
    w.run->kill(SIGTERM);
    EXPECT_EQ(w.run->wait_exit(), ExitStatus::signalled(SIGTERM));
    expect_terminal_given_back(*w.run);
    EXPECT_EQ(log_records(read_file(log_of(dir))), w.logged);
  }
}

// Sends the signal that the run started with ignored; the run goes on.
void expect_ignored_signal_ignored(int signal) {
  TempDir dir;
  SessionOptions options = zavcheck_in(dir);
  options.ignored_signals = {signal};
  PtySession run(options);
  check_lines(run, {"cat"});
  run.kill(signal);
  run.send("dog\r");
  ASSERT_TRUE(run.wait_for_text(5, "GOOD   dog")) << "the run ended: " << testing::PrintToString(run.wait_exit());
  run.send("\r");
  ASSERT_TRUE(run.wait_for_text(EXIT_QUESTION));
  run.send("y");
  EXPECT_EQ(run.wait_exit(), ExitStatus::exited(0));
  EXPECT_EQ(log_records(read_file(log_of(dir))), (std::vector<std::string>{"GOOD   cat", "GOOD   dog"}));
}

// A shell leaves SIGINT and SIGQUIT ignored for a background job, nohup
// SIGHUP; whoever ignores a signal for a program means it to stay ignored.
TEST(Fault, SignalsIgnoredAtTheStartStayIgnored) {
  for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) {
    SCOPED_TRACE(signal);
    expect_ignored_signal_ignored(signal);
  }
}

// Lines of good words, each longer or shorter than the one before, so that
// every verdict scrolls a screenful of changed cells.
std::vector<std::string> scrolling_lines(int count) {
  const std::vector<std::string> words = {"cat", "dog", "zebra", "bird"};
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) {
    std::string line;
    for (int k = 0; k < 20 + i % 5; ++k) line += (k > 0 ? " " : "") + words[static_cast<std::size_t>(k + i) % 4];
    lines.push_back(line);
  }
  return lines;
}

// The log holds the records of the first lines sent, in order, each whole: the
// first, checked before the output stalled, and not the last.
void expect_records_of_a_prefix(const std::string& log, const std::vector<std::string>& lines) {
  const std::vector<std::string> logged = log_records(log);
  EXPECT_GE(logged.size(), 1U);
  ASSERT_LT(logged.size(), lines.size()) << "the program got through every line: nothing was stalled";
  for (std::size_t i = 0; i < logged.size(); ++i) EXPECT_EQ(logged[i], "GOOD   " + lines[i]) << i;
}

// Checks the first line while the screen is read, then sends the others until
// the program's output backs up, and waits until it is stuck in a write to the
// terminal. How much a terminal holds unread depends on the kernel and on the
// sizes of the writes (here from 5 to 14 of these lines' echoes and verdicts),
// so only the first line is sure to be checked before the stall.
void stall_output(PtySession& run, const std::vector<std::string>& lines) {
  check_lines(run, {lines.front()});
  if (::testing::Test::HasFatalFailure()) return;
  run.stop_reading();
  for (std::size_t i = 1; i < lines.size(); ++i) run.send(lines[i] + "\r");
  ASSERT_TRUE(run.wait_blocked_writing());
}

TEST(Fault, AWriteToTheTerminalThatFailsEndsTheRunWith217) {
  struct Case {
    const char* name;
    bool separate_output;  // the screen on a terminal of its own, which goes; the keyboard stays
    std::vector<int> ignored;
    bool stalled;  // the program blocked in its write when the terminal goes
  };
  const Case cases[] = {
      {"the screen gone while the program waits for a key, then a key typed", true, {}, false},
      {"the screen gone while the program is blocked writing to it", true, {}, true},
      {"the one terminal gone while the program is blocked writing, SIGHUP ignored", false, {SIGHUP}, true},
  };
  const std::vector<std::string> lines = scrolling_lines(60);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    SessionOptions options = zavcheck_in(dir);
    options.separate_output = c.separate_output;
    options.ignored_signals = c.ignored;
    options.cols = 200;
    options.rows = 60;
    PtySession run(options);
    if (c.stalled) {
      stall_output(run, lines);
    } else {
      check_lines(run, {"cat"});
    }
    if (HasFatalFailure()) return;
    if (c.separate_output) {
      run.close_output();
    } else {
      run.close_master();
    }
    if (!c.stalled) run.send("d");  // echoed: the first write after the screen went
    EXPECT_EQ(run.wait_exit(), ExitStatus::exited(217));
    if (c.separate_output) {
      EXPECT_EQ(e2e::termios_changes(run.termios_at_start(), run.termios()), "");
    }
    const std::string log = read_file(log_of(dir));
    if (c.stalled) {
      expect_records_of_a_prefix(log, lines);
    } else {
      EXPECT_EQ(log_records(log), std::vector<std::string>{"GOOD   cat"});
    }
  }
}

TEST(Fault, SigtermEndsTheRunWhileItsOutputIsStalled) {
  TempDir dir;
  SessionOptions options = zavcheck_in(dir);
  options.cols = 200;
  options.rows = 60;
  PtySession run(options);
  const std::vector<std::string> lines = scrolling_lines(60);
  stall_output(run, lines);
  if (HasFatalFailure()) return;
  run.kill(SIGTERM);
  EXPECT_EQ(run.wait_exit(), ExitStatus::signalled(SIGTERM));
  EXPECT_EQ(e2e::termios_changes(run.termios_at_start(), run.termios()), "");
  expect_records_of_a_prefix(read_file(log_of(dir)), lines);
}

TEST(Fault, ALogLockedByAnotherProcessBetweenRuns) {
  TempDir dir;
  const auto end_at_question = [](PtySession& run, int row) {
    run.send("\r");
    ASSERT_TRUE(run.wait_for_text(row, EXIT_QUESTION));
    run.send("y");
    EXPECT_EQ(run.wait_exit(), ExitStatus::exited(0));
  };
  {
    SCOPED_TRACE("run 1 checks two lines");
    PtySession run(zavcheck_in(dir));
    check_lines(run, {"cat dog", "xyzzy"});
    end_at_question(run, 6);
  }
  const std::string after_first = read_file(log_of(dir));
  ASSERT_EQ(log_records(after_first), (std::vector<std::string>{"GOOD   cat dog", " BAD   xyzzy*"}));

  LockHolder holder(log_of(dir));
  {
    SCOPED_TRACE("run 2 finds the log locked");
    PtySession run(zavcheck_in(dir));
    ASSERT_TRUE(run.wait_for_text(5, "ALERT! Unable to write to the log file."));
    ASSERT_TRUE(run.wait_for_text(6, ALERT_END));
    EXPECT_FALSE(run.screen().contains("check>")) << run.screen().dump();
    run.send("x");
    EXPECT_EQ(run.wait_exit(), ExitStatus::exited(2));
    expect_terminal_given_back(run);
  }
  EXPECT_EQ(read_file(log_of(dir)), after_first);
  holder.release();

  {
    SCOPED_TRACE("run 3 has the log again");
    PtySession run(zavcheck_in(dir));
    check_lines(run, {"zebra"});
    end_at_question(run, 5);
  }
  const std::string after_third = read_file(log_of(dir));
  EXPECT_TRUE(after_third.starts_with(after_first)) << after_third;
  EXPECT_EQ(log_records(after_third), (std::vector<std::string>{"GOOD   cat dog", " BAD   xyzzy*", "GOOD   zebra"}));
}

}  // namespace
