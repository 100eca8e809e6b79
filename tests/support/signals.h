// Signals in tests: a readable name for a parameterised test, and a signal
// sent at the moment a file starts to grow.
#pragma once

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>

namespace test_support {

// "TERM" for SIGTERM, "RT35" for a real-time signal without an abbreviation.
inline std::string signal_name(const ::testing::TestParamInfo<int>& signal_info) {
  const char* name = sigabbrev_np(signal_info.param);
  return name != nullptr ? name : "RT" + std::to_string(signal_info.param);
}

// Sends `sig` to `pid` as soon as the file `name` is no longer empty; the wait
// status of its end. (A sanitizer build takes long to check a line of 64 MB.)
inline int signal_once_the_file_grows(pid_t pid, const std::string& name, int sig) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  struct stat info {};
  while (::stat(name.c_str(), &info) != 0 || info.st_size == 0) {
    if (std::chrono::steady_clock::now() > end) {
      ADD_FAILURE() << name << " stayed empty";
      break;
    }
  }
  ::kill(pid, sig);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

}  // namespace test_support
