// zavcheck: checks the words of a move against the word list compiled into the
// program. On a terminal it runs the interactive checker; with standard input or
// output redirected it checks line by line, for scripts.
#include <unistd.h>

#include <csignal>
#include <string>

#include "common/fatal.h"
#include "console/console.h"
#include "console/terminal.h"
#include "zavcheck/check_log.h"
#include "zavcheck/line_mode.h"
#include "zavcheck/main_routine.h"

int main() {
  zavcheck::CheckLog log(std::string(zavcheck::LOGFILE), zavcheck::read_time_separator());

  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    common::set_fatal_report_fd(STDERR_FILENO);
    std::signal(SIGPIPE, SIG_IGN);  // a closed pipe is then a write failure, and reported
    return zavcheck::run_lines(STDIN_FILENO, STDOUT_FILENO, log);
  }

  console::Terminal terminal(STDIN_FILENO, STDOUT_FILENO);
  console::Console con(terminal);
  const int code = zavcheck::run_console(con, log);
  terminal.restore();
  return code;
}
