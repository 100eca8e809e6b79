// The command line: with no argument, or with options of the run at the console
// (--big, --clear-after SECONDS, --confirm, --lock), the checker runs; --help,
// --version and --word-list print a text and end; anything else is refused.
// Reading it is pure, so that the program can answer before it opens the log
// or touches the terminal.
#pragma once

#include <unistd.h>

#include <span>
#include <string>

#include "common/exit_status.h"
#include "zavcheck/main_routine.h"

namespace zavcheck {

// What the command line asks for. When `check` is false the program writes
// `text` to `fd` and ends with `status`; else it checks, at the console with
// `console`. Line mode answers as without them.
struct Request {
  bool check = true;
  int fd = STDOUT_FILENO;
  std::string text;
  int status = common::EXIT_DONE;
  ConsoleOptions console;
};

// ARGV as main receives it: the program's name first (when there is one), then
// the arguments.
Request read_command_line(std::span<const char* const> ARGV);

// The text of --help.
std::string usage_text();

}  // namespace zavcheck
