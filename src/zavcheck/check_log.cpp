#include "zavcheck/check_log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

#include "common/fatal.h"
#include "common/write_all.h"

namespace zavcheck {
namespace {

std::string_view kind_name(mode_t kind) {
  if (S_ISDIR(kind)) return "a directory";
  if (S_ISLNK(kind)) return "a symbolic link";
  if (S_ISFIFO(kind)) return "a named pipe";
  if (S_ISCHR(kind) || S_ISBLK(kind)) return "a device";
  if (S_ISSOCK(kind)) return "a socket";
  return {};
}

// Holds back, for the life of the object, every signal that can be held back:
// one whose default action ends the process would otherwise end it in the
// middle of a write. When the object goes, a signal that came meanwhile acts.
// The signals of a fault in the program itself are let through: held back, the
// kernel would end the process by them all the same.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigfillset(&held);
    for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT}) sigdelset(&held, fault);
    ::sigprocmask(SIG_BLOCK, &held, &before_);
  }
  ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_;
};

// What bears the name, without following a link; none when nothing does.
std::optional<mode_t> kind_at(const std::string& name) {
  struct stat info {};
  if (::lstat(name.c_str(), &info) != 0) return std::nullopt;
  return info.st_mode & S_IFMT;
}

}  // namespace

std::string lexicon_log_file(std::string_view lexicon) { return "zavcheck-" + std::string(lexicon) + ".log"; }

std::string open_failure_reason(std::string_view name, int error, std::optional<mode_t> kind) {
  std::string reason(name);
  if (kind && !S_ISREG(*kind)) {
    const std::string_view what = kind_name(*kind);
    if (!what.empty()) return reason + " is " + std::string(what);
  }
  switch (error) {
    case EWOULDBLOCK:  // flock's answer; EACCES is fcntl's, but that also means no permission
      return reason + " is in use by another run of the program or by another program";
    case EACCES:
    case EPERM:
      return "no permission to write " + reason + (kind ? "" : reason.find('/') == std::string::npos ? " in this folder" : " in its folder");
    case ENOSPC:
    case EDQUOT:
      return "the disk is full";
    default:
      return reason + ": " + std::strerror(error);
  }
}

std::time_t clock_second() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);  // whole seconds: the fraction is dropped, never rounded
  return now.tv_sec;
}

CheckLog::CheckLog(std::optional<std::string> name, char time_separator, std::time_t (*clock)())
    : name_(std::move(name).value_or("")),
      keeps_records_(!name_.empty()),
      time_separator_(time_separator),
      clock_(clock) {}

CheckLog::~CheckLog() {
  if (fd_ >= 0) ::close(fd_);
}

bool CheckLog::open_failed(int fd, int error, std::optional<mode_t> kind) {
  failure_ = open_failure_reason(name_, error, kind);
  if (fd >= 0) ::close(fd);
  return false;
}

bool CheckLog::open() {
  if (!keeps_records_) return true;
  // One open for a missing and an existing log alike: O_APPEND without O_TRUNC
  // keeps every record, and nothing can change between a test and the open.
  // O_NOFOLLOW: a link planted under the log's name could send the records
  // anywhere the user may write. O_NONBLOCK: a named pipe must not hang the open.
  const int fd = ::open(name_.c_str(),
                        O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK,
                        0666);
  if (fd < 0) {
    const int error = errno;  // before kind_at's lstat can change it
    return open_failed(fd, error, kind_at(name_));
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) return open_failed(fd, errno, std::nullopt);
  if (!S_ISREG(info.st_mode)) return open_failed(fd, 0, info.st_mode & S_IFMT);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) return open_failed(fd, errno, S_IFREG);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return open_failed(fd, errno, S_IFREG);
  // flock and POSIX record locks do not see each other; an open file description
  // lock conflicts with the latter, so together they exclude every locker.
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;  // from the start, l_len 0: to the end, however far it grows
  if (::fcntl(fd, F_OFD_SETLK, &whole) != 0) {
    const int error = errno;
    return open_failed(fd, error == EACCES || error == EAGAIN ? EWOULDBLOCK : error, S_IFREG);
  }
  fd_ = fd;
  device_ = info.st_dev;
  inode_ = info.st_ino;
  return true;
}

bool CheckLog::is_open_on(int fd) const {
  struct stat info {};
  return fd_ >= 0 && ::fstat(fd, &info) == 0 && info.st_dev == device_ && info.st_ino == inode_;
}

void CheckLog::add_record(std::string_view OUT) {
  if (!keeps_records_) return;
  if (records_.empty()) {
    const std::time_t now = clock_();
    std::tm local{};
    if (::localtime_r(&now, &local) == nullptr) fatal_log_error("cannot stamp a record for", errno);
    stamp_ = FORMATDATETIME(TIME_STAMP_PATTERN, local, time_separator_);
  }
  char* out = records_.room(stamp_.size() + OUT.size() + 2);
  std::memcpy(out, stamp_.data(), stamp_.size());
  out += stamp_.size();
  if (!OUT.empty()) std::memcpy(out, OUT.data(), OUT.size());
  out += OUT.size();
  *out++ = '\r';
  *out++ = '\n';
  records_.keep_until(out);
  ++kept_;
}

void CheckLog::write_record(std::string_view OUT) {
  add_record(OUT);
  write_records_or_end();
}

off_t CheckLog::size_of_still_linked_log() const {
  // Records written to a log that lost its name would be lost with it; and a new
  // file under the name is not the one this run locked.
  struct stat open_file {};
  if (::fstat(fd_, &open_file) != 0) fatal_log_error("cannot check", errno);
  struct stat named {};
  if (::lstat(name_.c_str(), &named) == 0) {
    if (named.st_dev != device_ || named.st_ino != inode_) {
      common::fatal("the log file " + name_ + " was replaced during the run");
    }
  } else if (errno == ENOENT || errno == ENOTDIR) {
    common::fatal("the log file " + name_ + " was removed during the run");
  }
  // Where the name cannot be looked at (the folder lost its search permission,
  // for one), the open file still tells whether any name leads to it.
  if (open_file.st_nlink == 0) common::fatal("the log file " + name_ + " was removed during the run");
  return open_file.st_size;
}

CheckLog::Written CheckLog::write_records() {
  Written written;
  if (records_.empty()) return written;
  const off_t before = size_of_still_linked_log();
  int write_error = 0;
  int cut_error = 0;
  {
    // A signal that ends the process waits until the records are whole, or cut
    // back to the last whole one; then it acts, before any of their verdicts
    // is shown.
    const SignalsHeld held;
    if (common::write_all(fd_, records_.view())) {
      written.whole = kept_;
    } else {
      write_error = errno;
      // A record is whole or absent: the part of one that reached the file goes
      // again, or the next run would glue its first record onto the fragment.
      // Records end with CR LF, and no other line feed is in one.
      struct stat now {};
      const std::string_view reached = records_.view().substr(
          0, ::fstat(fd_, &now) == 0 && now.st_size > before ? static_cast<std::size_t>(now.st_size - before) : 0);
      const std::string_view whole = reached.substr(0, reached.rfind('\n') + 1);  // none: npos + 1 is 0
      written.whole = static_cast<std::size_t>(std::count(whole.begin(), whole.end(), '\n'));
      if (::ftruncate(fd_, before + static_cast<off_t>(whole.size())) != 0) cut_error = errno;
    }
  }
  if (cut_error != 0) {
    written.failure =
        log_error("cannot write to", write_error) + "; its last record may be torn: " + std::strerror(cut_error);
  } else if (write_error != 0) {
    written.failure = log_error("cannot write to", write_error);
  } else {
    records_.reset(KEPT_ROOM);
    kept_ = 0;
  }
  return written;
}

void CheckLog::write_records_or_end() {
  const Written written = write_records();
  if (!written.failure.empty()) common::fatal(written.failure);
}

void CheckLog::close() {
  if (!keeps_records_) return;
  write_records_or_end();
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) fatal_log_error("cannot close", errno);
}

std::string CheckLog::log_error(std::string_view doing, int error) const {
  return std::string(doing) + " the log file " + name_ + ": " + std::strerror(error);
}

void CheckLog::fatal_log_error(std::string_view doing, int error) const { common::fatal(log_error(doing, error)); }

}  // namespace zavcheck
