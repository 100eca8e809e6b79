// The command line, through the built program: what each argument prints where,
// the exit status, and that the checker did not start (no verdict, no log).
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "files.h"
#include "log_records.h"
#include "program_run.h"
#include "temp_dir.h"

namespace zavcheck {
namespace {

using test_support::Finished;
using test_support::run_program;
using test_support::TempDir;

std::string refused(const std::string& problem) {
  return "zavcheck: " + problem + "\nTry 'zavcheck --help' for more information.\n";
}

// The words of the list the program was built with, counted from the list itself.
std::string grouped_word_count() {
  std::ifstream list(ZAV_WORDS_FILE);
  std::size_t words = 0;
  for (std::string line; std::getline(list, line);) words += !line.empty();
  std::string digits = std::to_string(words), grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

// The SHA-256 of the list's file, as sha256sum gives it.
std::string sha256sum_of_list() {
  const Finished sum = test_support::run({"/usr/bin/sha256sum", {ZAV_WORDS_FILE}});
  EXPECT_EQ(sum.status, 0) << sum.err;
  return sum.out.substr(0, 64);
}

TEST(Options, EachArgumentIsAnsweredWithoutStartingTheChecker) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> out_has;  // pieces of standard output; none: it stays empty
    std::string err;
    int status;
  };
  const std::string version_out = "zavcheck " ZAVCHECK_VERSION "\nWord list: " ZAV_WORDS_NAME ", " +
                                  grouped_word_count() + " words, " ZAV_WORDS_RIGHTS "\n" +
                                  "Word list SHA-256: " + sha256sum_of_list() + "\n";
  const std::vector<std::string> usage = {"Usage: zavcheck [--big] [--clear-after SECONDS] [--log PATH | --no-log]\n",
                                          "       zavcheck --help | --version | --word-list\n",
                                          "Line mode",
                                          "zavcheck.log",
                                          "Exit status",
                                          "217",
                                          "--word-list",
                                          "  --big ",
                                          "  --clear-after SECONDS ",
                                          "  --log PATH ",
                                          "  --no-log ",
                                          "such a run keeps no record",
                                          "zavcheck --big --clear-after 10",
                                          // The statuses of both modes.
                                          "0    at a terminal: the run was ended at the exit question"};
  const std::vector<Case> cases = {
      {{"--help"}, usage, "", 0},
      {{"-h"}, usage, "", 0},
      {{"--version"}, {version_out}, "", 0},
      {{"--bogus"}, {}, refused("unknown option '--bogus'"), 2},
      {{"--HELP"}, {}, refused("unknown option '--HELP'"), 2},
      {{"--hel"}, {}, refused("unknown option '--hel'"), 2},
      {{"--help=yes"}, {}, refused("unknown option '--help=yes'"), 2},
      {{"-hv"}, {}, refused("unknown option '-hv'"), 2},
      {{"-"}, {}, refused("unknown option '-'"), 2},
      {{"--"}, {}, refused("unknown option '--'"), 2},
      {{"moves.txt"}, {}, refused("unexpected argument 'moves.txt'"), 2},
      {{""}, {}, refused("unexpected argument ''"), 2},
      {{"--help", "--version"}, {}, refused("unexpected argument '--version'"), 2},
      {{"--version", "cat"}, {}, refused("unexpected argument 'cat'"), 2},
      {{"--word-list", "--help"}, {}, refused("unexpected argument '--help'"), 2},
      {{"--word-lists"}, {}, refused("unknown option '--word-lists'"), 2},
      {{"--bogus", "--help"}, {}, refused("unknown option '--bogus'"), 2},
      {{"--big", "--help"}, {}, refused("unexpected argument '--help'"), 2},
      {{"--big", "extra"}, {}, refused("unexpected argument 'extra'"), 2},
      {{"--big=yes"}, {}, refused("unknown option '--big=yes'"), 2},
      {{"--no-log=yes"}, {}, refused("unknown option '--no-log=yes'"), 2},
      {{"--logs"}, {}, refused("unknown option '--logs'"), 2},
      {{"--log"}, {}, refused("--log takes the path of the log file"), 2},
      {{"--log="}, {}, refused("--log takes the path of the log file"), 2},
      {{"--log", ""}, {}, refused("--log takes the path of the log file"), 2},
      {{"--no-log", "--log"}, {}, refused("--log takes the path of the log file"), 2},
      // Control bytes are shown, not sent: the message must not reach a terminal as a command.
      {{"\x1b[2J\x7f\ttab"}, {}, refused("unexpected argument '\\x1b[2J\\x7f\\x09tab'"), 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    TempDir dir;
    const Finished run = run_program(dir, "cat\n", false, c.args);  // a started checker would answer GOOD
    if (c.out_has.empty()) {
      EXPECT_EQ(run.out, "");
    }
    for (const std::string& piece : c.out_has) EXPECT_NE(run.out.find(piece), std::string::npos) << run.out;
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, c.status);
    EXPECT_FALSE(std::filesystem::exists(dir / "zavcheck.log"));
  }
}

// A refused value of --clear-after is a usage error like an unknown option:
// the message names the option and its range, and nothing starts.
TEST(Options, ClearAfterTakesAWholeNumberOfSecondsFrom1To3600) {
  const std::string range = "--clear-after takes a whole number of seconds from 1 to 3600";
  struct Bad {
    std::vector<std::string> args;
    std::string err;
  };
  const std::vector<Bad> bad = {
      {{"--clear-after"}, refused(range)},
      {{"--big", "--clear-after"}, refused(range)},
      {{"--clear-after", ""}, refused(range + ", not ''")},
      {{"--clear-after", "0"}, refused(range + ", not '0'")},
      {{"--clear-after", "-5"}, refused(range + ", not '-5'")},
      {{"--clear-after", "+5"}, refused(range + ", not '+5'")},
      {{"--clear-after", "1.5"}, refused(range + ", not '1.5'")},
      {{"--clear-after", "2e3"}, refused(range + ", not '2e3'")},
      {{"--clear-after", " 5"}, refused(range + ", not ' 5'")},
      {{"--clear-after", "10s"}, refused(range + ", not '10s'")},
      {{"--clear-after", "3601"}, refused(range + ", not '3601'")},
      {{"--clear-after", "99999999999999999999"}, refused(range + ", not '99999999999999999999'")},
      {{"--clear-after", "--big"}, refused(range + ", not '--big'")},
      {{"--clear-after="}, refused(range + ", not ''")},
      {{"--clear-after=0"}, refused(range + ", not '0'")},
      {{"--clear-after=10=1"}, refused(range + ", not '10=1'")},
  };
  for (const Bad& c : bad) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    TempDir dir;
    const Finished run = run_program(dir, "cat\n", false, c.args);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, 2);
    EXPECT_FALSE(std::filesystem::exists(dir / "zavcheck.log"));
  }
}

// --log puts the records in the file it names, with the guarantees of the
// default log; --no-log keeps none. Both in either form of a value, and the
// later of the two holds.
TEST(Options, TheLogGoesWhereLogSaysOrNowhere) {
  struct Case {
    std::vector<std::string> args;
    const char* log;  // the file that holds the records, relative to the folder; none: no file at all
  };
  const std::vector<Case> cases = {
      {{"--log", "table-1.log"}, "table-1.log"},
      {{"--log=table-1.log"}, "table-1.log"},
      {{"--log", "day/table.log"}, "day/table.log"},
      {{"--log", "zavcheck.log"}, "zavcheck.log"},
      {{"--no-log"}, nullptr},
      {{"--log", "a.log", "--no-log"}, nullptr},
      {{"--no-log", "--log", "a.log"}, "a.log"},
      {{"--log", "a.log", "--log=b.log"}, "b.log"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    TempDir dir;
    std::filesystem::create_directory(dir / "day");
    const Finished run = run_program(dir, "cat\nxyzzy\n", false, c.args);
    EXPECT_EQ(run.out, "GOOD   cat\n BAD   xyzzy\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 1);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
      if (entry.is_regular_file()) files.push_back(std::filesystem::relative(entry.path(), dir.path()).string());
    }
    if (c.log == nullptr) {
      EXPECT_EQ(files, std::vector<std::string>{});
    } else {
      EXPECT_EQ(files, std::vector<std::string>{c.log});
      EXPECT_EQ(test_support::log_records(test_support::read_file(dir / c.log)),
                (std::vector<std::string>{"GOOD   cat", " BAD   xyzzy*"}));
    }
  }
}

// What cannot be a log is refused under --log as under the default name, with
// its reason; and the log is never the input.
TEST(Options, ALogPathIsRefusedAsTheDefaultLogIs) {
  {
    TempDir dir;
    std::filesystem::create_symlink("/dev/null", dir / "link.log");
    const Finished run = run_program(dir, "cat\n", false, {"--log", "link.log"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "zavcheck: cannot open the log file: link.log is a symbolic link\n");
  }
  {
    TempDir dir;
    const Finished run = run_program(dir, "cat\n", false, {"--log", "missing/x.log"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "zavcheck: cannot open the log file: missing/x.log: No such file or directory\n");
  }
}

// The console's options change nothing in line mode: output, log and status.
TEST(Options, LineModeWithTheConsolesOptionsAnswersAsWithout) {
  const std::string input = "cat dog\n\nxyzzy cat\n  Dog  \n";
  TempDir plain_dir;
  TempDir with_dir;
  const Finished plain = run_program(plain_dir, input);
  const Finished with = run_program(with_dir, input, false, {"--big", "--clear-after", "5", "--confirm", "--lock"});
  EXPECT_EQ(with.out, plain.out);
  EXPECT_EQ(with.out, "GOOD   cat dog\n\n BAD   xyzzy cat\nGOOD   dog\n");
  EXPECT_EQ(with.err, plain.err);
  EXPECT_EQ(with.status, plain.status);
  EXPECT_EQ(with.status, 1);
  EXPECT_EQ(test_support::log_records(test_support::read_file(with_dir / "zavcheck.log")),
            test_support::log_records(test_support::read_file(plain_dir / "zavcheck.log")));
}

// The list read back from the table is the file it was made from, byte for byte,
// so its digest is the one --version states.
TEST(Options, WordListWritesTheListTheProgramWasBuiltFrom) {
  TempDir dir;
  const Finished run = run_program(dir, "cat\n", false, {"--word-list"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(run.out == test_support::read_file(ZAV_WORDS_FILE)) << "wrote " << run.out.size() << " bytes";
  EXPECT_FALSE(std::filesystem::exists(dir / "zavcheck.log"));
}

// A reader that leaves before the end of what an option prints ends the run as
// it ends other listing tools: by SIGPIPE, without a message.
TEST(Options, AListingWhoseReaderLeavesEndsQuietlyBySigpipe) {
  for (const char* option : {"--word-list", "--help", "--version"}) {
    SCOPED_TRACE(option);
    TempDir dir;
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    const int err = ::open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(err, 0);
    ::close(pipe_ends[0]);  // the reader is gone before the program writes
    const pid_t pid = test_support::start(
        {.program = ZAVCHECK_BINARY, .args = {option}, .folder = dir.path(), .out = pipe_ends[1], .err = err});
    ::close(pipe_ends[1]);
    ::close(err);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << status;
    EXPECT_EQ(test_support::read_file(dir / "err"), "");
    EXPECT_FALSE(std::filesystem::exists(dir / "zavcheck.log"));
  }
}

TEST(Options, HelpAndItsShortFormPrintTheSameText) {
  TempDir dir;
  EXPECT_EQ(run_program(dir, "", false, {"-h"}).out, run_program(dir, "", false, {"--help"}).out);
}

TEST(Options, WithoutArgumentsTheCheckerRuns) {
  TempDir dir;
  EXPECT_EQ(run_program(dir, "cat\n").out, "GOOD   cat\n");
}

}  // namespace
}  // namespace zavcheck
