// The check log: one time-stamped record for every checked line, appended to
// "zavcheck.log" in the working directory and handed to the operating system
// before the line's verdict is shown.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace zavcheck {

inline constexpr std::string_view LOGFILE = "zavcheck.log";
inline constexpr std::string_view TIME_STAMP_PATTERN = "yyyy-mm-dd hh:nn:ss   ";

// True exactly when the name denotes an existing file that is not a directory.
bool FILEEXISTS(const std::string& name);

// The time separator that a locale's time format puts between hours and minutes,
// or a colon when the format has none that is a single printable character.
char time_separator_from_format(std::string_view time_format);

// The time separator of the regional settings: the locale the environment selects
// for time. Read once, at start-up.
char read_time_separator();

// The time written by the pattern: yyyy, mm, dd, hh (24-hour), nn (minutes) and ss
// as zero-padded numbers, each colon as the time separator, anything else as itself.
std::string FORMATDATETIME(std::string_view pattern, const std::tm& time, char time_separator);

class CheckLog {
 public:
  explicit CheckLog(std::string name = std::string(LOGFILE), char time_separator = ':');
  CheckLog(const CheckLog&) = delete;
  CheckLog& operator=(const CheckLog&) = delete;
  ~CheckLog();

  // Opens the log for appending, creating it when missing, under an exclusive
  // lock taken without waiting. An existing log is never truncated. On failure
  // the log stays closed and the reason is kept for the caller to report.
  bool open();
  const std::string& failure() const { return failure_; }

  // Writes the time stamp, OUT and CR LF in one write; a failure ends the run.
  void write_record(std::string_view OUT);

  // Stamps a record for OUT with the time now and keeps it for write_records.
  void add_record(std::string_view OUT);
  // Hands every kept record to the operating system in one write (nothing to do
  // when none is kept); a failed or short write ends the run.
  void write_records();

  // Closes the log; a failure ends the run.
  void close();

  const std::string& name() const { return name_; }

 private:
  [[noreturn]] void fail(std::string_view what, int error) const;

  std::string name_;
  char time_separator_;
  int fd_ = -1;
  std::string failure_;
  std::string stamp_;
  std::time_t stamped_second_ = -1;  // the second that stamp_ shows
  std::string records_;              // kept by add_record, not yet written
};

}  // namespace zavcheck
