#include "blocked_writing.h"

#include <sys/syscall.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace test_support {

testing::AssertionResult wait_blocked_writing(pid_t pid, std::chrono::milliseconds timeout,
                                              const std::function<std::optional<std::string>()>& ended) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  const std::string path = "/proc/" + std::to_string(pid) + "/syscall";
  std::string last;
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
    if (fields >> number >> fd && number == SYS_write && fd == "0x1") return testing::AssertionSuccess();
    if (std::chrono::steady_clock::now() >= until)
      return testing::AssertionFailure() << "the process is not blocked writing to its standard output; " << path
                                         << ": " << last;
    std::this_thread::sleep_for(std::chrono::milliseconds{2});
  }
}

}  // namespace test_support
