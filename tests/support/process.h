// Programs started by tests: one way to start them with their standard
// descriptors, working directory and limits chosen, and one way to run one to
// its end and collect what it wrote.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// A resource limit set on the program alone, before it starts. With a file
// size limit SIGXFSZ starts ignored, so that a write beyond the limit fails
// (EFBIG) instead of ending the program.
struct Limit {
  int resource;
  rlim_t value;
};

struct Start {
  std::filesystem::path program{};
  std::vector<std::string> args{};
  std::filesystem::path folder{};  // its working directory; empty: the test's own
  // Descriptors of the test's that become its standard input, output and
  // error; -1: the test's own.
  int in = -1;
  int out = -1;
  int err = -1;
  std::vector<int> closed{};  // standard descriptors it starts without
  std::optional<Limit> limit{};
};

// Starts the program; throws std::system_error when no process can be made. A
// child that cannot set itself up exits 126, one that cannot run the program 127.
pid_t start(const Start& how);
// Waits for the process's end: its exit code, or -1 when a signal ended it.
int wait_for(pid_t pid);

struct Finished {
  std::string out;
  std::string err;
  int status = -1;  // exit code, or -1 when a signal ended the program
};

// Runs the program to its end as a script would: standard input from a file
// holding `input`, standard output and error to files (`output_unread`: the
// output to a pipe that nobody reads, closed before the program writes). The
// descriptors in `how` are set here.
Finished run(Start how, std::string_view input = {}, bool output_unread = false);

}  // namespace test_support
