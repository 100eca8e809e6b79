// The program started among unfriendly files and descriptors, as a script might
// start it: the log takes records and nothing else, and what cannot be a log is
// refused with its reason.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "log_records.h"
#include "program_run.h"
#include "files.h"
#include "temp_dir.h"

namespace zavcheck {
namespace {

using test_support::log_records;
using test_support::Finished;
using test_support::read_file;
using test_support::run_program;
using test_support::TempDir;

// A closed descriptor 1 or 2 would otherwise be the number the log is opened
// under, and verdicts or reports would land in it. Verdicts that nobody could
// see are not checked at all: nothing is read or logged.
TEST(HostileRun, ClosedStandardDescriptorsNeverBecomeTheLog) {
  struct Case {
    const char* what;
    std::vector<int> closed;
    std::vector<std::string> records;
    int status;
  };
  const std::vector<Case> cases = {
      {"output closed", {STDOUT_FILENO}, {}, 2},
      {"error closed", {STDERR_FILENO}, {"GOOD   cat", " BAD   xyzzy* cat"}, 1},
      {"output and error closed", {STDOUT_FILENO, STDERR_FILENO}, {}, 2},
      {"input closed: an empty input", {STDIN_FILENO}, {}, 0},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const Finished run = run_program(dir, "cat\nxyzzy cat\n", false, {}, c.closed);
    const bool logged = std::filesystem::exists(dir / "zavcheck.log");
    EXPECT_EQ(logged, c.status != 2) << c.what;  // a run refused opens no log
    const std::string log = logged ? read_file(dir / "zavcheck.log") : "";
    EXPECT_EQ(log_records(log), c.records) << c.what << ": " << log;
    EXPECT_EQ(run.status, c.status) << c.what;
    if (c.closed.front() == STDOUT_FILENO && c.closed.size() == 1) {
      EXPECT_EQ(run.err, "zavcheck: the standard output is closed: the verdicts would go nowhere\n");
    }
  }
}

// What the options print goes nowhere when the standard output is closed: the
// run fails as a write to it fails.
TEST(HostileRun, AnOptionWhoseOutputIsClosedFails) {
  for (const char* option : {"--help", "--version", "--word-list", "--lexicons"}) {
    TempDir dir;
    const Finished run = run_program(dir, "", false, {option}, {STDOUT_FILENO});
    EXPECT_EQ(run.status, 217) << option;
    EXPECT_EQ(run.err, "zavcheck: cannot write to the standard output: Bad file descriptor\n") << option;
  }
}

// The log read back as the input, or taking the verdicts, would grow without end.
TEST(HostileRun, TheLogIsNeitherTheInputNorTheOutput) {
  const std::string earlier = "2025-07-04 09:05:03   GOOD   cat\r\n";
  for (const int stream : {STDIN_FILENO, STDOUT_FILENO}) {
    const std::string name = stream == STDIN_FILENO ? "input" : "output";
    SCOPED_TRACE(name);
    TempDir dir;
    test_support::write_file(dir / "zavcheck.log", earlier);
    const int log = ::open((dir / "zavcheck.log").c_str(), stream == STDIN_FILENO ? O_RDONLY : O_WRONLY | O_APPEND);
    const int err = ::open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(log, 0);
    ASSERT_GE(err, 0);
    test_support::Start how{.program = ZAVCHECK_BINARY, .folder = dir.path(), .err = err};
    (stream == STDIN_FILENO ? how.in : how.out) = log;
    const int status = test_support::wait_for(test_support::start(how));
    ::close(log);
    ::close(err);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(read_file(dir / "err"), "zavcheck: the standard " + name + " is the log file zavcheck.log itself\n");
    EXPECT_EQ(read_file(dir / "zavcheck.log"), earlier);
  }
}

TEST(HostileRun, AReportWithNowhereToGoStaysOutOfTheLog) {
  TempDir dir;
  // Verdicts into a pipe nobody reads, standard error closed: the report of the
  // failed write is lost, the status still tells, and the log holds records only.
  const Finished run = run_program(dir, "cat\n", /*close_stdout=*/true, {}, {STDERR_FILENO});
  EXPECT_EQ(run.status, 217);
  const std::string log = read_file(dir / "zavcheck.log");
  EXPECT_EQ(log_records(log), std::vector<std::string>{"GOOD   cat"}) << log;
}

TEST(HostileRun, ALogThatIsNotAPlainFileIsRefusedWithItsReason) {
  TempDir dir;
  std::filesystem::create_symlink("/dev/null", dir / "zavcheck.log");
  const Finished run = run_program(dir, "cat\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("zavcheck.log is a symbolic link"), std::string::npos) << run.err;
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "zavcheck.log"));
}

}  // namespace
}  // namespace zavcheck
