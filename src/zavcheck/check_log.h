// The check log: one time-stamped record for every checked line, appended to
// "zavcheck.log" in the working directory (or the lexicon's own log, or the file
// the command line names) and handed to the operating system
// before the line's verdict is shown. Each record is the time stamp of
// time_stamp.h, the verdict text and CR LF.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "zavcheck/text_buffer.h"
#include "zavcheck/time_stamp.h"

namespace zavcheck {

inline constexpr std::string_view LOGFILE = "zavcheck.log";

// The log of a run in a lexicon other than the program's default, so that verdicts of
// different lexicons never mix in one file: "zavcheck-LEXICON.log".
std::string lexicon_log_file(std::string_view lexicon);

// Why the log `name` could not be opened, in plain words for the person at the
// terminal: `error` is the errno of the failed step, `kind` the file type (the
// st_mode bits) of what bears the name, when something does.
std::string open_failure_reason(std::string_view name, int error, std::optional<mode_t> kind);

// The second the records are stamped with: the real-time clock's, the fraction dropped.
std::time_t clock_second();

class CheckLog {
 public:
  // The log file NAME, or none: a log that keeps no record opens without a file
  // and writes nothing. CLOCK gives the time now; another than clock_second is
  // for tests.
  explicit CheckLog(std::optional<std::string> name = std::string(LOGFILE), char time_separator = ':',
                    std::time_t (*clock)() = clock_second);
  CheckLog(const CheckLog&) = delete;
  CheckLog& operator=(const CheckLog&) = delete;
  ~CheckLog();

  // Opens the log for appending, creating it when missing, under exclusive locks
  // of every kind (flock and an open file description lock, so that POSIX record
  // locks count too) taken without waiting. Only a plain file is a log: a
  // symbolic link is not followed, and a named pipe, a device or a socket is
  // refused without blocking. An existing log is never truncated. On failure the
  // log stays closed and failure() tells why.
  bool open();
  const std::string& failure() const { return failure_; }

  // Whether FD is open on the log file itself, the one open() locked: a log read
  // as the input, or written as the output, would feed on itself.
  bool is_open_on(int fd) const;

  // Writes the time stamp, OUT and CR LF in one write; a failure ends the run.
  // No signal but SIGKILL can leave part of a record in the log: one that
  // comes during the write takes effect once the record is whole (or cut away
  // again after a failed write). A log whose name is gone, or leads to another
  // file, ends the run; one whose name cannot be looked at goes on while it is
  // still linked.
  void write_record(std::string_view OUT);

  // For many lines at once: add_record keeps a record, and write_records hands every
  // kept record to the operating system in one write, held back from signals as
  // write_record is. The records of one write share one time stamp: the clock is
  // read when the first of them is added, microseconds before they are written.
  void add_record(std::string_view OUT);
  // What a write of the kept records did: how many of them reached the log whole
  // (all of them, unless the write failed), and why it failed, for the report that
  // must then end the run. After a failure the part of a record that reached the
  // file is cut away again, so that the log ends with its last whole record.
  struct Written {
    std::size_t whole = 0;
    std::string failure;
  };
  [[nodiscard]] Written write_records();

  // Writes any kept records and closes the log; a failure ends the run.
  void close();

  const std::string& name() const { return name_; }

 private:
  // Keeps the reason why the log could not be opened and closes `fd` when it
  // is open; returns false, for open() to return.
  bool open_failed(int fd, int error, std::optional<mode_t> kind);
  // The size of the log, after checking that it is still the file that was opened
  // and still has a name in the folder.
  off_t size_of_still_linked_log() const;
  // Ends the run with common::fatal: "<doing> the log file <name>: <error>".
  [[noreturn]] void fatal_log_error(std::string_view doing, int error) const;
  std::string log_error(std::string_view doing, int error) const;
  // Writes the kept records, ending the run when that fails.
  void write_records_or_end();

  std::string name_;
  bool keeps_records_;
  char time_separator_;
  int fd_ = -1;
  dev_t device_ = 0;  // with inode_: the file that was opened
  ino_t inode_ = 0;
  std::string failure_;
  std::time_t (*clock_)();
  TextBuffer records_;    // kept, not yet written
  std::size_t kept_ = 0;  // how many records that is
  std::string stamp_;     // theirs
};

}  // namespace zavcheck
