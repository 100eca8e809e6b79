// zavcheck: checks the words of a move against a word list compiled into the
// program, that of the lexicon chosen at start. On a terminal it runs the
// interactive checker; with standard input or output redirected it checks line by
// line, for scripts, whatever the options of the console say. --help, --version
// and a refused command line answer without opening the log or touching the
// terminal.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <span>
#include <string>

#include "common/fatal.h"
#include "common/standard_streams.h"
#include "common/write_all.h"
#include "console/console.h"
#include "console/terminal.h"
#include "zav/lexicons.h"
#include "zavcheck/check_log.h"
#include "zavcheck/key_codes.h"
#include "zavcheck/time_stamp.h"
#include "zavcheck/line_mode.h"
#include "zavcheck/main_routine.h"
#include "zavcheck/options.h"

namespace {

// Prints the answer to an option; a failed write ends the run like any other
// (217). An option whose job is output fails the same way when the standard
// output was closed at start: its text went nowhere. A reader that leaves
// before the end of such a text ends the run by SIGPIPE, as it ends other
// listing tools: quietly.
int print_answer(const zavcheck::Request& request, const common::ClosedStreams& closed) {
  common::set_fatal_report_fd(STDERR_FILENO);
  const bool to_output = request.fd == STDOUT_FILENO;
  const char* const where = to_output ? "the standard output" : "the standard error";
  if (to_output) {
    if (closed[STDOUT_FILENO]) common::fatal(std::string("cannot write to ") + where + ": " + std::strerror(EBADF));
    std::signal(SIGPIPE, SIG_DFL);
  }
  if (!common::write_all(request.fd, request.text)) {
    common::fatal(std::string("cannot write to ") + where + ": " + std::strerror(errno));
  }
  return request.status;
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::optional<common::ClosedStreams> closed = common::open_closed_standard_streams();
  if (!closed) {
    common::fatal(std::string("cannot open /dev/null for a closed standard stream: ") + std::strerror(errno));
  }
  // Failed writes come back as errors and take the reporting path, rather than
  // ending the process silently with the terminal still raw: a pipe whose reader
  // went away, a log beyond the file size limit.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  common::fatal_on_unhandled_failures();

  const zavcheck::Request request =
      zavcheck::read_command_line(std::span<const char* const>(argv, static_cast<std::size_t>(argc)));
  if (request.key_codes && ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) {
    return zavcheck::run_key_codes(STDIN_FILENO, STDOUT_FILENO);
  }
  if (!request.check) return print_answer(request, *closed);

  if (request.lexicon != nullptr) zav::use_lexicon(*request.lexicon);
  zavcheck::CheckLog log(request.log, zavcheck::read_time_separator());

  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    common::set_fatal_report_fd(STDERR_FILENO);
    // Verdicts that nobody can see must not be logged as answered.
    if ((*closed)[STDOUT_FILENO]) {
      (void)common::write_all(STDERR_FILENO, "zavcheck: the standard output is closed: the verdicts would go nowhere\n");
      return common::EXIT_CANNOT_START;
    }
    return zavcheck::run_lines(STDIN_FILENO, STDOUT_FILENO, log, request.console.fold_accents);
  }

  console::Terminal terminal(STDIN_FILENO, STDOUT_FILENO);
  console::Console con(terminal);
  const int code = zavcheck::run_console(con, log, request.console);
  terminal.give_back_for_good();
  return code;
}
