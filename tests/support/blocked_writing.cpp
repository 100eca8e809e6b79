#include "blocked_writing.h"

#include <sys/syscall.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace test_support {

namespace {

// A write can sleep for a moment on the terminal's locks while its bytes still go
// out; only one that stays asleep this long is stuck on a full buffer.
constexpr std::chrono::milliseconds STUCK_FOR{200};

}  // namespace

testing::AssertionResult wait_blocked_writing(pid_t pid, std::chrono::milliseconds timeout,
                                              const std::function<std::optional<std::string>()>& ended) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  const std::string path = "/proc/" + std::to_string(pid) + "/syscall";
  std::string last;
  bool writing = false;  // on every look since writing_since
  std::chrono::steady_clock::time_point writing_since;
  for (;;) {
    if (ended) {
      if (const std::optional<std::string> why = ended()) return testing::AssertionFailure() << *why;
    }
    // "<number> <first argument> ...", or "running" while it runs.
    std::ifstream in(path);
    std::getline(in, last);
    std::istringstream fields(last);
    long number = -1;
    std::string fd;
    const auto now = std::chrono::steady_clock::now();
    if (fields >> number >> fd && number == SYS_write && fd == "0x1") {
      if (!writing) writing_since = now;
      writing = true;
      if (now - writing_since >= STUCK_FOR) return testing::AssertionSuccess();
    } else {
      writing = false;
    }
    if (now >= until)
      return testing::AssertionFailure() << "the process is not blocked writing to its standard output; " << path
                                         << ": " << last;
    std::this_thread::sleep_for(std::chrono::milliseconds{2});
  }
}

}  // namespace test_support
