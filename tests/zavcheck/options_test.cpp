// The command line as the program reads it: the values a run starts with.
// What each argument prints, through the built program, is in tests/pipes.

#include "zavcheck/options.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace zavcheck {
namespace {

// The accepted forms of --clear-after and --big; the refused ones are usage
// errors, run through the program.
TEST(Options, ClearAfterTakesAWholeNumberOfSecondsAndBigStandsAlone) {
  struct Good {
    std::vector<const char*> args;
    std::optional<int> seconds;
    bool big;
  };
  const std::vector<Good> good = {
      {{"zavcheck", "--clear-after", "1"}, 1, false},
      {{"zavcheck", "--clear-after", "3600"}, 3600, false},
      {{"zavcheck", "--clear-after", "0010"}, 10, false},
      {{"zavcheck", "--big"}, std::nullopt, true},
      {{"zavcheck", "--big", "--clear-after", "10"}, 10, true},
      {{"zavcheck", "--clear-after", "10", "--big"}, 10, true},
      {{"zavcheck", "--clear-after", "5", "--clear-after", "7"}, 7, false},
  };
  for (const Good& c : good) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const Request request = read_command_line(c.args);
    EXPECT_TRUE(request.check);
    EXPECT_EQ(request.console.big, c.big);
    ASSERT_EQ(request.console.clear_after.has_value(), c.seconds.has_value());
    if (c.seconds) {
      EXPECT_EQ(request.console.clear_after->count(), *c.seconds);
    }
  }
  EXPECT_FALSE(read_command_line(std::vector<const char*>{"zavcheck"}).console.big);
  EXPECT_FALSE(read_command_line(std::vector<const char*>{"zavcheck"}).console.clear_after);
}

TEST(Options, ConfirmAndLockStandAlone) {
  const Request both = read_command_line(std::vector<const char*>{"zavcheck", "--lock", "--big", "--confirm"});
  EXPECT_TRUE(both.check);
  EXPECT_TRUE(both.console.confirm);
  EXPECT_TRUE(both.console.lock);
  EXPECT_TRUE(both.console.big);
  const Request neither = read_command_line(std::vector<const char*>{"zavcheck", "--big"});
  EXPECT_FALSE(neither.console.confirm);
  EXPECT_FALSE(neither.console.lock);
  EXPECT_FALSE(read_command_line(std::vector<const char*>{"zavcheck", "--confirm=yes"}).check);
  EXPECT_FALSE(read_command_line(std::vector<const char*>{"zavcheck", "--lock", "word"}).check);
}

TEST(Options, WithoutArgumentsTheCheckerRuns) {
  // A program may be started with no name at all (argc 0): that too is no argument.
  for (const std::vector<const char*>& ARGV : {std::vector<const char*>{}, {"zavcheck"}}) {
    EXPECT_TRUE(read_command_line(ARGV).check);
  }
}

}  // namespace
}  // namespace zavcheck
