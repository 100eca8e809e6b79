// Whether a process waits inside a write to its standard output, as a program
// does once the terminal it writes to has stopped taking bytes.
#pragma once

#include <sys/types.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace test_support {

// Until `pid` has waited in write(1, ...) without a break for a fifth of a second,
// at most `timeout`. `ended`, when given, is asked on every look and ends the wait
// with its answer as the failure: the process will never wait there.
testing::AssertionResult wait_blocked_writing(pid_t pid, std::chrono::milliseconds timeout,
                                              const std::function<std::optional<std::string>()>& ended = {});

}  // namespace test_support
