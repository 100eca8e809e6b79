#include "common/fatal.h"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace common {
namespace {

FatalCleanup cleanup_hook = nullptr;
int report_fd = STDOUT_FILENO;

void write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // nowhere left to report to; the exit code still tells
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

void set_fatal_cleanup(FatalCleanup cleanup) { cleanup_hook = cleanup; }
void set_fatal_report_fd(int fd) { report_fd = fd; }

void fatal(std::string_view report) {
  if (cleanup_hook != nullptr) cleanup_hook();
  std::string line = "zavcheck: ";
  line += report;
  line += '\n';
  write_all(report_fd, line);
  ::_exit(FATAL_EXIT_CODE);
}

}  // namespace common
