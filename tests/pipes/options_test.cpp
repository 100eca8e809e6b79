// The command line, through the built program: what each argument prints where,
// the exit status, and that the checker did not start (no verdict, no log).
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "files.h"
#include "lexicon_lists.h"
#include "lock_holder.h"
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

// NUMBER grouped as the program prints numbers: 245,312.
std::string grouped(std::size_t number) {
  std::string digits = std::to_string(number), text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

// The words of the list the program was built with, counted from the list itself.
std::string grouped_word_count() {
  std::ifstream list(ZAV_WORDS_FILE);
  std::size_t words = 0;
  for (std::string line; std::getline(list, line);) words += !line.empty();
  return grouped(words);
}

// The SHA-256 of a list's file, as sha256sum gives it.
std::string sha256sum_of(const std::string& list) {
  const Finished sum = test_support::run({"/usr/bin/sha256sum", {list}});
  EXPECT_EQ(sum.status, 0) << sum.err;
  return sum.out.substr(0, 64);
}

// The names of the build's lexicons, as a refusal lists them.
std::string lexicon_names() {
  std::string names;
  for (const test_support::LexiconList& lexicon : test_support::LEXICON_LISTS) {
    if (!names.empty()) names += ", ";
    names += lexicon.name;
  }
  return names;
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
                                  "Word list SHA-256: " + sha256sum_of(ZAV_WORDS_FILE) + "\nLexicons: ";
  const std::vector<std::string> usage = {"Usage: zavcheck [--lexicon NAME] [--big] [--clear-after SECONDS]\n",
                                          "       zavcheck [--lexicon NAME] --version | --word-list\n",
                                          "       zavcheck --help | --lexicons\n",
                                          "  --lexicons ",
                                          "  --lexicon NAME ",
                                          "zavcheck-NAME.log",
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
      {{"--lexicons"}, {"* " + std::string(test_support::LEXICON_LISTS[0].name) + " "}, "", 0},
      {{"--lexicon"}, {}, refused("--lexicon takes the name of a lexicon: " + lexicon_names()), 2},
      {{"--lexicon="}, {}, refused("--lexicon takes the name of a lexicon: " + lexicon_names()), 2},
      {{"--big", "--lexicon", ""}, {}, refused("--lexicon takes the name of a lexicon: " + lexicon_names()), 2},
      {{"--lexicon", "xx"}, {}, refused("unknown lexicon 'xx'; this program has " + lexicon_names()), 2},
      {{"--lexicon=EN", "--version"}, {}, refused("unknown lexicon 'EN'; this program has " + lexicon_names()), 2},
      {{"--lexicon", "\x1b[2J"}, {}, refused("unknown lexicon '\\x1b[2J'; this program has " + lexicon_names()), 2},
      {{"--lexicons", "--big"}, {}, refused("unexpected argument '--big'"), 2},
      {{"--big", "--lexicons"}, {}, refused("unexpected argument '--lexicons'"), 2},
      {{"--lexicons=en"}, {}, refused("unknown option '--lexicons=en'"), 2},
      {{"--version", "--big"}, {}, refused("unexpected argument '--big'"), 2},
      {{"--version", "--bogus"}, {}, refused("unexpected argument '--bogus'"), 2},
      {{"--big", "--version"}, {}, refused("unexpected argument '--version'"), 2},
      {{"--lexicon", test_support::LEXICON_LISTS[0].name, "--version", "--word-list"},
       {},
       refused("unexpected argument '--word-list'"),
       2},
      {{"--lexicon", test_support::LEXICON_LISTS[0].name, "--help"}, {}, refused("unexpected argument '--help'"), 2},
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
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));  // no log, of any lexicon
  }
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = text.find('\n', from);
    lines.push_back(text.substr(from, end - from));
    from = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// One line a lexicon of the build, in its order: the default marked, then its name,
// its number of words, its title, its rights and the SHA-256 of its words, in that
// order.
TEST(Options, LexiconsListsEachWithItsWordsTitleRightsAndDigest) {
  TempDir dir;
  const Finished run = run_program(dir, "", false, {"--lexicons"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  ASSERT_EQ(run.out.back(), '\n');
  const std::vector<std::string> lines = lines_of(run.out);
  ASSERT_EQ(lines.size(), std::size(test_support::LEXICON_LISTS));
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const test_support::LexiconList& lexicon = test_support::LEXICON_LISTS[k];
    const std::string& line = lines[k];
    SCOPED_TRACE(line);
    const std::string list = test_support::read_file(lexicon.words);
    const std::string mark = k == 0 ? "* " : "  ";
    EXPECT_TRUE(line.starts_with(mark + lexicon.name + ' '));
    std::size_t at = mark.size() + std::strlen(lexicon.name);
    for (const std::string& field : {grouped(static_cast<std::size_t>(std::count(list.begin(), list.end(), '\n'))) +
                                         " words  ",
                                     std::string(lexicon.title) + "  ", std::string(lexicon.rights) + "  "}) {
      at = line.find(field, at);
      ASSERT_NE(at, std::string::npos) << field;
      at += field.size();
    }
    EXPECT_TRUE(line.ends_with(' ' + sha256sum_of(lexicon.words)));
  }
}

// Each lexicon of the build, chosen: --version and --word-list answer for it, with
// --lexicon before or after them, in either form; a run checks in it, and keeps its
// records in its own log, the default's in zavcheck.log.
TEST(Options, EachLexiconAnswersForItselfAndKeepsItsOwnLog) {
  for (const test_support::LexiconList& lexicon : test_support::LEXICON_LISTS) {
    SCOPED_TRACE(lexicon.name);
    const std::string name = lexicon.name;
    const std::string list = test_support::read_file(lexicon.words);
    TempDir dir;
    const Finished version = run_program(dir, "", false, {"--version", "--lexicon", name});
    EXPECT_EQ(version.status, 0);
    const std::vector<std::string> lines = lines_of(version.out);
    ASSERT_GE(lines.size(), 4u) << version.out;
    const auto words = static_cast<std::size_t>(std::count(list.begin(), list.end(), '\n'));
    EXPECT_EQ(lines[1], "Word list: " + std::string(lexicon.banner) + ", " + grouped(words) + " words, " + lexicon.rights);
    EXPECT_EQ(lines[2], "Word list SHA-256: " + sha256sum_of(lexicon.words));
    EXPECT_TRUE(lines[3].starts_with("Lexicons: " + std::string(test_support::LEXICON_LISTS[0].name) + " (default)"));
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--lexicon", name, "--word-list"},
                                                 {"--word-list", "--lexicon=" + name}}) {
      const Finished listed = run_program(dir, "", false, args);
      EXPECT_EQ(listed.status, 0);
      EXPECT_TRUE(listed.out == list) << "wrote " << listed.out.size() << " bytes";
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

    const std::vector<std::string> listed = lines_of(list);
    const std::string good = listed.front() + ' ' + listed.back(), bad = listed.front() + "qqqq";
    const Finished run = run_program(dir, good + '\n' + bad + '\n', false, {"--lexicon", name});
    EXPECT_EQ(run.out, "GOOD   " + good + "\n BAD   " + bad + '\n');
    EXPECT_EQ(run.status, 1);
    const std::string log = &lexicon == &test_support::LEXICON_LISTS[0] ? "zavcheck.log" : "zavcheck-" + name + ".log";
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      files.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(files, std::vector<std::string>{log});
    EXPECT_EQ(test_support::log_records(test_support::read_file(dir / log)),
              (std::vector<std::string>{"GOOD   " + good, " BAD   " + bad + '*'}));
  }
}

// A run in another lexicon keeps its log beside a run in the default, and a second
// run in the same lexicon and folder is refused as ever, naming that lexicon's log.
TEST(Options, RunsInDifferentLexiconsShareAFolderAndRunsInOneDoNot) {
  if (std::size(test_support::LEXICON_LISTS) < 2) GTEST_SKIP() << "the build has one lexicon";
  const std::string other = test_support::LEXICON_LISTS[1].name;
  const std::string other_log = "zavcheck-" + other + ".log";
  TempDir dir;
  test_support::write_file(dir / "zavcheck.log", "");
  test_support::write_file(dir / other_log, "");
  const std::string in_use = " is in use by another run of the program or by another program\n";
  {
    const test_support::LockHolder in_default(dir / "zavcheck.log");
    const Finished beside = run_program(dir, "qqqq\n", false, {"--lexicon", other});
    EXPECT_EQ(beside.status, 1) << beside.err;
    EXPECT_EQ(test_support::log_records(test_support::read_file(dir / other_log)),
              std::vector<std::string>{" BAD   qqqq*"});
    const Finished refused = run_program(dir, "qqqq\n");
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "zavcheck: cannot open the log file: zavcheck.log" + in_use);
  }
  const test_support::LockHolder in_other(dir / other_log);
  const Finished refused = run_program(dir, "qqqq\n", false, {"--lexicon=" + other});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "zavcheck: cannot open the log file: " + other_log + in_use);
  EXPECT_EQ(run_program(dir, "qqqq\n").status, 1);
  EXPECT_EQ(test_support::log_records(test_support::read_file(dir / "zavcheck.log")),
            std::vector<std::string>{" BAD   qqqq*"});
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
  for (const char* option : {"--word-list", "--help", "--version", "--lexicons"}) {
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
