#include "common/fatal.h"

#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <new>
#include <string>

namespace common {
namespace {

FatalCleanup cleanup_hook = nullptr;
int report_fd = STDOUT_FILENO;

[[noreturn]] void on_terminate() {
  // Only std::exception's text: building a message could itself fail here.
  const char* what = "an unexpected failure";
  if (const std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::bad_alloc&) {
      what = "out of memory";
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
  }
  fatal(what);
}

}  // namespace

std::string error_text() { return std::strerror(errno); }

void set_fatal_cleanup(FatalCleanup cleanup) { cleanup_hook = cleanup; }
void set_fatal_report_fd(int fd) { report_fd = fd; }

void fatal(std::string_view report) {
  if (cleanup_hook != nullptr) cleanup_hook();
  static constexpr std::string_view PREFIX = "zavcheck: ";
  iovec parts[] = {{const_cast<char*>(PREFIX.data()), PREFIX.size()},
                   {const_cast<char*>(report.data()), report.size()},
                   {const_cast<char*>("\n"), 1}};
  // One attempt: with nowhere left to report to, the exit code still tells.
  const ssize_t ignored = ::writev(report_fd, parts, 3);
  (void)ignored;
  ::_exit(EXIT_FATAL);
}

void fatal_on_unhandled_failures() {
  // Memory running out needs no handler of its own: the std::bad_alloc that
  // nothing catches arrives here too, while line mode, which can tell which line
  // took the memory, catches it.
  std::set_terminate(on_terminate);
}

}  // namespace common
