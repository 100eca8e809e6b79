// Line mode, through the built program with its standard input and output on
// pipes and files, as a script would run it.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "temp_dir.h"

extern char** environ;

namespace zavcheck {
namespace {

using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;

struct ProgramRun {
  std::string out;
  std::string err;
  int status = -1;  // exit code, or -1 when a signal ended the program
};

// Runs the program in `dir` with `input` as its standard input. With
// `close_stdout`, its standard output is a pipe that nobody reads.
ProgramRun run_program(const TempDir& dir, const std::string& input, bool close_stdout = false) {
  const std::string in_name = dir.file(".stdin"), out_name = dir.file(".stdout"),
                    err_name = dir.file(".stderr");
  write_bytes(in_name, input);
  int pipe_fds[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.path().c_str());
  posix_spawn_file_actions_addopen(&actions, 0, in_name.c_str(), O_RDONLY, 0);
  if (close_stdout) {
    EXPECT_EQ(::pipe(pipe_fds), 0);
    ::close(pipe_fds[0]);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, out_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  posix_spawn_file_actions_addopen(&actions, 2, err_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  char* argv[] = {const_cast<char*>(ZAVCHECK_BINARY), nullptr};
  pid_t pid = -1;
  EXPECT_EQ(posix_spawn(&pid, ZAVCHECK_BINARY, &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  if (close_stdout) ::close(pipe_fds[1]);
  int wstatus = 0;
  EXPECT_EQ(::waitpid(pid, &wstatus, 0), pid);
  ProgramRun run;
  run.out = read_bytes(out_name);
  run.err = read_bytes(err_name);
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return run;
}

// The log's records without their time stamps, each checked for its form.
std::vector<std::string> records(const std::string& log) {
  static const std::regex stamp(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d   )");
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t end; (end = log.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string record = log.substr(start, end - start);
    EXPECT_TRUE(std::regex_match(record.substr(0, 22), stamp)) << record;
    out.push_back(record.substr(22));
  }
  EXPECT_EQ(start, log.size()) << "the log ends inside a record";
  return out;
}

TEST(LineMode, ChecksEveryLineAsIfTyped) {
  struct Case {
    std::string name;
    std::string input;
    std::string out;
    std::vector<std::string> logged;
    int status;
  };
  const std::string many_cats = [] {
    std::string line;
    for (int i = 0; i < 20000; ++i) line += "cat ";
    return line;
  }();
  std::string many_cats_out = "GOOD  ";
  for (int i = 0; i < 20000; ++i) many_cats_out += " cat";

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
    EXPECT_EQ(records(read_bytes(dir.file("zavcheck.log"))), c.logged);
  }
}

TEST(LineMode, AppendsToTheLogOfAnEarlierRun) {
  TempDir dir;
  ASSERT_EQ(run_program(dir, "cat\n").status, 0);
  ASSERT_EQ(run_program(dir, "xyzzy\n").status, 1);
  EXPECT_EQ(records(read_bytes(dir.file("zavcheck.log"))),
            (std::vector<std::string>{"GOOD   cat", " BAD   xyzzy*"}));
}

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
    SCOPED_TRACE("log on a full device");
    TempDir dir;
    std::filesystem::create_symlink("/dev/full", dir.file("zavcheck.log"));
    const ProgramRun run = run_program(dir, "cat\ndog\n");
    EXPECT_EQ(run.status, 217);
    EXPECT_EQ(run.out, "");  // no verdict without its record
    EXPECT_NE(run.err.find("cannot write to the log file zavcheck.log: No space left on device"),
              std::string::npos)
        << run.err;
  }
  {
    SCOPED_TRACE("standard output closed");
    TempDir dir;
    const ProgramRun run = run_program(dir, "cat\n", /*close_stdout=*/true);
    EXPECT_EQ(run.status, 217);
    EXPECT_NE(run.err.find("cannot write to the standard output"), std::string::npos) << run.err;
    EXPECT_EQ(records(read_bytes(dir.file("zavcheck.log"))), std::vector<std::string>{"GOOD   cat"});
  }
}

}  // namespace
}  // namespace zavcheck
