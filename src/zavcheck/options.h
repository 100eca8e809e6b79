// The command line: with no argument the checker runs; --help, --version and
// --word-list print a text and end; anything else is refused. Reading it is pure,
// so that the program can answer before it opens the log or touches the terminal.
#pragma once

#include <unistd.h>

#include <span>
#include <string>

namespace zavcheck {

inline constexpr int OPTIONS_ANSWERED = 0;
inline constexpr int OPTIONS_REFUSED = 2;

// What the command line asks for. When `check` is false the program writes
// `text` to `fd` and ends with `status`.
struct Request {
  bool check = true;
  int fd = STDOUT_FILENO;
  std::string text;
  int status = OPTIONS_ANSWERED;
};

// ARGV as main receives it: the program's name first (when there is one), then
// the arguments.
Request read_command_line(std::span<const char* const> ARGV);

// The texts of --help and --version.
std::string usage_text();
std::string version_text();

}  // namespace zavcheck
