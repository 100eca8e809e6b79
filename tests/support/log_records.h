// Reading back the check log in tests: its records, each checked to be whole.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

namespace test_support {

// The records of a log without their time stamps. Each must be whole: a stamp of
// the form "yyyy-mm-dd hh:nn:ss   " with `separator` in the time, the verdict,
// CR LF; and the log must not end inside a record.
inline std::vector<std::string> log_records(const std::string& log, char separator = ':') {
  const std::string sep = std::regex_replace(std::string(1, separator), std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
  const std::regex stamp(R"(\d{4}-\d\d-\d\d \d\d)" + sep + R"(\d\d)" + sep + R"(\d\d   )");
  constexpr std::size_t STAMP = 22;
  std::vector<std::string> records;
  std::size_t start = 0;
  for (std::size_t end; (end = log.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string record = log.substr(start, end - start);
    EXPECT_TRUE(record.size() > STAMP && std::regex_match(record.substr(0, STAMP), stamp)) << record;
    records.push_back(record.substr(std::min(STAMP, record.size())));
  }
  EXPECT_EQ(start, log.size()) << "the log ends inside a record: " << log.substr(start);
  return records;
}

}  // namespace test_support
