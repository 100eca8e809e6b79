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
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/fatal.h"
#include "file_size_limit.h"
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

// A clock the test sets: records are stamped with it.
std::time_t test_clock_second = 0;
std::time_t test_clock() { return test_clock_second; }

// 2025-07-04 09:05:03 in UTC.
constexpr std::time_t JULY_4TH = 1'751'619'903;

// Stamps in UTC, whatever the host's time zone, so that a test can state them as text.
class CheckLogStamps : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* zone = std::getenv("TZ")) zone_ = zone;
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    test_clock_second = JULY_4TH;
  }
  void TearDown() override {
    if (zone_) {
      ::setenv("TZ", zone_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

  TempDir dir_;
  const std::string name_ = (dir_ / "zavcheck.log").string();

 private:
  std::optional<std::string> zone_;
};

TEST_F(CheckLogStamps, CreatesTheLogAndAppendsOneRecordPerLine) {
  CheckLog log(name_, ':', test_clock);
  ASSERT_TRUE(log.open()) << log.failure();
  EXPECT_EQ(read_file(name_), "");
  log.write_record("GOOD   cat dog");
  EXPECT_EQ(read_file(name_), "2025-07-04 09:05:03   GOOD   cat dog\r\n");  // on disk before anything else happens
  log.write_record(" BAD   cat xyzzy*");
  log.close();
  EXPECT_EQ(read_file(name_),
            "2025-07-04 09:05:03   GOOD   cat dog\r\n"
            "2025-07-04 09:05:03    BAD   cat xyzzy*\r\n");
}

TEST_F(CheckLogStamps, AppendsToAnExistingLogAndContinuesAnUnendedLine) {
  const std::string earlier = "2025-07-03 18:00:00   GOOD   cat\r\nunended";
  write_file(name_, earlier);
  CheckLog log(name_, ':', test_clock);
  ASSERT_TRUE(log.open()) << log.failure();
  log.write_record("GOOD   dog");
  log.close();
  EXPECT_EQ(read_file(name_), earlier + "2025-07-04 09:05:03   GOOD   dog\r\n");
}

// At the keyboard each record is written on its own, minutes apart: each has the
// second of its write, in the time separator of the regional settings; a year past
// 9999 is written in full.
TEST_F(CheckLogStamps, StampsEachWriteWithTheTimeOfIt) {
  CheckLog log(name_, '.', test_clock);
  ASSERT_TRUE(log.open());
  for (const std::time_t second : {JULY_4TH, JULY_4TH + 1, JULY_4TH + 3600 - 3, std::time_t{253'402'300'799},
                                   std::time_t{253'402'300'800}}) {
    test_clock_second = second;
    log.write_record("GOOD   cat");
  }
  EXPECT_EQ(read_file(name_),
            "2025-07-04 09.05.03   GOOD   cat\r\n"
            "2025-07-04 09.05.04   GOOD   cat\r\n"
            "2025-07-04 10.05.00   GOOD   cat\r\n"
            "9999-12-31 23.59.59   GOOD   cat\r\n"
            "10000-01-01 00.00.00   GOOD   cat\r\n");
}

// The records of one write share the clock's one read for it, taken when the first of
// them is added, however the clock moves before they are written; the next write reads
// it again.
TEST_F(CheckLogStamps, WritesKeptRecordsTogetherUnderOneStamp) {
  CheckLog log(name_, ':', test_clock);
  ASSERT_TRUE(log.open());
  log.add_record("GOOD   cat");
  test_clock_second = JULY_4TH + 1;
  log.add_record(" BAD   xyzzy*");
  EXPECT_EQ(read_file(name_), "");  // kept until written
  const CheckLog::Written written = log.write_records();
  EXPECT_EQ(written.whole, 2u);
  EXPECT_EQ(written.failure, "");
  EXPECT_EQ(read_file(name_),
            "2025-07-04 09:05:03   GOOD   cat\r\n"
            "2025-07-04 09:05:03    BAD   xyzzy*\r\n");
  log.add_record("GOOD   dog");
  test_clock_second = JULY_4TH + 2;
  log.close();  // writes what is kept
  EXPECT_EQ(read_file(name_),
            "2025-07-04 09:05:03   GOOD   cat\r\n"
            "2025-07-04 09:05:03    BAD   xyzzy*\r\n"
            "2025-07-04 09:05:04   GOOD   dog\r\n");
}

// Without a clock of its own the log reads the system's: the stamp lies between the
// times just before and just after the write, as strftime writes them.
TEST_F(CheckLogStamps, ReadsTheSystemClockByDefault) {
  const auto stamp_now = [] {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);  // as the log reads it: std::time() may lag behind
    std::tm utc{};
    ::gmtime_r(&now.tv_sec, &utc);
    char text[64];
    return std::string(text, std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S   ", &utc));
  };
  CheckLog log(name_);
  ASSERT_TRUE(log.open());
  const std::string before = stamp_now();
  log.write_record("GOOD   cat");
  const std::string after = stamp_now();
  const std::string record = read_file(name_);
  ASSERT_EQ(record.size(), before.size() + 12) << record;
  EXPECT_GE(record.substr(0, before.size()), before);
  EXPECT_LE(record.substr(0, before.size()), after);
  EXPECT_EQ(record.substr(before.size()), "GOOD   cat\r\n");
}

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
// the log ends with its last whole record; the write tells how many reached it.
TEST_F(CheckLogStamps, AShortWriteLeavesNoTornRecordAndTellsHowManyAreWhole) {
  constexpr std::size_t RECORD = std::string_view("2025-07-04 09:05:03   GOOD   dog\r\n").size();
  struct Case {
    const char* what;
    std::size_t records;  // kept, then written together
    std::size_t room;     // bytes the limit leaves after the earlier records
    std::size_t whole;    // of them that stay
  };
  const std::vector<Case> cases = {
      {"no room at all", 2, 0, 0},
      {"one record, cut short", 1, 10, 0},
      {"a batch cut short in its third record", 4, 2 * RECORD + 5, 2},
      {"a batch cut short just after a record", 3, RECORD, 1},
      {"a batch cut short a byte before its last record's end", 3, 3 * RECORD - 1, 2},
  };
  std::signal(SIGXFSZ, SIG_IGN);  // as the program has it: the write fails instead
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string name = (dir / "zavcheck.log").string();
    const std::string earlier = "2025-07-03 18:00:00   GOOD   cat\r\n";
    write_file(name, earlier);
    CheckLog log(name, ':', test_clock);
    ASSERT_TRUE(log.open());
    const CheckLog::Written written = [&] {
      const test_support::FileSizeLimit limit(earlier.size() + c.room);
      for (std::size_t i = 0; i < c.records; ++i) log.add_record("GOOD   dog");
      return log.write_records();
    }();
    EXPECT_EQ(written.whole, c.whole);
    EXPECT_EQ(written.failure, "cannot write to the log file " + name + ": File too large");
    std::string wanted = earlier;
    for (std::size_t i = 0; i < c.whole; ++i) wanted += "2025-07-04 09:05:03   GOOD   dog\r\n";
    EXPECT_EQ(read_file(name), wanted);
  }
  std::signal(SIGXFSZ, SIG_DFL);
}

// At the keyboard a record that cannot be written ends the run before its verdict.
TEST(CheckLogDeathTest, ARecordThatCannotBeWrittenEndsTheRunWith217) {
  TempDir dir;
  const std::string name = (dir / "zavcheck.log").string();
  // Long enough that the report, which the death test keeps in a file under the same
  // limit, fits below it.
  const std::string earlier(400, 'x');
  write_file(name, earlier);
  const auto write_beyond_the_limit = [&] {
    common::set_fatal_report_fd(STDERR_FILENO);
    std::signal(SIGXFSZ, SIG_IGN);
    CheckLog log(name);
    if (!log.open()) std::exit(1);
    const rlimit limit{earlier.size() + 10, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    log.write_record("GOOD   dog");
    std::exit(0);
  };
  EXPECT_EXIT(write_beyond_the_limit(), ::testing::ExitedWithCode(217),
              "^zavcheck: cannot write to the log file .*zavcheck.log: File too large\n$");
  EXPECT_EQ(read_file(name), earlier);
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
        ::testing::ExitedWithCode(217), "the log file .*zavcheck.log " + c.report)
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
      {"unlinked as well", true, 217, ""},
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

}  // namespace
}  // namespace zavcheck
