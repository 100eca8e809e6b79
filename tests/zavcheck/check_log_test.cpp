#include "zavcheck/check_log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "common/fatal.h"
#include "temp_dir.h"

namespace zavcheck {
namespace {

using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;

std::tm make_time(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

TEST(FormatDateTime, WritesTheTimeStampPattern) {
  struct Case {
    std::tm time;
    char separator;
    std::string stamp;
  };
  const std::vector<Case> cases = {
      {make_time(2025, 7, 4, 9, 5, 3), ':', "2025-07-04 09:05:03   "},
      {make_time(2025, 7, 4, 15, 0, 0), ':', "2025-07-04 15:00:00   "},
      {make_time(2025, 7, 4, 9, 5, 3), '.', "2025-07-04 09.05.03   "},
      {make_time(999, 12, 31, 23, 59, 59), ':', "0999-12-31 23:59:59   "},
      {make_time(2000, 1, 1, 0, 0, 0), ':', "2000-01-01 00:00:00   "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FORMATDATETIME(TIME_STAMP_PATTERN, c.time, c.separator), c.stamp);
  }
  EXPECT_EQ(FORMATDATETIME("YYYY/HH", make_time(2025, 7, 4, 9, 5, 3), ':'), "2025/09");
}

TEST(TimeSeparator, IsWhatTheTimeFormatPutsAfterTheHour) {
  struct Case {
    std::string format;
    char separator;
  };
  const std::vector<Case> cases = {
      {"%H:%M:%S", ':'}, {"%H.%M.%S", '.'}, {"%OH.%OM", '.'}, {"%T", ':'},
      {"%R", ':'},       {"%I:%M:%S %p", ':'}, {"%p %l-%M", '-'}, {"%k,%M", ','},
      {"%H%M", ':'},     {"%H", ':'},        {"", ':'},       {"%H %M", ':'},
      {"%H\xE2\x88\xB6%M", ':'},  // a separator that is not one 8-bit character
  };
  for (const auto& c : cases) EXPECT_EQ(time_separator_from_format(c.format), c.separator) << c.format;
}

TEST(FileExists, IsTrueForFilesAndFalseForDirectoriesAndMissingNames) {
  TempDir dir;
  write_bytes(dir.file("file"), "x");
  std::filesystem::create_directory(dir.file("folder"));
  EXPECT_TRUE(FILEEXISTS(dir.file("file")));
  EXPECT_FALSE(FILEEXISTS(dir.file("folder")));
  EXPECT_FALSE(FILEEXISTS(dir.file("missing")));
}

// The record's time stamp is the local time at the write: it lies between the
// stamps taken just before and just after.
void expect_record(const std::string& record, const std::string& OUT, std::time_t before,
                   std::time_t after) {
  ASSERT_GE(record.size(), TIME_STAMP_PATTERN.size() + 2);
  const std::string stamp = record.substr(0, TIME_STAMP_PATTERN.size());
  std::tm b{}, a{};
  localtime_r(&before, &b);
  localtime_r(&after, &a);
  EXPECT_GE(stamp, FORMATDATETIME(TIME_STAMP_PATTERN, b, ':'));
  EXPECT_LE(stamp, FORMATDATETIME(TIME_STAMP_PATTERN, a, ':'));
  EXPECT_EQ(record.substr(TIME_STAMP_PATTERN.size()), OUT + "\r\n");
}

TEST(CheckLog, CreatesTheLogAndAppendsOneRecordPerLine) {
  TempDir dir;
  const std::string name = dir.file("zavcheck.log");
  CheckLog log(name);
  ASSERT_TRUE(log.open()) << log.failure();
  EXPECT_EQ(read_bytes(name), "");
  const std::time_t before = std::time(nullptr);
  log.write_record("GOOD   cat dog");
  const std::string first = read_bytes(name);  // on disk before anything else happens
  log.write_record(" BAD   cat xyzzy*");
  const std::time_t after = std::time(nullptr);
  log.close();

  const std::string bytes = read_bytes(name);
  ASSERT_EQ(bytes.substr(0, first.size()), first);
  expect_record(first, "GOOD   cat dog", before, after);
  expect_record(bytes.substr(first.size()), " BAD   cat xyzzy*", before, after);
}

TEST(CheckLog, AppendsToAnExistingLogAndContinuesAnUnendedLine) {
  TempDir dir;
  const std::string name = dir.file("zavcheck.log");
  const std::string earlier = "2025-07-04 09:05:03   GOOD   cat\r\nunended";
  write_bytes(name, earlier);
  CheckLog log(name);
  ASSERT_TRUE(log.open()) << log.failure();
  const std::time_t before = std::time(nullptr);
  log.write_record("GOOD   dog");
  log.close();
  const std::string bytes = read_bytes(name);
  ASSERT_EQ(bytes.substr(0, earlier.size()), earlier);
  expect_record(bytes.substr(earlier.size()), "GOOD   dog", before, std::time(nullptr));
}

TEST(CheckLog, FailsToOpenAndLeavesTheFileAsItWas) {
  TempDir dir;
  const std::string name = dir.file("zavcheck.log");

  std::filesystem::create_directory(name);
  CheckLog on_directory(name);
  EXPECT_FALSE(on_directory.open());
  EXPECT_FALSE(on_directory.failure().empty());
  std::filesystem::remove(name);

  write_bytes(name, "kept");
  const int holder = ::open(name.c_str(), O_RDONLY);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
  CheckLog while_locked(name);
  EXPECT_FALSE(while_locked.open());
  EXPECT_EQ(while_locked.failure(), "the log is in use by another program");
  ::close(holder);
  EXPECT_EQ(read_bytes(name), "kept");

  CheckLog in_missing_folder(dir.file("missing/zavcheck.log"));
  EXPECT_FALSE(in_missing_folder.open());
}

TEST(CheckLog, HoldsItsLockUntilClosed) {
  TempDir dir;
  const std::string name = dir.file("zavcheck.log");
  CheckLog first(name);
  ASSERT_TRUE(first.open());
  CheckLog second(name);
  EXPECT_FALSE(second.open());  // a second run in the same folder
  first.close();
  CheckLog third(name);
  EXPECT_TRUE(third.open());
}

TEST(CheckLogDeathTest, AFailedWriteEndsTheRunWith217) {
  TempDir dir;
  const std::string name = dir.file("zavcheck.log");
  std::filesystem::create_symlink("/dev/full", name);
  EXPECT_EXIT(
      {
        common::set_fatal_report_fd(STDERR_FILENO);
        CheckLog log(name);
        if (!log.open()) std::exit(1);
        log.write_record("GOOD   cat");
        std::exit(0);
      },
      ::testing::ExitedWithCode(217), "cannot write to the log file .*zavcheck.log: No space left on device");
}

}  // namespace
}  // namespace zavcheck
