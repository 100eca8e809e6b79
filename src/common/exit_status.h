// The program's exit statuses, one for each row of the README's table. The
// code ends with these names and the tests expect them, so that a status has
// one home.
#pragma once

namespace common {

// At the terminal: the user ended the run (a blank line, then y). In line
// mode: every checked line was GOOD, or no line held a word. Also --help,
// --version and --word-list, once answered.
inline constexpr int EXIT_DONE = 0;

// Line mode only: at least one line was BAD.
inline constexpr int EXIT_SOME_BAD = 1;

// Nothing was checked: the log could not be opened (at the terminal after the
// alert's key), or the command line was refused.
inline constexpr int EXIT_CANNOT_START = 2;

// common::fatal's: a failed read or write, a line too long for the memory
// there is, a broken word graph.
inline constexpr int EXIT_FATAL = 217;

}  // namespace common
