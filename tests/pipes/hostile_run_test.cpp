// The program started among unfriendly files and descriptors, as a script might
// start it: the log takes records and nothing else, and what cannot be a log is
// refused with its reason.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/exit_status.h"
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
// under, and verdicts or reports would land in it.
TEST(HostileRun, ClosedStandardDescriptorsNeverBecomeTheLog) {
  struct Case {
    const char* what;
    std::vector<int> closed;
    int status;
  };
  const std::vector<Case> cases = {
      {"output closed", {STDOUT_FILENO}, common::EXIT_DONE},
      {"error closed", {STDERR_FILENO}, common::EXIT_DONE},
      {"output and error closed", {STDOUT_FILENO, STDERR_FILENO}, common::EXIT_DONE},
      {"input closed: an empty input", {STDIN_FILENO}, common::EXIT_DONE},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const Finished run = run_program(dir, "cat\nxyzzy cat\n", false, {}, c.closed);
    const std::string log = read_file(dir / "zavcheck.log");
    const std::vector<std::string> expected =
        c.closed.front() == STDIN_FILENO ? std::vector<std::string>{}
                                            : std::vector<std::string>{"GOOD   cat", " BAD   xyzzy* cat"};
    EXPECT_EQ(log_records(log), expected) << c.what << ": " << log;
    EXPECT_EQ(run.status, expected.empty() ? common::EXIT_DONE : common::EXIT_SOME_BAD) << c.what;
  }
}

TEST(HostileRun, AReportWithNowhereToGoStaysOutOfTheLog) {
  TempDir dir;
  // Verdicts into a pipe nobody reads, standard error closed: the report of the
  // failed write is lost, the status still tells, and the log holds records only.
  const Finished run = run_program(dir, "cat\n", /*close_stdout=*/true, {}, {STDERR_FILENO});
  EXPECT_EQ(run.status, common::EXIT_FATAL);
  const std::string log = read_file(dir / "zavcheck.log");
  EXPECT_EQ(log_records(log), std::vector<std::string>{"GOOD   cat"}) << log;
}

TEST(HostileRun, ALogThatIsNotAPlainFileIsRefusedWithItsReason) {
  TempDir dir;
  std::filesystem::create_symlink("/dev/null", dir / "zavcheck.log");
  const Finished run = run_program(dir, "cat\n");
  EXPECT_EQ(run.status, common::EXIT_CANNOT_START);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("zavcheck.log is a symbolic link"), std::string::npos) << run.err;
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "zavcheck.log"));
}

}  // namespace
}  // namespace zavcheck
