// Line mode, for standard input or output that is not a terminal: every input
// line is checked as if typed at the prompt, its record logged, and its verdict
// printed as one line of standard output.
#pragma once

#include "zavcheck/check_log.h"

namespace zavcheck {

inline constexpr int LINES_ALL_GOOD = 0;
inline constexpr int LINES_SOME_BAD = 1;
inline constexpr int LINES_NO_LOG = 2;

// Reads `in` to its end and writes verdicts to `out`; returns the exit status.
// Input and output failures end the process from within (exit code 217).
int run_lines(int in, int out, CheckLog& log);

}  // namespace zavcheck
