// Line mode, through the built program with its standard input and output on
// pipes and files, as a script would run it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "log_records.h"
#include "program_run.h"
#include "file_size_limit.h"
#include "temp_dir.h"

namespace zavcheck {
namespace {

using testing::read_bytes;
using testing::TempDir;
using testing::ProgramRun;
using testing::run_program;
using test_support::log_records;

// Each case runs the built program afresh in a new temporary directory, so no log carries over
// between cases. Standard output gets each verdict's shown form, without asterisks, while the log
// records keep them. The status is 1 when any line is rejected and 0 otherwise.
TEST(LineMode, ChecksEveryLineAsIfTyped) {
  struct Case {
    std::string name;
    std::string input;
    std::string out;
    std::vector<std::string> logged;
    int status;
  };
  // Twenty thousand copies of "cat " make one line of 80000 bytes. Its verdict is "GOOD  "
  // followed by " cat" twenty thousand times; the input's trailing space is dropped like any
  // delimiter.
  const std::string many_cats = [] {
    std::string line;
    for (int i = 0; i < 20000; ++i) line += "cat ";
    return line;
  }();
  std::string many_cats_out = "GOOD  ";
  for (int i = 0; i < 20000; ++i) many_cats_out += " cat";

  // A line with no word left, like the blank and the digits-only lines here, prints nothing and
  // logs nothing.
  const std::vector<Case> cases = {
      {"good line", "cat dog\n", "GOOD   cat dog\n", {"GOOD   cat dog"}, 0},
      {"bad line", "cat xyzzy\n", " BAD   cat xyzzy\n", {" BAD   cat xyzzy*"}, 1},
      {"mixed case and extra spaces", "  Cat   DOG \n", "GOOD   cat dog\n", {"GOOD   cat dog"}, 0},
      {"punctuation and digits dropped", "c4at, d.og!\n", "GOOD   cat dog\n", {"GOOD   cat dog"}, 0},
      {"crlf", "cat\r\ndog\r\n", "GOOD   cat\nGOOD   dog\n", {"GOOD   cat", "GOOD   dog"}, 0},
      {"no final newline", "zebra", "GOOD   zebra\n", {"GOOD   zebra"}, 0},
      {"blank lines skipped", "\n   \n12\ncat\n\n", "GOOD   cat\n", {"GOOD   cat"}, 0},
      {"empty input", "", "", {}, 0},
      {"one bad line of several", "cat\nqzx dog\nzebra\n", "GOOD   cat\n BAD   qzx dog\nGOOD   zebra\n",
       {"GOOD   cat", " BAD   qzx* dog", "GOOD   zebra"}, 1},
      {"very long line", many_cats + "\n", many_cats_out + "\n", {many_cats_out}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const ProgramRun run = run_program(dir, c.input);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(log_records(read_bytes(dir.file("zavcheck.log"))), c.logged);
  }
}

// The second run's record follows the first's in the same file, so the log is added to rather than
// started over.
TEST(LineMode, AppendsToTheLogOfAnEarlierRun) {
  TempDir dir;
  ASSERT_EQ(run_program(dir, "cat\n").status, 0);
  ASSERT_EQ(run_program(dir, "xyzzy\n").status, 1);
  EXPECT_EQ(log_records(read_bytes(dir.file("zavcheck.log"))), (std::vector<std::string>{"GOOD   cat", " BAD   xyzzy*"}));
}

// A directory where the log should be makes opening it fail. Nothing reaches standard output, the
// alert goes to standard error, and the status is 2.
TEST(LineMode, ALogThatCannotBeOpenedIsReportedWithStatus2) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("zavcheck.log"));
  const ProgramRun run = run_program(dir, "cat\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("ALERT! Unable to write to the log file."), std::string::npos) << run.err;
}

TEST(LineMode, WriteFailuresEndTheRunWith217) {
  {
    SCOPED_TRACE("log that cannot grow");
    TempDir dir;
    std::string earlier;
    // Long enough that the program's other files, its report among them, stay below the limit.
    for (int i = 0; i < 8; ++i) earlier += "2025-07-04 09:05:03   GOOD   cat\r\n";
    testing::write_bytes(dir.file("zavcheck.log"), earlier);
    const ProgramRun run = [&] {
      // The size limit allows only 10 bytes past the earlier records, fewer than the first new
      // record needs. It is held only inside the lambda, so the reads and checks that follow run
      // without it.
      const test_support::FileSizeLimit limit(earlier.size() + 10);
      return run_program(dir, "cat\ndog\n");
    }();
    EXPECT_EQ(run.status, 217);
    EXPECT_EQ(run.out, "");  // no verdict without its record
    EXPECT_NE(run.err.find("cannot write to the log file zavcheck.log: File too large"), std::string::npos)
        << run.err;
    EXPECT_EQ(read_bytes(dir.file("zavcheck.log")), earlier);  // no torn record
  }
  {
    SCOPED_TRACE("standard output closed");
    TempDir dir;
    // With standard output closed, the record for "cat" still reaches the log. So the record is
    // written before the verdict is printed, and the failed print ends the run with 217.
    const ProgramRun run = run_program(dir, "cat\n", /*close_stdout=*/true);
    EXPECT_EQ(run.status, 217);
    EXPECT_NE(run.err.find("cannot write to the standard output"), std::string::npos) << run.err;
    EXPECT_EQ(log_records(read_bytes(dir.file("zavcheck.log"))), std::vector<std::string>{"GOOD   cat"});
  }
}

}  // namespace
}  // namespace zavcheck
