// Runs the built program as a script would: standard input from a file, standard
// output and error to files (or the output to a pipe nobody reads), in a folder,
// with the arguments given.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temp_dir.h"

extern char** environ;

namespace zavcheck::testing {

struct ProgramRun {
  std::string out;
  std::string err;
  int status = -1;  // exit code, or -1 when a signal ended the program
};

// `args`: the program's arguments; `closed`: standard descriptors it starts without.
inline ProgramRun run_program(const TempDir& dir, const std::string& input, bool close_stdout = false,
                              const std::vector<std::string>& args = {}, const std::vector<int>& closed = {}) {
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
  for (const int fd : closed) posix_spawn_file_actions_addclose(&actions, fd);
  std::vector<char*> argv = {const_cast<char*>(ZAVCHECK_BINARY)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  EXPECT_EQ(posix_spawn(&pid, ZAVCHECK_BINARY, &actions, nullptr, argv.data(), environ), 0);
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

}  // namespace zavcheck::testing
