/*
 * Checks common::with_thousands against fixed values, from zero up to the largest 64-bit value,
 * each expected text grouped in threes from the right.
 */
#include "common/thousands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(WithThousands, PutsACommaBeforeEveryGroupOfThreeDigits) {
  struct Case {
    std::uint64_t value;
    std::string text;
  };
  // 999 takes no comma and 1000 its first; the last value is the largest std::uint64_t, twenty
  // digits in seven groups.
  const std::vector<Case> cases = {
      {0, "0"},           {7, "7"},
      {999, "999"},       {1000, "1,000"},
      {244620, "244,620"}, {4194303, "4,194,303"},
      {18446744073709551615u, "18,446,744,073,709,551,615"},
  };
  for (const Case& c : cases) EXPECT_EQ(common::with_thousands(c.value), c.text);
}

}  // namespace
