// Line mode, for standard input or output that is not a terminal: every input
// line is checked as text, its record logged, and its verdict printed as one
// line of standard output (an empty line for a line without a word). The lines
// of one read are answered together as soon as they are read, so that a program
// that sends a line and waits gets its verdict at once.
#pragma once

#include "zavcheck/check_log.h"

namespace zavcheck {

// Reads `in` to its end and writes verdicts to `out`; returns the exit status.
// With `fold_accents`, the letters with diacritics of the lines, UTF-8, are taken
// as their base letters before the lines are checked (accents.h), as the keyboard
// takes them. Input and output failures, and a line too long for the memory there
// is, end the process from within (exit code 217).
int run_lines(int in, int out, CheckLog& log, bool fold_accents = false);

}  // namespace zavcheck
