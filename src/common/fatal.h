// The program's one way out after an input or output failure: give the terminal
// back, report the failure, end with exit code 217. Nothing is retried and no
// remaining step of the run is carried out.
#pragma once

#include <string_view>

namespace common {

inline constexpr int FATAL_EXIT_CODE = 217;

// Runs before the report is written, so that the report lands on a usable terminal.
// It must be safe to call at any point of the run, and more than once.
using FatalCleanup = void (*)();

// The cleanup to run and the descriptor that receives the report (standard output
// unless changed). Set once at start-up by whoever owns the terminal.
void set_fatal_cleanup(FatalCleanup cleanup);
void set_fatal_report_fd(int fd);

// Writes "zavcheck: <report>" and a line end, then ends the process with 217.
// Allocates nothing, so that it also serves when memory has run out.
[[noreturn]] void fatal(std::string_view report);

// Sends the failures that would otherwise end the process without a word, and
// with the terminal still raw, down the same path: memory running out and an
// exception that nothing catches.
void fatal_on_unhandled_failures();

}  // namespace common
