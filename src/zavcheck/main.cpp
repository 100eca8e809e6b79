// zavcheck: checks the words of a move against the word list compiled into the
// program. On a terminal it runs the interactive checker; with standard input or
// output redirected it checks line by line, for scripts.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "common/fatal.h"
#include "common/standard_streams.h"
#include "console/console.h"
#include "console/terminal.h"
#include "zavcheck/check_log.h"
#include "zavcheck/line_mode.h"
#include "zavcheck/main_routine.h"

int main() {
  if (!common::open_closed_standard_streams()) {
    common::fatal(std::string("cannot open /dev/null for a closed standard stream: ") + std::strerror(errno));
  }
  // Failed writes come back as errors and take the reporting path, rather than
  // ending the process silently with the terminal still raw: a pipe whose reader
  // went away, a log beyond the file size limit.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  common::fatal_on_unhandled_failures();

  zavcheck::CheckLog log(std::string(zavcheck::LOGFILE), zavcheck::read_time_separator());

  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    common::set_fatal_report_fd(STDERR_FILENO);
    return zavcheck::run_lines(STDIN_FILENO, STDOUT_FILENO, log);
  }

  console::Terminal terminal(STDIN_FILENO, STDOUT_FILENO);
  console::Console con(terminal);
  const int code = zavcheck::run_console(con, log);
  terminal.restore();
  return code;
}
