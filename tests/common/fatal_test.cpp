// The failures that would end the process without a word take the reporting path.
#include "common/fatal.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <exception>
#include <limits>
#include <new>
#include <stdexcept>

namespace {

void cleanup_that_says_so() {
  const char text[] = "cleaned up\n";
  (void)!::write(STDERR_FILENO, text, sizeof text - 1);
}

void start_reporting() {
  common::set_fatal_report_fd(STDERR_FILENO);
  common::set_fatal_cleanup(cleanup_that_says_so);
  common::fatal_on_unhandled_failures();
}

// The test framework catches what escapes a test, so the exception is handed to
// std::terminate as the runtime does when nothing catches it.
[[noreturn]] void throw_uncaught() {
  try {
    throw std::out_of_range("console cell 300,1 outside a 255x255 grid");
  } catch (...) {
    std::terminate();
  }
}

TEST(FatalDeathTest, AnUncaughtExceptionEndsTheRunWithItsReport) {
  EXPECT_EXIT(
      {
        start_reporting();
        throw_uncaught();
      },
      ::testing::ExitedWithCode(217),
      "cleaned up\nzavcheck: console cell 300,1 outside a 255x255 grid\n");
}

TEST(FatalDeathTest, RunningOutOfMemoryEndsTheRunWithAReport) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's allocator reports an impossible request itself";
#endif
  EXPECT_EXIT(
      {
        start_reporting();
        // More than any machine has. Asked of operator new itself: a compiler may
        // leave out the allocation of a new-expression or container whose memory
        // is never used (clang does), but not a call of the function. What it
        // throws is handed on as if nothing caught it.
        try {
          static_cast<void>(::operator new(std::numeric_limits<std::size_t>::max() / 4));
        } catch (...) {
          std::terminate();
        }
      },
      ::testing::ExitedWithCode(217), "cleaned up\nzavcheck: out of memory\n");
}

}  // namespace
