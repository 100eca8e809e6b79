// The built program run through pipes and files, as a script runs it: this
// folder's tests start it here (or with test_support::start for a file as its
// output), read what it wrote and the check log it left, and use nothing of
// the program but its binary and the constants of its headers.
//
// run_program: in a test's folder, standard input from a file, standard output
// and error collected (or the output to a pipe nobody reads), with the
// arguments given.
#pragma once

#include <string>
#include <vector>

#include "process.h"
#include "temp_dir.h"

namespace test_support {

// `args`: the program's arguments; `closed`: standard descriptors it starts without.
inline Finished run_program(const TempDir& dir, const std::string& input, bool close_stdout = false,
                            const std::vector<std::string>& args = {}, const std::vector<int>& closed = {}) {
  return run({.program = ZAVCHECK_BINARY, .args = args, .folder = dir.path(), .closed = closed}, input,
             close_stdout);
}

}  // namespace test_support
