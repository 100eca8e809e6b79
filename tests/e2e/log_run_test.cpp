// The check log as runs at a terminal leave it, read back as bytes.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "file_size_limit.h"
#include "log_records.h"
#include "pty_session.h"
#include "zavcheck_session.h"

namespace {

using e2e::check_lines;
using e2e::end_run;
using e2e::trimmed_row;
using e2e::zavcheck_in;

using test_support::log_records;

using e2e::ExitStatus;
using e2e::Position;
using e2e::PtySession;
using test_support::read_file;
using e2e::Screen;
using e2e::SessionOptions;
using test_support::TempDir;
using test_support::write_file;

// Palette indices as Screen::fg and Screen::bg report them; expect_alert_and_end checks the
// alert's row 5 and the reason's row 7 against them.
constexpr int LIGHTRED = 12, LIGHTGRAY = 7, BLACK = 0;

// The first run creates the log with two records, and the second appends one. The Enter on an
// empty prompt in between only brings up the exit question, so it adds no record.
TEST(LogRun, RunsCreateThenAppendAndBlankLinesLeaveNoTrace) {
  TempDir dir;
  {
    PtySession first(zavcheck_in(dir));
    check_lines(first, {"cat dog", "cat xyzzy"});
    end_run(first);
  }
  EXPECT_EQ(log_records(read_file(dir / "zavcheck.log")),
            (std::vector<std::string>{"GOOD   cat dog", " BAD   cat xyzzy*"}));
  {
    PtySession second(zavcheck_in(dir));
    ASSERT_TRUE(second.wait_for_text(4, "check> "));
    // An empty line is not checked. It asks the exit question, and 'n' goes back to the prompt,
    // which is still on row 4 because no verdict row was added.
    second.send("\r");
    ASSERT_TRUE(second.wait_for_text("Do you want"));
    second.send("n");
    ASSERT_TRUE(second.wait_until([](const Screen& s) { return trimmed_row(s, 4) == "check>"; }, "prompt"));
    check_lines(second, {"qzx xyzzy"});
    end_run(second);
  }
  EXPECT_EQ(log_records(read_file(dir / "zavcheck.log")),
            (std::vector<std::string>{"GOOD   cat dog", " BAD   cat xyzzy*", " BAD   qzx* xyzzy*"}));
}

// The log's text has no line end, so the program's record must start after it without breaking it.
TEST(LogRun, AnUnendedLastLineIsContinued) {
  TempDir dir;
  write_file(dir / "zavcheck.log", "notes without a line end");
  {
    PtySession run(zavcheck_in(dir));
    check_lines(run, {"zebra"});
    end_run(run);
  }
  const std::string log = read_file(dir / "zavcheck.log");
  ASSERT_TRUE(log.starts_with("notes without a line end")) << log;
  // 24 is the byte length of "notes without a line end". Whatever follows it must parse as exactly
  // one record.
  EXPECT_EQ(log_records(log.substr(24)), std::vector<std::string>{"GOOD   zebra"});
}

// check_lines with no lines makes runs that check nothing. The first creates the log and leaves it
// empty. The second must leave an existing log byte for byte as it was.
TEST(LogRun, ARunOfBlankLinesOnlyLeavesTheLogAsItWas) {
  TempDir dir;
  {
    PtySession run(zavcheck_in(dir));
    check_lines(run, {});
    end_run(run);
  }
  EXPECT_EQ(read_file(dir / "zavcheck.log"), "");  // created, and empty
  const std::string earlier = "2025-07-04 09:05:03   GOOD   cat\r\n";
  write_file(dir / "zavcheck.log", earlier);
  {
    PtySession run(zavcheck_in(dir));
    check_lines(run, {});
    end_run(run);
  }
  EXPECT_EQ(read_file(dir / "zavcheck.log"), earlier);
}

// After each verdict appears, the log already holds that many records. This is checked before the
// next line is sent, not only at the end of the run.
TEST(LogRun, TheRecordIsInTheFileWhenItsVerdictShows) {
  TempDir dir;
  PtySession run(zavcheck_in(dir));
  ASSERT_TRUE(run.wait_for_text(4, "check> "));
  const std::vector<std::pair<std::string, std::string>> lines = {
      {"cat", "GOOD   cat"}, {"dog", "GOOD   dog"}, {"xyzzy", " BAD   xyzzy"}};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    run.send(lines[i].first + "\r");
    ASSERT_TRUE(run.wait_for_text(4 + static_cast<int>(i), lines[i].second));
    EXPECT_EQ(log_records(read_file(dir / "zavcheck.log")).size(), i + 1);
  }
  run.kill(SIGKILL);  // an end from outside loses nothing that was shown
  run.wait_exit();
  EXPECT_EQ(log_records(read_file(dir / "zavcheck.log")),
            (std::vector<std::string>{"GOOD   cat", "GOOD   dog", " BAD   xyzzy*"}));
}

// localedef builds fi_FI into a private LOCPATH, and LC_TIME selects it. The test fails if
// localedef cannot build it.
TEST(LogRun, TheTimeSeparatorComesFromTheRegionalSettings) {
  TempDir dir;
  const auto locales = dir / "locales";
  std::filesystem::create_directory(locales);
  const std::string make = "localedef -i fi_FI -f UTF-8 " + (locales / "fi_FI.UTF-8").string() + " 2>/dev/null";
  ASSERT_EQ(std::system(make.c_str()), 0) << "localedef of fi_FI (Debian's locales package)";
  SessionOptions options = zavcheck_in(dir);
  options.environment["LOCPATH"] = locales.string();
  options.environment["LC_TIME"] = "fi_FI.UTF-8";
  {
    PtySession run(options);
    check_lines(run, {"cat"});
    end_run(run);
  }
  // The second argument tells log_records to expect '.' between the time fields, which is what
  // this test expects from fi_FI's LC_TIME.
  EXPECT_EQ(log_records(read_file(dir / "zavcheck.log"), '.'), std::vector<std::string>{"GOOD   cat"});
}

// The alert, drawn as it must be, the reason below it in light grey, then
// one key and the end with exit code 2.
void expect_alert_and_end(PtySession& run, const std::string& reason) {
  ASSERT_TRUE(run.wait_for_text(5, "ALERT!"));
  ASSERT_TRUE(run.wait_for_text(6, "a folder where you have write access. Press any key to quit."));
  // The whole frame, not just its first cells: the reason's row and the cursor
  // after it come last.
  const Position after_reason{static_cast<int>(reason.size()) + 1, 7};
  ASSERT_TRUE(run.wait_until(
      [&](const Screen& s) { return trimmed_row(s, 7) == reason && s.cursor == after_reason; },
      "the reason, and the cursor after it"))
      << run.screen().dump();
  const Screen screen = run.screen();
  EXPECT_EQ(trimmed_row(screen, 4), "");
  EXPECT_EQ(trimmed_row(screen, 5), "ALERT! Unable to write to the log file. Please run ZAVcheck in");
  // Columns 1 to 6 are "ALERT!" in light red. The rest of the 62-character line is light grey, and
  // all of it is on black.
  for (int x = 1; x <= 6; ++x) EXPECT_EQ(screen.fg(x, 5), LIGHTRED) << x << "\n" << screen.dump(Screen::Dump::colours);
  for (int x = 7; x <= 62; ++x) EXPECT_EQ(screen.fg(x, 5), LIGHTGRAY) << x;
  for (int x = 1; x <= 62; ++x) EXPECT_EQ(screen.bg(x, 5), BLACK) << x;
  EXPECT_EQ(trimmed_row(screen, 6), "a folder where you have write access. Press any key to quit.");
  // Every one of the 80 cells of row 7 must be light grey, including the blanks after the reason.
  for (int x = 1; x <= 80; ++x) EXPECT_EQ(screen.fg(x, 7), LIGHTGRAY) << x;
  EXPECT_FALSE(run.exit_status().has_value());
  run.send("q");
  ASSERT_EQ(run.wait_exit(), ExitStatus::exited(2));
  EXPECT_FALSE(run.screen().alternate_screen);
}

// The program run in `dir` by a user who is not root: the test's own user, or,
// when the test runs as root, `nobody`, from a copy in `bin` that it can reach
// (the build tree may lie where that user cannot).
SessionOptions as_user_not_root(const TempDir& dir, const TempDir& bin) {
  SessionOptions options = zavcheck_in(dir);
  // For a user who is not root, the file modes already apply, so the options are used unchanged.
  if (::geteuid() != 0) return options;
  const e2e::User user = e2e::lookup_user("nobody");
  // bin goes to nobody so that user can reach and run the copy placed in it.
  bin.give_to(user.uid, user.gid);
  std::filesystem::copy_file(ZAVCHECK_PATH, bin / "zavcheck");
  options.program = bin / "zavcheck";
  options.user = user;
  return options;
}

TEST(LogRun, ALogThatCannotBeOpenedShowsTheAlertWithItsReason) {
  const std::string IN_USE = "zavcheck.log is in use by another run of the program or by another program";
  {
    SCOPED_TRACE("a folder named like the log");
    TempDir dir;
    std::filesystem::create_directory(dir / "zavcheck.log");
    PtySession run(zavcheck_in(dir));
    expect_alert_and_end(run, "zavcheck.log is a directory");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "zavcheck.log"));
  }
  {
    SCOPED_TRACE("a read-only log, for a user who is not root");
    TempDir dir;
    write_file(dir / "zavcheck.log", "kept\r\n");
    // The log is made read-only. Root would write it anyway, which is why the run goes through
    // as_user_not_root.
    ASSERT_EQ(::chmod((dir / "zavcheck.log").c_str(), 0444), 0);
    TempDir bin;
    const SessionOptions options = as_user_not_root(dir, bin);
    if (options.user) {  // that user's own folder and log, so that only the log's mode stands in the way
      dir.give_to(options.user->uid, options.user->gid);
      ASSERT_EQ(::chown((dir / "zavcheck.log").c_str(), options.user->uid, options.user->gid), 0);
    }
    PtySession run(options);
    expect_alert_and_end(run, "no permission to write zavcheck.log");
    EXPECT_EQ(read_file(dir / "zavcheck.log"), "kept\r\n");
  }
  {
    SCOPED_TRACE("no log, in a folder the user cannot write to");
    TempDir dir;
    // The folder's mode 0555 also keeps its owner from creating the log, whether that is the
    // test's user or nobody.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);  // not even its owner's to write in
    TempDir bin;
    PtySession run(as_user_not_root(dir, bin));
    expect_alert_and_end(run, "no permission to write zavcheck.log in this folder");
    EXPECT_FALSE(std::filesystem::exists(dir / "zavcheck.log"));
  }
  {
    // The first run keeps the log open and checks a line, so the second run, started in the same
    // folder, must be refused.
    SCOPED_TRACE("a log that another run holds");
    TempDir dir;
    PtySession first(zavcheck_in(dir));
    ASSERT_TRUE(first.wait_for_text(4, "check> "));
    first.send("cat\r");
    ASSERT_TRUE(first.wait_for_text(4, "GOOD   cat"));
    const std::string before = read_file(dir / "zavcheck.log");
    {
      PtySession second(zavcheck_in(dir));
      expect_alert_and_end(second, IN_USE);
    }
    // The refused run must not have added to the log or cut it.
    EXPECT_EQ(read_file(dir / "zavcheck.log"), before);
    end_run(first);
  }
  {
    SCOPED_TRACE("a log locked by another program");
    TempDir dir;
    write_file(dir / "zavcheck.log", "kept\r\n");
    // A read-only descriptor is enough for flock. Holding LOCK_EX from this process makes the log
    // locked by another program; close releases it.
    const int holder = ::open((dir / "zavcheck.log").c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    PtySession run(zavcheck_in(dir));
    expect_alert_and_end(run, IN_USE);
    ::close(holder);
    EXPECT_EQ(read_file(dir / "zavcheck.log"), "kept\r\n");
  }
}

TEST(LogRun, AFailedWriteEndsTheRunWithAReportAnd217) {
  TempDir dir;
  std::string earlier;
  // Each line is 34 bytes, so 8 lines make 272 bytes.
  for (int i = 0; i < 8; ++i) earlier += "2025-07-04 09:05:03   GOOD   cat\r\n";
  write_file(dir / "zavcheck.log", earlier);
  // The limit is 282 bytes, so the log can grow by only 10. A record for "cat dog" has the same
  // layout as the earlier lines and needs 38, so its write fails partway.
  std::optional<test_support::FileSizeLimit> limit(std::in_place, earlier.size() + 10);
  PtySession run(zavcheck_in(dir));
  // The limit is set before the session starts so the program starts with it. Resetting it at once
  // keeps the test's own reads and writes unaffected.
  limit.reset();  // the program keeps the limit it started with
  ASSERT_TRUE(run.wait_for_text(4, "check> "));
  run.send("cat dog\r");
  ASSERT_EQ(run.wait_exit(), ExitStatus::exited(217));
  const Screen screen = run.screen();
  EXPECT_TRUE(screen.contains("cannot write to the log file zavcheck.log: File too large")) << screen.dump();
  // The log must hold the earlier bytes exactly. The 10 bytes that fit must be gone.
  EXPECT_EQ(read_file(dir / "zavcheck.log"), earlier);  // the part of the record that got in is cut away
  EXPECT_FALSE(screen.contains("GOOD")) << screen.dump();  // no verdict without its record
  // Even after exit 217, the terminal's modes must match what they were at the start.
  EXPECT_EQ(e2e::termios_changes(run.termios_at_start(), run.termios()), "");
}

}  // namespace
