// The interactive run: the checking loop, its prompts in turn, the orderly end.
//
// The folder (the program, the zavcheck_core library and main.cpp): main.cpp
// wires the standard streams and the terminal and picks the mode; the run at
// the console here, its screen and the wait for keys (session.*), its prompts
// (prompts.*) and big letters (big_letters.*);
// line mode (line_mode.*); what both check with (check.*, text.*) and log to
// (check_log.*, time_stamp.*); the command line (options.*) and the program's
// own texts (about.*). It uses console for the screen and keys, zav for the
// word graph and common for failures, statuses and writes; nothing uses it.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "console/console.h"
#include "zavcheck/check_log.h"

namespace zavcheck {

inline constexpr std::string_view INSTRUCTION_LINE =
    "Type words separated by spaces and press ENTER. A blank line ends the program.";

// The alert shown when the log can be neither opened nor created.
inline constexpr std::string_view ALERT_HEAD = "ALERT!";
inline constexpr std::string_view ALERT_LINE_1 =
    " Unable to write to the log file. Please run ZAVcheck in";
inline constexpr std::string_view ALERT_LINE_2 =
    "a folder where you have write access. Press any key to quit.";

// What the options change in the run at the console; nothing of it reaches
// the log, but for the letters that fold_accents types.
struct ConsoleOptions {
  // How long each verdict stays: then the work area is cleared and the row
  // the cursor is on (the prompt with what has been typed, or the exit
  // question) is written again on its first row. None: until it scrolls away.
  std::optional<std::chrono::seconds> clear_after;
  // Each verdict alone in the work area: GOOD or BAD in large letters, a
  // blank row, the verdict line; the verdict line alone where the letters do
  // not fit.
  bool big = false;
  // Both players take part: after Enter on a line with words, the words in
  // capitals (large with big) until the other player judges them with Tab or
  // sends the line back to be changed with Backspace; a letter or space
  // refused because the line is full rings the bell.
  bool confirm = false;
  // The director's lock: an unlock word chosen before the banner, without
  // which yes at the exit question does not end the run.
  bool lock = false;
  // A letter with a diacritic typed as its base letters, as players type
  // them in a chosen lexicon (accents.h).
  bool fold_accents = false;
};

// The least seconds and the most that clear_after takes.
inline constexpr int CLEAR_AFTER_MIN = 1;
inline constexpr int CLEAR_AFTER_MAX = 3600;

// Runs the program on the console until the user ends it; returns the exit
// status: EXIT_DONE, or EXIT_CANNOT_START after the alert for a log that
// cannot be opened, which names the reason on a line of its own. Input and
// output failures end the process from within (common::fatal).
int run_console(console::Console& con, CheckLog& log, const ConsoleOptions& options = {});

}  // namespace zavcheck
