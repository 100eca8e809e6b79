// Line mode, through the built program with its standard input and output on
// pipes and files, as a script or a coprocess would run it.

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "zavcheck/check_log.h"
#include "log_records.h"
#include "process.h"
#include "program_run.h"
#include "file_size_limit.h"
#include "files.h"
#include "lexicon_lists.h"
#include "temp_dir.h"

namespace zavcheck {
namespace {

using test_support::read_file;
using test_support::write_file;
using test_support::TempDir;
using test_support::Finished;
using test_support::run_program;
using test_support::log_records;

std::string repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(LineMode, ChecksEveryLineAsText) {
  struct Case {
    std::string name;
    std::string input;
    std::string out;
    std::vector<std::string> logged;
    int status;
  };
  // Longer than one read of the program's, so that the line is carried over.
  const std::string many_cats = repeated("cat ", 20000);
  const std::string many_cats_out = "GOOD  " + repeated(" cat", 20000);
  const std::string many_rejected = repeated("qx ", 30000);  // a mark for every word: the longest record
  const std::vector<Case> cases = {
      {"good line", "cat dog\n", "GOOD   cat dog\n", {"GOOD   cat dog"}, 0},
      {"bad line", "cat xyzzy\n", " BAD   cat xyzzy\n", {" BAD   cat xyzzy*"}, 1},
      {"letters outside a to z stay in their words", "Stra\xC3\x9F" "e na\xC3\xAFve cat\n",
       " BAD   stra\xC3\x9F" "e na\xC3\xAFve cat\n", {" BAD   stra\xC3\x9F" "e* na\xC3\xAFve* cat"}, 1},
      {"punctuation and control codes delimit", "cat,dog\tzebra. (house)\n", "GOOD   cat dog zebra house\n",
       {"GOOD   cat dog zebra house"}, 0},
      {"digits, hyphen and marks stay in their words", "c4a1t, d-o.g!\n", " BAD   c4a1t d-o g!\n",
       {" BAD   c4a1t* d-o* g!*"}, 1},
      {"a zero byte and DEL", std::string("cat\0dog zebra\x7F\n", 15), " BAD   cat dog zebra\x7F\n",
       {" BAD   cat dog zebra\x7F*"}, 1},
      {"an asterisk separates words", "cat*dog *xyzzy*\n", " BAD   cat dog xyzzy\n", {" BAD   cat dog xyzzy*"}, 1},
      {"digits only", "123\n", " BAD   123\n", {" BAD   123*"}, 1},
      {"delimiters only", "...\n", "\n", {}, 0},
      {"blank lines among others", "\n   \n\t\ncat\n\n", "\n\n\nGOOD   cat\n\n", {"GOOD   cat"}, 0},
      {"mixed case and extra spaces", "  Cat   DOG \nZeBrA\n", "GOOD   cat dog\nGOOD   zebra\n",
       {"GOOD   cat dog", "GOOD   zebra"}, 0},
      {"crlf", "cat\r\ndog\r\n\r\n", "GOOD   cat\nGOOD   dog\n\n", {"GOOD   cat", "GOOD   dog"}, 0},
      {"no final line end", "cat\nzebra", "GOOD   cat\nGOOD   zebra\n", {"GOOD   cat", "GOOD   zebra"}, 0},
      {"no final line end after a blank line", "cat\n\n  ", "GOOD   cat\n\n\n", {"GOOD   cat"}, 0},
      {"empty input", "", "", {}, 0},
      {"one bad line of several", "cat\nqzx dog\nzebra\n", "GOOD   cat\n BAD   qzx dog\nGOOD   zebra\n",
       {"GOOD   cat", " BAD   qzx* dog", "GOOD   zebra"}, 1},
      {"very long line", "dog\n" + many_cats + "\nzebra\n", "GOOD   dog\n" + many_cats_out + "\nGOOD   zebra\n",
       {"GOOD   dog", many_cats_out, "GOOD   zebra"}, 0},
      {"very long line of rejected words", many_rejected, " BAD  " + repeated(" qx", 30000) + "\n",
       {" BAD  " + repeated(" qx*", 30000)}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const Finished run = run_program(dir, c.input);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(log_records(read_file(dir / "zavcheck.log")), c.logged);
  }
}

// With --lexicon, as the keyboard types them: the letters with diacritics of the
// lines, UTF-8, are taken as their base letters before the lines are checked, and
// the verdicts and the records show the words so folded. The default lexicon is
// named, so that its log is zavcheck.log.
TEST(LineMode, WithALexiconNamedLettersWithDiacriticsAreTakenAsTheirBaseLetters) {
  struct Case {
    std::string name;
    std::string input;
    std::string out;
    std::vector<std::string> logged;
  };
  // Longer than one read of the program's, so that the line is carried over, its
  // characters cut between reads.
  const std::string many_cafes = repeated("Caf\xC3\xA9 ", 20000);
  const std::vector<Case> cases = {
      {"acute, grave and capitals", "Caf\xC3\xA9 CR\xC3\x88ME\n", "GOOD   cafe creme\n", {"GOOD   cafe creme"}},
      {"diaeresis, cedilla and a slashed o", "na\xC3\xAFve fa\xC3\xA7" "ade sm\xC3\xB8rrebr\xC3\xB8" "d\n",
       "GOOD   naive facade smorrebrod\n", {"GOOD   naive facade smorrebrod"}},
      {"a ligature as two letters", "\xC5\x93uvre \xC3\x86on\n", "GOOD   oeuvre aeon\n", {"GOOD   oeuvre aeon"}},
      {"letters without a base letter stay", "stra\xC3\x9F" "e \xC3\xB0\n", " BAD   stra\xC3\x9F" "e \xC3\xB0\n",
       {" BAD   stra\xC3\x9F" "e* \xC3\xB0*"}},
      {"Latin-1 bytes are no UTF-8 letters", "caf\xE9 cat\n", " BAD   caf\xE9 cat\n", {" BAD   caf\xE9* cat"}},
      {"a character cut short at the end", "cat caf\xC3", " BAD   cat caf\xC3\n", {" BAD   cat caf\xC3*"}},
      {"very long line", many_cafes + "\n", "GOOD  " + repeated(" cafe", 20000) + "\n",
       {"GOOD  " + repeated(" cafe", 20000)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const Finished run = run_program(dir, c.input, false, {"--lexicon", test_support::LEXICON_LISTS[0].name});
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, c.out.starts_with("GOOD") ? 0 : 1);
    EXPECT_EQ(log_records(read_file(dir / "zavcheck.log")), c.logged);
  }
  // Without --lexicon the same text stays as it came.
  TempDir dir;
  EXPECT_EQ(run_program(dir, "Caf\xC3\xA9 cat\n").out, " BAD   caf\xC3\xA9 cat\n");
}

TEST(LineMode, AppendsToTheLogOfAnEarlierRun) {
  TempDir dir;
  ASSERT_EQ(run_program(dir, "cat\n").status, 0);
  ASSERT_EQ(run_program(dir, "xyzzy\n").status, 1);
  EXPECT_EQ(log_records(read_file(dir / "zavcheck.log")), (std::vector<std::string>{"GOOD   cat", " BAD   xyzzy*"}));
}

TEST(LineMode, ALogThatCannotBeOpenedIsReportedWithStatus2) {
  TempDir dir;
  std::filesystem::create_directory(dir / "zavcheck.log");
  const Finished run = run_program(dir, "cat\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "zavcheck: cannot open the log file: zavcheck.log is a directory\n");
}

TEST(LineMode, WriteFailuresEndTheRunWith217) {
  {
    SCOPED_TRACE("log that cannot grow");
    TempDir dir;
    std::string earlier;
    // Long enough that the program's other files, its report among them, stay below the limit.
    for (int i = 0; i < 8; ++i) earlier += "2025-07-04 09:05:03   GOOD   cat\r\n";
    write_file(dir / "zavcheck.log", earlier);
    const Finished run = [&] {
      const test_support::FileSizeLimit limit(earlier.size() + 10);
      return run_program(dir, "cat\ndog\n");
    }();
    EXPECT_EQ(run.status, 217);
    EXPECT_EQ(run.out, "");  // no verdict without its record
    EXPECT_NE(run.err.find("cannot write to the log file zavcheck.log: File too large"), std::string::npos)
        << run.err;
    EXPECT_EQ(read_file(dir / "zavcheck.log"), earlier);  // no torn record
  }
  {
    SCOPED_TRACE("standard output closed");
    TempDir dir;
    const Finished run = run_program(dir, "cat\n", /*close_stdout=*/true);
    EXPECT_EQ(run.status, 217);
    EXPECT_NE(run.err.find("cannot write to the standard output"), std::string::npos) << run.err;
    EXPECT_EQ(log_records(read_file(dir / "zavcheck.log")), std::vector<std::string>{"GOOD   cat"});
  }
}

// The program as a coprocess: its standard input a pipe kept open by the test
// (or a file), its verdicts read from a pipe as they come; standard error to a
// file. A limit may be set on the program alone before it starts, and file status
// flags on the pipe's end that is its standard input.
class Coprocess {
 public:
  explicit Coprocess(const TempDir& dir, std::optional<test_support::Limit> limit = std::nullopt,
                     const std::filesystem::path& input_file = {}, int input_flags = 0)
      : err_name_(dir / ".stderr") {
    int to_child[2], from_child[2];
    EXPECT_EQ(::pipe2(to_child, O_CLOEXEC), 0);
    if (input_flags != 0) {
      EXPECT_EQ(::fcntl(to_child[0], F_SETFL, ::fcntl(to_child[0], F_GETFL) | input_flags), 0);
    }
    EXPECT_EQ(::pipe2(from_child, O_CLOEXEC), 0);
    const int in = input_file.empty() ? to_child[0] : ::open(input_file.c_str(), O_RDONLY | O_CLOEXEC);
    const int err = ::open(err_name_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    EXPECT_GE(in, 0);
    EXPECT_GE(err, 0);
    pid_ = test_support::start(
        {.program = ZAVCHECK_BINARY, .folder = dir.path(), .in = in, .out = from_child[1], .err = err, .limit = limit});
    if (in != to_child[0]) ::close(in);
    ::close(err);
    ::close(to_child[0]);
    ::close(from_child[1]);
    in_ = to_child[1];
    out_ = from_child[0];
    if (!input_file.empty()) close_input();
  }
  Coprocess(const Coprocess&) = delete;
  Coprocess& operator=(const Coprocess&) = delete;
  ~Coprocess() {
    close_input();
    if (out_ >= 0) ::close(out_);
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      test_support::wait_for(pid_);
    }
  }

  void send(const std::string& text) {
    ASSERT_EQ(::write(in_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

  void close_input() {
    if (in_ >= 0) ::close(in_);
    in_ = -1;
  }

  // The next line of output without its line end, if it comes within `timeout_ms`;
  // nothing when the program ends its output first or the time runs out.
  std::optional<std::string> read_line(int timeout_ms) {
    for (;;) {
      if (const std::size_t end = buffered_.find('\n'); end != std::string::npos) {
        std::string line = buffered_.substr(0, end);
        buffered_.erase(0, end + 1);
        return line;
      }
      pollfd ready{out_, POLLIN, 0};
      if (::poll(&ready, 1, timeout_ms) != 1) return std::nullopt;
      char chunk[4096];
      const ssize_t n = ::read(out_, chunk, sizeof chunk);
      if (n <= 0) return std::nullopt;
      buffered_.append(chunk, static_cast<std::size_t>(n));
    }
  }

  // Waits for the end; the exit status, or -1 for a signal. Output not yet read
  // stays to be read.
  int wait() {
    close_input();
    for (char chunk[4096];;) {
      const ssize_t n = ::read(out_, chunk, sizeof chunk);
      if (n <= 0) break;
      buffered_.append(chunk, static_cast<std::size_t>(n));
    }
    const int status = test_support::wait_for(pid_);
    pid_ = -1;
    return status;
  }

  const std::string& unread_output() const { return buffered_; }
  std::string err() const { return read_file(err_name_); }
  pid_t pid() const { return pid_; }

 private:
  std::filesystem::path err_name_;
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string buffered_;
};

// Long enough for a program that answers at once, on a busy machine; far shorter
// than forever, which is how long one that waits for the end of its input takes.
constexpr int VERDICT_WAIT_MS = 1000;

TEST(LineMode, AnswersEachLineWhileTheInputStaysOpen) {
  struct Step {
    std::string line;
    std::string verdict;
    std::vector<std::string> logged;  // the log after the verdict
  };
  const std::vector<Step> steps = {
      {"cat dog", "GOOD   cat dog", {"GOOD   cat dog"}},
      {"xyzzy, cat", " BAD   xyzzy cat", {"GOOD   cat dog", " BAD   xyzzy* cat"}},
      {"...", "", {"GOOD   cat dog", " BAD   xyzzy* cat"}},
      {"Zebra", "GOOD   zebra", {"GOOD   cat dog", " BAD   xyzzy* cat", "GOOD   zebra"}},
  };
  TempDir dir;
  Coprocess program(dir);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.line);
    program.send(step.line + "\n");
    EXPECT_EQ(program.read_line(VERDICT_WAIT_MS), step.verdict);
    EXPECT_EQ(log_records(read_file(dir / "zavcheck.log")), step.logged);
  }
  EXPECT_EQ(program.wait(), 1);
  EXPECT_EQ(program.unread_output(), "");
  EXPECT_EQ(program.err(), "");
}

// The file status flags of the program's standard input, as the system shows them.
int input_flags_of(pid_t pid) {
  const std::string info = read_file("/proc/" + std::to_string(pid) + "/fdinfo/0");
  const std::size_t at = info.find("flags:");
  return at == std::string::npos ? -1 : static_cast<int>(std::stoul(info.substr(at + 6), nullptr, 8));
}

// Another program sharing the pipe may have made it non-blocking: a read that finds it
// empty waits for the next line instead of ending the run, and the flag stays.
TEST(LineMode, WaitsForANonBlockingInputThatIsMomentarilyEmpty) {
  TempDir dir;
  Coprocess program(dir, std::nullopt, {}, O_NONBLOCK);
  for (const auto& [line, verdict] : {std::pair{"cat dog", "GOOD   cat dog"}, {"xyzzy", " BAD   xyzzy"}}) {
    ::usleep(50'000);  // the program finds its input empty first
    program.send(std::string(line) + "\n");
    EXPECT_EQ(program.read_line(VERDICT_WAIT_MS), verdict);
  }
  EXPECT_NE(input_flags_of(program.pid()) & O_NONBLOCK, 0);
  EXPECT_EQ(program.wait(), 1);
  EXPECT_EQ(program.err(), "");
  EXPECT_EQ(log_records(read_file(dir / "zavcheck.log")), (std::vector<std::string>{"GOOD   cat dog", " BAD   xyzzy*"}));
}

// Every verdict printed is the shown form of the log's record at its place.
void expect_every_verdict_logged(const std::string& out, const std::vector<std::string>& logged) {
  std::size_t i = 0, start = 0;
  for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1, ++i) {
    ASSERT_LT(i, logged.size()) << "a verdict without its record: " << out.substr(start, end - start);
    std::string shown = logged[i];
    std::erase(shown, '*');
    ASSERT_EQ(out.substr(start, end - start), shown) << i;
  }
  EXPECT_EQ(start, out.size()) << "the output ends inside a line";
}

TEST(LineMode, ALogThatFailsMidRunEndsItWith217AndEveryVerdictHasItsRecord) {
  // "GOOD   cat" with its stamp and CR LF: a limit of whole records is reached
  // exactly at a record's end, so the log stays whole whatever the write does.
  constexpr rlim_t RECORD = TIME_STAMP_WIDTH + 10 + 2;
  {
    SCOPED_TRACE("a coprocess, line by line");
    TempDir dir;
    Coprocess program(dir, test_support::Limit{RLIMIT_FSIZE, 3 * RECORD});
    for (int i = 0; i < 3; ++i) {
      program.send("cat\n");
      EXPECT_EQ(program.read_line(VERDICT_WAIT_MS), "GOOD   cat") << i;
    }
    program.send("cat\n");
    EXPECT_EQ(program.wait(), 217);
    EXPECT_EQ(program.unread_output(), "");  // no verdict for the record that did not fit
    EXPECT_NE(program.err().find("cannot write to the log file zavcheck.log: File too large"), std::string::npos)
        << program.err();
    EXPECT_EQ(log_records(read_file(dir / "zavcheck.log")), std::vector<std::string>(3, "GOOD   cat"));
  }
  {
    SCOPED_TRACE("a file of many reads");
    TempDir dir;
    const int lines = 100000;
    write_file(dir / "input", repeated("cat\n", lines));
    Coprocess program(dir, test_support::Limit{RLIMIT_FSIZE, (lines / 2) * RECORD}, dir / "input");
    EXPECT_EQ(program.wait(), 217);
    const std::vector<std::string> logged = log_records(read_file(dir / "zavcheck.log"));
    EXPECT_EQ(logged.size(), static_cast<std::size_t>(lines / 2));
    expect_every_verdict_logged(program.unread_output(), logged);
    EXPECT_EQ(std::count(program.unread_output().begin(), program.unread_output().end(), '\n'), lines / 2)
        << "a logged line left unanswered";
  }
}

// A log write that stops inside a record: the lines whose records reached the log
// whole are answered, and the lines without a word among them, before the run ends;
// the log and the output agree line for line.
TEST(LineMode, AFailedLogWriteAnswersTheLinesWhoseRecordsReachedTheLog) {
  // Long enough that the report, written to a file under the same limit, fits below it.
  const std::string earlier = repeated("2025-07-04 09:05:03   GOOD   cat\r\n", 8);
  constexpr rlim_t RECORD = TIME_STAMP_WIDTH + 10 + 2;  // "GOOD   cat" or "GOOD   dog"
  std::string many_lines;
  for (int i = 0; i < 200; ++i) many_lines += i % 4 == 3 ? "\n" : i % 4 == 2 ? "zebra, xyzzy\n" : "cat dog\n";
  const struct {
    const char* name;
    std::string input;
    rlim_t room;  // the bytes the limit leaves after the earlier records
    std::string out;
    std::vector<std::string> logged;
  } cases[] = {
      {"cut in the third record of a read", "cat\n\ndog\nxyzzy\n\nzebra\n", 2 * RECORD + 5,
       "GOOD   cat\n\nGOOD   dog\n", {"GOOD   cat", "GOOD   dog"}},
      {"cut in the first record", "\n\ncat\ndog\n", 5, "\n\n", {}},
      {"cut in the last record", "cat\ndog\n\nxyzzy\n", 2 * RECORD + 1, "GOOD   cat\nGOOD   dog\n\n",
       {"GOOD   cat", "GOOD   dog"}},
      // 2 KiB, as `ulimit -f 2` gives: 44 records of the 200 lines' reach the log, those
      // of 14 rounds of the 4 lines and of 2 lines more.
      {"cut in a read of 200 lines", many_lines, 2048 - earlier.size(),
       repeated("GOOD   cat dog\nGOOD   cat dog\n BAD   zebra xyzzy\n\n", 14) + "GOOD   cat dog\nGOOD   cat dog\n",
       [] {
         std::vector<std::string> logged;
         for (int i = 0; i < 44; ++i) logged.push_back(i % 3 == 2 ? " BAD   zebra xyzzy*" : "GOOD   cat dog");
         return logged;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir / "zavcheck.log", earlier);
    write_file(dir / "input", c.input);
    Coprocess program(dir, test_support::Limit{RLIMIT_FSIZE, earlier.size() + c.room}, dir / "input");
    EXPECT_EQ(program.wait(), 217);
    EXPECT_EQ(program.unread_output(), c.out);
    EXPECT_EQ(program.err(), "zavcheck: cannot write to the log file zavcheck.log: File too large\n");
    const std::string log = read_file(dir / "zavcheck.log");
    ASSERT_EQ(log.substr(0, earlier.size()), earlier);
    EXPECT_EQ(log_records(log.substr(earlier.size())), c.logged);
  }
}

TEST(LineMode, ALineTooLongForTheMemoryEndsTheRunWith217AfterTheVerdictsBefore) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit this test sets";
#else
  constexpr rlim_t ADDRESS_SPACE = 32 << 20;
  const struct {
    const char* name;
    std::string line;
  } cases[] = {
      // Far more than the limit, however the program holds it: the line alone is larger.
      {"a line larger than the memory", repeated("cat ", 12 << 20)},
      // A line that fits, 12 MiB, whose verdict text (half as long again) does not.
      {"a verdict larger than the memory left", repeated("q ", 6 << 20)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir / "input", "cat\n\ndog\n" + c.line + "\nzebra\n");
    Coprocess program(dir, test_support::Limit{RLIMIT_AS, ADDRESS_SPACE}, dir / "input");
    EXPECT_EQ(program.wait(), 217);
    EXPECT_EQ(program.unread_output(), "GOOD   cat\n\nGOOD   dog\n");
    EXPECT_EQ(log_records(read_file(dir / "zavcheck.log")), (std::vector<std::string>{"GOOD   cat", "GOOD   dog"}));
    EXPECT_EQ(program.err(), "zavcheck: line 4 of the standard input is too long for the memory there is\n");
  }
#endif
}

// Ten short lines, a long one, then a short one, under limits on the address space
// from below the long line's size up to one under which the run is done: wherever
// memory runs out, the report names the long line, and the ten lines before it are
// answered and logged, nothing after them.
TEST(LineMode, MemoryRunningOutNamesTheLineThatTookIt) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limits this test sets";
#else
  const std::string long_line = repeated("cat ", 4 << 20);  // 16 MiB
  TempDir dir;
  write_file(dir / "input", repeated("cat\n", 10) + long_line + "\ndog\n");
  int ran_out = 0, done = 0;
  for (rlim_t limit = 16 << 20; done == 0 && limit <= 256 << 20; limit += 4 << 20) {
    SCOPED_TRACE(std::to_string(limit >> 20) + " MiB");
    std::filesystem::remove(dir / "zavcheck.log");
    Coprocess program(dir, test_support::Limit{RLIMIT_AS, limit}, dir / "input");
    const int status = program.wait();
    if (status == 0) {
      ++done;
      EXPECT_EQ(program.unread_output(),
                repeated("GOOD   cat\n", 10) + "GOOD  " + repeated(" cat", 4 << 20) + "\nGOOD   dog\n");
      continue;
    }
    ++ran_out;
    EXPECT_EQ(status, 217);
    EXPECT_EQ(program.unread_output(), repeated("GOOD   cat\n", 10));
    EXPECT_EQ(program.err(), "zavcheck: line 11 of the standard input is too long for the memory there is\n");
    EXPECT_EQ(log_records(read_file(dir / "zavcheck.log")), std::vector<std::string>(10, "GOOD   cat"));
  }
  EXPECT_GT(ran_out, 0) << "no limit was too small";
  EXPECT_EQ(done, 1) << "no limit was large enough";
#endif
}

}  // namespace
}  // namespace zavcheck
