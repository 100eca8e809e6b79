#include "zavcheck/check_log.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>

#include "common/fatal.h"

namespace zavcheck {
namespace {

void append_number(std::string& out, int value, int digits) {
  char text[8];
  for (int i = digits - 1; i >= 0; --i) {
    text[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out.append(text, static_cast<std::size_t>(digits));
}

}  // namespace

bool FILEEXISTS(const std::string& name) {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

char time_separator_from_format(std::string_view time_format) {
  // The hour is %H, %I, %k or %l, perhaps with the E or O modifier; %T and %R
  // are hours and minutes joined by a colon.
  for (std::size_t i = 0; i + 1 < time_format.size(); ++i) {
    if (time_format[i] != '%') continue;
    std::size_t j = i + 1;
    if (time_format[j] == 'E' || time_format[j] == 'O') ++j;
    if (j >= time_format.size()) break;
    const char conversion = time_format[j];
    if (conversion == 'T' || conversion == 'R') return ':';
    if (conversion == 'H' || conversion == 'I' || conversion == 'k' || conversion == 'l') {
      if (j + 1 >= time_format.size()) break;
      const char separator = time_format[j + 1];
      const bool printable = separator > ' ' && separator < 0x7F && separator != '%';
      return printable ? separator : ':';
    }
    i = j;
  }
  return ':';
}

char read_time_separator() {
  // Only the time category: all other text stays plain 8-bit bytes.
  if (std::setlocale(LC_TIME, "") == nullptr) return ':';
  return time_separator_from_format(::nl_langinfo(T_FMT));
}

std::string FORMATDATETIME(std::string_view pattern, const std::tm& time, char time_separator) {
  std::string out;
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char letter = static_cast<char>(pattern[i] | 0x20);  // runs count whatever their case
    std::size_t run = 1;
    while (i + run < pattern.size() && static_cast<char>(pattern[i + run] | 0x20) == letter) ++run;
    switch (letter) {
      case 'y': append_number(out, (time.tm_year + 1900) % 10000, 4); break;
      case 'm': append_number(out, time.tm_mon + 1, 2); break;
      case 'd': append_number(out, time.tm_mday, 2); break;
      case 'h': append_number(out, time.tm_hour, 2); break;
      case 'n': append_number(out, time.tm_min, 2); break;
      case 's': append_number(out, time.tm_sec, 2); break;
      default:
        for (std::size_t k = 0; k < run; ++k) out += pattern[i] == ':' ? time_separator : pattern[i];
    }
    i += run;
  }
  return out;
}

CheckLog::CheckLog(std::string name, char time_separator)
    : name_(std::move(name)), time_separator_(time_separator) {}

CheckLog::~CheckLog() {
  if (fd_ >= 0) ::close(fd_);
}

bool CheckLog::open() {
  // Creation never truncates: another run may have made the log, and written
  // records to it, since the test for its existence.
  int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY;
  if (!FILEEXISTS(name_)) flags |= O_CREAT;
  const int fd = ::open(name_.c_str(), flags, 0666);
  if (fd < 0) {
    failure_ = std::strerror(errno);
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    failure_ = errno == EWOULDBLOCK ? "the log is in use by another program" : std::strerror(errno);
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

void CheckLog::write_record(std::string_view OUT) {
  add_record(OUT);
  write_records();
}

void CheckLog::add_record(std::string_view OUT) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);  // whole seconds: the fraction is dropped, never rounded
  if (now.tv_sec != stamped_second_) {
    std::tm local{};
    ::localtime_r(&now.tv_sec, &local);
    stamp_ = FORMATDATETIME(TIME_STAMP_PATTERN, local, time_separator_);
    stamped_second_ = now.tv_sec;
  }
  // Room for the whole record at once: appended in three steps, a record of a long
  // line would otherwise make the batch double its size and copy itself.
  records_.reserve(records_.size() + stamp_.size() + OUT.size() + 2);
  records_ += stamp_;
  records_ += OUT;
  records_ += "\r\n";
}

void CheckLog::write_records() {
  std::string_view rest = records_;
  while (!rest.empty()) {
    const ssize_t n = ::write(fd_, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail("cannot write to", n == 0 ? EIO : errno);
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  records_.clear();
}

void CheckLog::close() {
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) fail("cannot close", errno);
}

void CheckLog::fail(std::string_view what, int error) const {
  std::string report(what);
  report += " the log file ";
  report += name_;
  report += ": ";
  report += std::strerror(error);
  common::fatal(report);
}

}  // namespace zavcheck
