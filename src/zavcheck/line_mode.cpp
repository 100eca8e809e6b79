#include "zavcheck/line_mode.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "common/fatal.h"
#include "zavcheck/check.h"
#include "zavcheck/main_routine.h"
#include "zavcheck/text.h"

namespace zavcheck {
namespace {

constexpr std::size_t OUTPUT_BUFFER = 1 << 16;

// Verdicts are buffered; records never are. On a fatal failure the verdicts of
// lines whose records are already logged are still written, if they can be.
struct Output {
  int fd = -1;
  std::string pending;
};
Output output;

[[noreturn]] void output_failed(int error) {
  output.pending.clear();
  common::fatal(std::string("cannot write to the standard output: ") + std::strerror(error));
}

void write_pending(bool report_failure) {
  std::string_view rest = output.pending;
  while (!rest.empty()) {
    const ssize_t n = ::write(output.fd, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (report_failure) output_failed(n == 0 ? EIO : errno);
      break;
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  output.pending.clear();
}

void write_pending_quietly() { write_pending(false); }

}  // namespace

int run_lines(int in, int out, CheckLog& log) {
  if (!log.open()) {
    std::string message(ALERT_HEAD);
    message += ALERT_LINE_1;
    message += " a folder where you have write access (";
    message += log.name();
    message += ": ";
    message += log.failure();
    message += ").\n";
    const ssize_t ignored = ::write(STDERR_FILENO, message.data(), message.size());
    (void)ignored;  // the exit status tells the caller either way
    return LINES_NO_LOG;
  }
  output.fd = out;
  common::set_fatal_cleanup(write_pending_quietly);

  bool all_good = true;
  std::string line;
  std::string TOCHECK;
  Verdict verdict;
  // Each line as the line editor would have taken it, typed key by key, but
  // without a length limit: there is no screen row to fill.
  const auto check = [&] {
    normalise(line, TOCHECK);
    line.clear();
    if (TOCHECK.empty()) return;  // nobody is there to ask whether to end
    check_line(TOCHECK, verdict);
    all_good = all_good && verdict.good;
    log.write_record(verdict.OUT);
    output.pending += verdict.shown;
    output.pending += '\n';
    if (output.pending.size() >= OUTPUT_BUFFER) write_pending(true);
  };

  char chunk[1 << 16];
  for (;;) {
    const ssize_t n = ::read(in, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) common::fatal(std::string("cannot read the standard input: ") + std::strerror(errno));
    if (n == 0) break;
    std::string_view rest(chunk, static_cast<std::size_t>(n));
    for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos;) {
      line += rest.substr(0, end);
      check();
      rest.remove_prefix(end + 1);
    }
    line += rest;
  }
  if (!line.empty()) check();  // a last line without its line end
  write_pending(true);
  log.close();
  return all_good ? LINES_ALL_GOOD : LINES_SOME_BAD;
}

}  // namespace zavcheck
