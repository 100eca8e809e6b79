#include "zavcheck/check_log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/fatal.h"
#include "lock_holder.h"
#include "process.h"
#include "log_records.h"
#include "files.h"
#include "signals.h"
#include "temp_dir.h"

namespace zavcheck {
namespace {

using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;
using test_support::log_records;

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
      {make_time(1969, 12, 31, 23, 59, 59), ':', "1969-12-31 23:59:59   "},
      // Years beyond four digits are written in full, never cut or garbled.
      {make_time(0, 1, 1, 0, 0, 0), ':', "0000-01-01 00:00:00   "},
      {make_time(10000, 1, 1, 0, 0, 0), ':', "10000-01-01 00:00:00   "},
      {make_time(-1, 1, 1, 0, 0, 0), ':', "-0001-01-01 00:00:00   "},
      {make_time(-123456, 1, 1, 0, 0, 0), ':', "-123456-01-01 00:00:00   "},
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

TEST(OpenFailureReason, SaysWhyInPlainWords) {
  struct Case {
    int error;
    std::optional<mode_t> kind;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {EISDIR, S_IFDIR, "zavcheck.log is a directory"},
      {ELOOP, S_IFLNK, "zavcheck.log is a symbolic link"},
      {ENXIO, S_IFIFO, "zavcheck.log is a named pipe"},
      {0, S_IFCHR, "zavcheck.log is a device"},
      {0, S_IFBLK, "zavcheck.log is a device"},
      {ENXIO, S_IFSOCK, "zavcheck.log is a socket"},
      {EWOULDBLOCK, S_IFREG, "zavcheck.log is in use by another run of the program or by another program"},
      {EACCES, S_IFREG, "no permission to write zavcheck.log"},
      {EACCES, std::nullopt, "no permission to write zavcheck.log in this folder"},
      {ENOSPC, std::nullopt, "the disk is full"},
      {EROFS, S_IFREG, "zavcheck.log: Read-only file system"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(open_failure_reason("zavcheck.log", c.error, c.kind), c.reason) << c.reason;
  }
}

// The clock the log reads. std::time() reads the kernel's coarse clock, which
// lags it by up to a tick: near the turn of a second a record stamped just
// before that call could seem to come from its future.
std::time_t now() {
  timespec t{};
  ::clock_gettime(CLOCK_REALTIME, &t);
  return t.tv_sec;
}

// The record's time stamp is the local time at the write: it lies between the
// stamps taken just before and just after.
void expect_record(const std::string& record, const std::string& OUT, std::time_t before,
                   std::time_t after) {
  ASSERT_GE(record.size(), TIME_STAMP_WIDTH + 2);
  const std::string stamp = record.substr(0, TIME_STAMP_WIDTH);
  std::tm b{}, a{};
  localtime_r(&before, &b);
  localtime_r(&after, &a);
  EXPECT_GE(stamp, FORMATDATETIME(TIME_STAMP_PATTERN, b, ':'));
  EXPECT_LE(stamp, FORMATDATETIME(TIME_STAMP_PATTERN, a, ':'));
  EXPECT_EQ(record.substr(TIME_STAMP_WIDTH), OUT + "\r\n");
}

TEST(CheckLog, CreatesTheLogAndAppendsOneRecordPerLine) {
  TempDir dir;
  const std::string name = (dir / "zavcheck.log").string();
  CheckLog log(name);
  ASSERT_TRUE(log.open()) << log.failure();
  EXPECT_EQ(read_file(name), "");
  const std::time_t before = now();
  log.write_record("GOOD   cat dog");
  const std::string first = read_file(name);  // on disk before anything else happens
  log.write_record(" BAD   cat xyzzy*");
  const std::time_t after = now();
  log.close();

  const std::string bytes = read_file(name);
  ASSERT_EQ(bytes.substr(0, first.size()), first);
  expect_record(first, "GOOD   cat dog", before, after);
  expect_record(bytes.substr(first.size()), " BAD   cat xyzzy*", before, after);
}

TEST(CheckLog, AppendsToAnExistingLogAndContinuesAnUnendedLine) {
  TempDir dir;
  const std::string name = (dir / "zavcheck.log").string();
  const std::string earlier = "2025-07-04 09:05:03   GOOD   cat\r\nunended";
  write_file(name, earlier);
  CheckLog log(name);
  ASSERT_TRUE(log.open()) << log.failure();
  const std::time_t before = now();
  log.write_record("GOOD   dog");
  log.close();
  const std::string bytes = read_file(name);
  ASSERT_EQ(bytes.substr(0, earlier.size()), earlier);
  expect_record(bytes.substr(earlier.size()), "GOOD   dog", before, now());
}

// A clock the test moves: records are stamped with it.
std::time_t test_clock_second = 0;
std::time_t test_clock() { return test_clock_second; }

std::string stamp_of(std::time_t second) {
  std::tm local{};
  localtime_r(&second, &local);
  return FORMATDATETIME(TIME_STAMP_PATTERN, local, ':');
}

// RECORDS added from the second START on, the clock moving on a second before each
// add at TURNS (counted from 0), then written. Each record's stamp must be the
// second of its add or a later one, never one later than its write, and the
// records must come whole and in order.
void expect_stamps_across_turns(std::time_t start, std::size_t records, const std::vector<std::size_t>& turns) {
  TempDir dir;
  const std::string name = (dir / "zavcheck.log").string();
  CheckLog log(name, ':', test_clock);
  ASSERT_TRUE(log.open());
  test_clock_second = start;
  std::vector<std::time_t> added_in;
  for (std::size_t i = 0; i < records; ++i) {
    test_clock_second += static_cast<std::time_t>(std::count(turns.begin(), turns.end(), i));
    log.add_record("GOOD   w" + std::to_string(i));
    added_in.push_back(test_clock_second);
  }
  log.write_records();
  std::map<std::string, std::time_t> second_of;
  for (std::time_t second = start; second <= test_clock_second; ++second) second_of[stamp_of(second)] = second;
  const std::string bytes = read_file(name);
  std::size_t from = 0;
  for (std::size_t i = 0; i < records; ++i) {
    const std::string body = "GOOD   w" + std::to_string(i) + "\r\n";
    const std::size_t end = bytes.find(body, from);
    ASSERT_NE(end, std::string::npos) << "record " << i;
    const auto stamp = second_of.find(bytes.substr(from, end - from));
    ASSERT_NE(stamp, second_of.end()) << "record " << i << ": " << bytes.substr(from, end - from);
    EXPECT_GE(stamp->second, added_in[i]) << "record " << i << " stamped before its check";
    from = end + body.size();
  }
  EXPECT_EQ(from, bytes.size());
}

// Records share clock reads; a turn of the second anywhere among them, or
// several, still stamps none of them with a second before it was made.
TEST(CheckLog, StampsEveryRecordWithTheSecondOfItsCheck) {
  const std::vector<std::vector<std::size_t>> cases = {
      {}, {1}, {2}, {63}, {64}, {65}, {100}, {127}, {128}, {199}, {5, 6}, {70, 70, 71, 90}, {1, 2, 3, 64, 65, 66},
  };
  for (const auto& turns : cases) {
    SCOPED_TRACE(::testing::PrintToString(turns));
    expect_stamps_across_turns(1'800'000'000, 200, turns);
  }
}

// At the keyboard each record is written on its own, minutes apart: none takes the
// second of the record before.
TEST(CheckLog, StampsARecordWrittenAfterAWaitWithItsOwnSecond) {
  TempDir dir;
  const std::string name = (dir / "zavcheck.log").string();
  CheckLog log(name, ':', test_clock);
  ASSERT_TRUE(log.open());
  std::string expected;
  for (const std::time_t second : {1'800'000'000, 1'800'000'300, 1'800'000'301, 1'800'003'900}) {
    test_clock_second = second;
    log.write_record("GOOD   cat");
    expected += stamp_of(second) + "GOOD   cat\r\n";
  }
  EXPECT_EQ(read_file(name), expected);
}

// The year 10000 makes the stamp a character longer: records stamped before the
// turn and stamped again after it are whole.
TEST(CheckLog, StampsAgainAcrossTheTurnOfTheYear10000) {
  std::time_t last_of_9999 = 253'402'300'799 - 14 * 3600;  // 9999-12-31 23:59:59 somewhere
  const auto year_of = [](std::time_t second) {
    std::tm local{};
    localtime_r(&second, &local);
    return local.tm_year + 1900;
  };
  while (year_of(last_of_9999 + 1) == 9999) ++last_of_9999;
  ASSERT_EQ(stamp_of(last_of_9999 + 1).size(), TIME_STAMP_WIDTH + 1);
  for (const auto& turns : std::vector<std::vector<std::size_t>>{{1}, {30}, {64}}) {
    SCOPED_TRACE(::testing::PrintToString(turns));
    expect_stamps_across_turns(last_of_9999, 100, turns);
  }
}

// Only a plain file in the folder is a log: whatever else bears its name is
// refused without blocking, without following a link, and left as it was.
TEST(CheckLog, RefusesAnythingButAPlainFile) {
  TempDir dir;
  const std::string name = (dir / "zavcheck.log").string();
  const std::string target = (dir / "target").string();
  struct Kind {
    const char* what;
    std::function<void()> make;
    std::string reason;
  };
  const std::vector<Kind> kinds = {
      {"directory", [&] { std::filesystem::create_directory(name); }, "is a directory"},
      {"named pipe", [&] { ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0); }, "is a named pipe"},
      {"link to a file",
       [&] {
         write_file(target, "kept");
         std::filesystem::create_symlink(target, name);
       },
       "is a symbolic link"},
      {"dangling link", [&] { std::filesystem::create_symlink(target, name); }, "is a symbolic link"},
      {"link to /dev/null", [&] { std::filesystem::create_symlink("/dev/null", name); }, "is a symbolic link"},
      {"socket",
       [&] {
         const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         ASSERT_LT(name.size(), sizeof address.sun_path);
         std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
         ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         ::close(sock);
       },
       "is a socket"},
  };
  for (const Kind& kind : kinds) {
    kind.make();
    CheckLog log(name);
    EXPECT_FALSE(log.open()) << kind.what;
    EXPECT_EQ(log.failure(), name + " " + kind.reason) << kind.what;
    // A link's target is neither made (it would read empty) nor written to.
    if (std::filesystem::exists(target)) {
      EXPECT_EQ(read_file(target), "kept") << kind.what;
    }
    std::error_code ignored;
    std::filesystem::remove_all(name, ignored);
    std::filesystem::remove(target, ignored);
  }
}

TEST(CheckLog, RefusesADevice) {
  TempDir dir;
  const std::string name = (dir / "zavcheck.log").string();
  if (::mknod(name.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0) {
    GTEST_SKIP() << "this system refuses mknod here: " << std::strerror(errno);
  }
  CheckLog log(name);
  EXPECT_FALSE(log.open());
  EXPECT_EQ(log.failure(), name + " is a device");
}

// A write lock on a part of the file (enough to keep the log closed), by fcntl's `command`.
bool record_lock(int fd, int command) {
  struct flock part {};
  part.l_type = F_WRLCK;
  part.l_whence = SEEK_SET;
  part.l_start = 2;
  part.l_len = 1;
  return ::fcntl(fd, command, &part) == 0;
}

// Another program's lock of any kind keeps the log closed: flock, a POSIX record
// lock (fcntl, lockf) and an open file description lock.
TEST(CheckLog, IsRefusedWhileAnotherProgramHoldsALock) {
  TempDir dir;
  const std::string name = (dir / "zavcheck.log").string();
  write_file(name, "kept");
  struct Locker {
    const char* what;
    test_support::LockHolder::Lock lock;
  };
  const std::vector<Locker> lockers = {
      {"flock", [](int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }},
      {"POSIX record lock", [](int fd) { return record_lock(fd, F_SETLK); }},
      {"open file description lock", [](int fd) { return record_lock(fd, F_OFD_SETLK); }},
  };
  for (const Locker& locker : lockers) {
    SCOPED_TRACE(locker.what);
    const test_support::LockHolder holder(name, locker.lock);
    CheckLog log(name);
    EXPECT_FALSE(log.open());
    EXPECT_EQ(log.failure(), name + " is in use by another run of the program or by another program");
    EXPECT_EQ(read_file(name), "kept");
  }
}

TEST(CheckLog, SaysWhyAFolderCannotHoldIt) {
  TempDir dir;
  CheckLog in_missing_folder((dir / "missing/zavcheck.log").string());
  EXPECT_FALSE(in_missing_folder.open());
  EXPECT_EQ(in_missing_folder.failure(), (dir / "missing/zavcheck.log").string() + ": No such file or directory");
}

TEST(CheckLog, HoldsItsLockUntilClosed) {
  TempDir dir;
  const std::string name = (dir / "zavcheck.log").string();
  CheckLog first(name);
  ASSERT_TRUE(first.open());
  CheckLog second(name);
  EXPECT_FALSE(second.open());  // a second run in the same folder
  first.close();
  CheckLog third(name);
  EXPECT_TRUE(third.open());
}

// The file size limit stands in for a full disk: the write stops part way into
// a record, and the part of it that reached the file is cut away again, so that
// the log ends with its last whole record.
TEST(CheckLogDeathTest, AShortWriteLeavesNoTornRecord) {
  constexpr std::size_t RECORD = TIME_STAMP_WIDTH + std::string_view("GOOD   dog\r\n").size();
  struct Case {
    const char* what;
    std::size_t records;        // kept, then written together
    std::size_t room;           // bytes the limit leaves after the earlier records
    std::size_t whole_records;  // of them that stay
  };
  const std::vector<Case> cases = {
      {"one record, cut short", 1, 10, 0},
      {"a batch cut short in its third record", 4, 2 * RECORD + 5, 2},
      {"a batch cut short just after a record", 3, RECORD, 1},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string name = (dir / "zavcheck.log").string();
    std::string earlier;
    // Long enough that the report, written under the same limit, fits below it.
    for (int i = 0; i < 8; ++i) earlier += "2025-07-04 09:05:03   GOOD   cat\r\n";
    write_file(name, earlier);
    const auto write_beyond_the_limit = [&] {
      common::set_fatal_report_fd(STDERR_FILENO);
      std::signal(SIGXFSZ, SIG_IGN);
      CheckLog log(name);
      if (!log.open()) std::exit(1);
      const rlimit limit{earlier.size() + c.room, RLIM_INFINITY};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      for (std::size_t i = 0; i < c.records; ++i) log.add_record("GOOD   dog");
      log.write_records();
      std::exit(0);
    };
    EXPECT_EXIT(write_beyond_the_limit(), ::testing::ExitedWithCode(common::EXIT_FATAL),
                "cannot write to the log file .*zavcheck.log: File too large")
        << c.what;
    const std::string log = read_file(name);
    ASSERT_EQ(log.substr(0, earlier.size()), earlier) << c.what;
    EXPECT_EQ(log_records(log.substr(earlier.size())), std::vector<std::string>(c.whole_records, "GOOD   dog"))
        << c.what;
  }
}

// A log that loses its name, or whose name comes to mean another file, takes no
// more records: they would be lost with it, or land in a file nobody locked.
TEST(CheckLogDeathTest, ALogRemovedOrReplacedEndsTheRun) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> change;
    std::string report;
  };
  const std::vector<Case> cases = {
      {"removed", [](const std::string& name) { ::unlink(name.c_str()); }, "was removed during the run"},
      {"replaced",
       [](const std::string& name) {
         write_file(name + ".new", "");
         ::rename((name + ".new").c_str(), name.c_str());
       },
       "was replaced during the run"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string name = (dir / "zavcheck.log").string();
    const auto change_between_records = [&] {
      common::set_fatal_report_fd(STDERR_FILENO);
      CheckLog log(name);
      if (!log.open()) std::exit(1);
      log.write_record("GOOD   cat");
      c.change(name);
      log.write_record("GOOD   dog");
      std::exit(0);
    };
    EXPECT_EXIT(change_between_records(),
        ::testing::ExitedWithCode(common::EXIT_FATAL), "the log file .*zavcheck.log " + c.report)
        << c.what;
  }
}

// A signal whose default action ends the process, sent while a record far
// larger than one write of the kernel's is on its way to the log: the record
// lands whole, then the signal ends the process, before anything that follows
// the record (a verdict) is done.
class CheckLogEndingSignal : public ::testing::TestWithParam<int> {};

TEST_P(CheckLogEndingSignal, DuringAWriteLeavesTheRecordWholeThenEndsTheProcess) {
  const std::string OUT = "GOOD  " + std::string(64 << 20, 'x');
  TempDir dir;
  const std::string name = (dir / "zavcheck.log").string();
  int after[2];
  ASSERT_EQ(::pipe(after), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(after[0]);
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);  // SIGQUIT would dump one
    CheckLog log(name);
    if (!log.open()) ::_exit(1);
    log.write_record(OUT);
    (void)!::write(after[1], "verdict", 7);
    ::_exit(0);
  }
  ::close(after[1]);
  const int status = test_support::signal_once_the_file_grows(child, name, GetParam());
  char verdict[8];
  const ssize_t shown = ::read(after[0], verdict, sizeof verdict);
  ::close(after[0]);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam()) << status;
  EXPECT_EQ(shown, 0) << "something followed the record";
  const std::string log = read_file(name);
  ASSERT_EQ(log.size(), TIME_STAMP_WIDTH + OUT.size() + 2) << "a torn record";
  EXPECT_TRUE(log.ends_with(OUT + "\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Signals, CheckLogEndingSignal,
                         ::testing::Values(SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGALRM),
                         test_support::signal_name);

// For a user other than root, a folder that loses its search permission hides
// the log's name without removing it: the open log goes on taking records for
// as long as a name leads to it.
TEST(CheckLog, AFolderThatCannotBeSearchedKeepsALinkedLogTakingRecords) {
  struct Case {
    const char* what;
    bool unlink_first;
    int exit_code;
    std::string log;
  };
  const std::vector<Case> cases = {
      {"still linked", false, 0, "GOOD   cat\r\nGOOD   dog\r\n"},
      {"unlinked as well", true, common::EXIT_FATAL, ""},
  };
  const passwd* nobody = ::getpwnam("nobody");
  if (::geteuid() == 0 && nobody == nullptr) GTEST_SKIP() << "no user to drop root's privileges to";
  for (const Case& c : cases) {
    TempDir dir;
    if (::geteuid() == 0) dir.give_to(nobody->pw_uid, nobody->pw_gid);
    const std::string name = (dir / "zavcheck.log").string();
    const pid_t child = ::fork();
    if (child == 0) {
      if (::geteuid() == 0 && (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)) ::_exit(77);
      common::set_fatal_report_fd(STDERR_FILENO);
      CheckLog log(name);
      if (!log.open()) ::_exit(1);
      log.write_record("GOOD   cat");
      if (c.unlink_first) ::unlink(name.c_str());
      ::chmod(dir.path().c_str(), 0600);
      log.write_record("GOOD   dog");
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::chmod(dir.path().c_str(), 0700);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot drop root's privileges";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.exit_code) << c.what << ": " << status;
    if (c.log.empty()) continue;
    std::string records;
    for (const std::string& record : log_records(read_file(name))) records += record + "\r\n";
    EXPECT_EQ(records, c.log) << c.what;
  }
}

// A batch of records goes to the file in one piece, in the order they were added.
TEST(CheckLog, WritesKeptRecordsTogether) {
  TempDir dir;
  const std::string name = (dir / "zavcheck.log").string();
  CheckLog log(name);
  ASSERT_TRUE(log.open());
  const std::time_t before = now();
  log.add_record("GOOD   cat");
  log.add_record(" BAD   xyzzy*");
  EXPECT_EQ(read_file(name), "");  // kept until written
  log.write_records();
  const std::string bytes = read_file(name);
  const std::time_t after = now();
  const std::size_t first = TIME_STAMP_WIDTH + std::string("GOOD   cat\r\n").size();
  expect_record(bytes.substr(0, first), "GOOD   cat", before, after);
  expect_record(bytes.substr(first), " BAD   xyzzy*", before, after);
  log.add_record("GOOD   dog");
  log.close();  // writes what is kept
  EXPECT_EQ(read_file(name).substr(bytes.size()).substr(TIME_STAMP_WIDTH), "GOOD   dog\r\n");
}

}  // namespace
}  // namespace zavcheck
