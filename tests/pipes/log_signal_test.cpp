// The check log of a line-mode run that a signal ends while a record is on
// its way: the unit test beside the log (tests/zavcheck) does the same inside
// the program's own process.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "files.h"
#include "log_records.h"
#include "process.h"
#include "signals.h"
#include "temp_dir.h"

namespace zavcheck {
namespace {

using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

// A signal whose default action ends the process, in line mode, where no
// handler is installed: a line of 64 MB, the
// signal sent as soon as the log is no longer empty. The record lands whole and
// its verdict is never written.
class CheckLogEndingSignalInLineMode : public ::testing::TestWithParam<int> {};

TEST_P(CheckLogEndingSignalInLineMode, LeavesOnlyWholeRecordsAndNoVerdictAfterThem) {
  TempDir dir;
  std::string line;
  for (int i = 0; i < (16 << 20); ++i) line += "cat ";
  write_file(dir / "moves.txt", line + "\n");
  const int in = ::open((dir / "moves.txt").c_str(), O_RDONLY | O_CLOEXEC);
  const int out = ::open((dir / "verdicts.txt").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  const pid_t run = test_support::start({.program = ZAVCHECK_BINARY, .folder = dir.path(), .in = in, .out = out});
  ::close(in);
  ::close(out);
  const std::string log_name = (dir / "zavcheck.log").string();
  const int status = test_support::signal_once_the_file_grows(run, log_name, GetParam());
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam()) << status;
  const std::string log = read_file(log_name);
  EXPECT_TRUE(log.ends_with("cat\r\n")) << "a torn record of " << log.size() << " bytes";
  EXPECT_EQ(log.size(), TIME_STAMP_WIDTH + std::string_view("GOOD  ").size() + line.size() + 2);
  EXPECT_EQ(read_file(dir / "verdicts.txt"), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, CheckLogEndingSignalInLineMode, ::testing::Values(SIGTERM, SIGINT, SIGALRM),
                         test_support::signal_name);

}  // namespace
}  // namespace zavcheck
