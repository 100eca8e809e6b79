// What the program's parts share (zav_common, which uses nothing of theirs and
// only the C++ and POSIX libraries): this header, the failure rule and its one
// way out; exit_status.h, the exit statuses; write_all.h, writes that land
// whole; standard_streams.h, descriptors 0 to 2 made safe at start-up;
// thousands.h, numbers grouped for the banner.
//
// The failure rule, for every part of the program:
//
// - The edges that touch the system (the terminal, the log, the standard
//   streams) end the run with fatal when a call fails, and so does a misuse
//   found there (a second Terminal): the terminal given back, one line of
//   report, exit status EXIT_FATAL. Nothing is retried, and no remaining step
//   of the run is carried out.
// - The pure pieces (the key decoder, the renderer, the line editor, the time
//   stamp, the checking, the command line) touch nothing and return results:
//   a bool, an optional, a reason in words; their caller decides.
// - One failure is met and not fatal: the log that cannot be opened.
//   CheckLog::open returns false with the reason, the alert (or line mode's
//   message) shows it, and the run ends with EXIT_CANNOT_START.
// - A broken invariant found where no result can carry it (a node outside the
//   word graph's table) is fatal where it is found.
// - The program throws nothing to report a failure. What is thrown all the
//   same (std::bad_alloc, a cell outside the grid) and caught by nobody comes
//   here through fatal_on_unhandled_failures; line mode catches
//   std::bad_alloc only to name the line that took the memory.
#pragma once

#include <string>
#include <string_view>

#include "common/exit_status.h"

namespace common {

// Runs before the report is written, so that the report lands on a usable terminal.
// It must be safe to call at any point of the run, and more than once.
using FatalCleanup = void (*)();

// The cleanup to run and the descriptor that receives the report (standard output
// unless changed). Set once at start-up by whoever owns the terminal.
void set_fatal_cleanup(FatalCleanup cleanup);
void set_fatal_report_fd(int fd);

// What errno says, in words, for a report.
std::string error_text();

// Writes "zavcheck: <report>" and a line end, then ends the process with
// EXIT_FATAL. Allocates nothing, so that it also serves when memory has run out.
[[noreturn]] void fatal(std::string_view report);

// Sends the failures that would otherwise end the process without a word, and
// with the terminal still raw, down the same path: memory running out and an
// exception that nothing catches.
void fatal_on_unhandled_failures();

}  // namespace common
