// Reading back the check log in tests: its records, each checked to be whole.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "zavcheck/check_log.h"

namespace test_support {

// The form "yyyy-mm-dd hh:nn:ss   ": a digit for every 9 of the pattern below, the
// separator for every colon, every other character as itself.
inline bool is_time_stamp(const std::string& text, char separator) {
  constexpr std::string_view PATTERN = "9999-99-99 99:99:99   ";
  static_assert(PATTERN.size() == zavcheck::TIME_STAMP_WIDTH);
  if (text.size() != PATTERN.size()) return false;
  for (std::size_t i = 0; i < PATTERN.size(); ++i) {
    const char want = PATTERN[i] == ':' ? separator : PATTERN[i];
    const bool ok = want == '9' ? text[i] >= '0' && text[i] <= '9' : text[i] == want;
    if (!ok) return false;
  }
  return true;
}

// The records of a log without their time stamps. Each must be whole: a stamp of
// the form "yyyy-mm-dd hh:nn:ss   " with `separator` in the time, the verdict,
// CR LF; and the log must not end inside a record.
inline std::vector<std::string> log_records(const std::string& log, char separator = ':') {
  constexpr std::size_t STAMP = zavcheck::TIME_STAMP_WIDTH;
  std::vector<std::string> records;
  std::size_t start = 0;
  for (std::size_t end; (end = log.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string record = log.substr(start, end - start);
    EXPECT_TRUE(record.size() > STAMP && is_time_stamp(record.substr(0, STAMP), separator)) << record;
    records.push_back(record.substr(std::min(STAMP, record.size())));
  }
  EXPECT_EQ(start, log.size()) << "the log ends inside a record: " << log.substr(start);
  return records;
}

}  // namespace test_support
