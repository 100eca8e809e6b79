// The command line: with no argument, or with options of the run (--big,
// --clear-after SECONDS, --confirm, --lexicon NAME, --lock, --log PATH, --no-log),
// the checker runs; --help, --lexicons, --version and --word-list print a text and
// end, the last two for the lexicon that --lexicon names when it comes with them;
// --key-codes, kept out of --help, shows what the key decoder reads (key_codes.h);
// anything else is refused. An option's value may also come in the same argument,
// "--log=PATH". Reading it is pure, so that the program can answer before it
// opens the log or touches the terminal.
#pragma once

#include <unistd.h>

#include <optional>
#include <span>
#include <string>

#include "common/exit_status.h"
#include "zav/lexicons.h"
#include "zavcheck/check_log.h"
#include "zavcheck/main_routine.h"

namespace zavcheck {

// What the command line asks for. When `check` is false the program writes
// `text` to `fd` and ends with `status`; else it checks, in the lexicon `lexicon`
// (none given: the default), at the console with `console` (line mode answers as
// without them, but that it folds accents as the keyboard does), its records in the
// log file `log`, or in none.
struct Request {
  bool check = true;
  int fd = STDOUT_FILENO;
  std::string text;
  int status = common::EXIT_DONE;
  ConsoleOptions console;
  std::optional<std::string> log = std::string(LOGFILE);
  const zav::Lexicon* lexicon = nullptr;
  // --key-codes: run at the terminal when standard input and output are one;
  // without, `text` refuses it.
  bool key_codes = false;
};

// The arguments as main receives them: the program's name first (when there is
// one), then the arguments.
Request read_command_line(std::span<const char* const> argv);

// The text of --help.
std::string usage_text();

}  // namespace zavcheck
