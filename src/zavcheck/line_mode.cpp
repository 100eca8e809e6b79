#include "zavcheck/line_mode.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <span>
#include <string>
#include <utility>

#include "common/exit_status.h"
#include "common/fatal.h"
#include "common/write_all.h"
#include "zavcheck/accents.h"
#include "zavcheck/check.h"
#include "zavcheck/text_buffer.h"

namespace zavcheck {
namespace {

// The most taken by one read: it bounds the lines answered together, and so the
// memory their records and verdicts take.
constexpr std::size_t READ_SIZE = 1 << 15;

// The bytes read and not yet taken as lines, at the front of their buffer. A line
// longer than a read grows the buffer, which realloc does by moving the pages of a
// large block rather than copying them: such a line costs about its own length here,
// and gives the memory back as soon as it has been taken.
class Input {
 public:
  // Reads once, at most READ_SIZE bytes after the unread ones; false at the end
  // of the input. A read failure ends the run; an input that is momentarily empty
  // although it does not block (O_NONBLOCK, which belongs to whoever shares it, and
  // stays as it was found) is waited for.
  bool read_from(int fd) {
    if (bytes_.size() == bytes_.capacity()) (void)bytes_.room(READ_SIZE);
    char* const at = bytes_.data() + bytes_.size();
    const std::size_t size = std::min(READ_SIZE, bytes_.capacity() - bytes_.size());
    for (;;) {
      const ssize_t n = ::read(fd, at, size);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        wait_for_input(fd);
        continue;
      }
      if (n < 0) common::fatal(std::string("cannot read the standard input: ") + std::strerror(errno));
      bytes_.keep_until(at + n);
      return n > 0;
    }
  }

  // The complete lines read, each with its line feed, and at the end of the input a
  // last line without one; empty when there is none. Valid until drop_lines.
  std::string_view lines(bool at_end) {
    const std::string_view unread = bytes_.view();
    const auto* const last_end =
        static_cast<const char*>(::memrchr(unread.data() + searched_, '\n', unread.size() - searched_));
    if (last_end != nullptr) {
      lines_size_ = static_cast<std::size_t>(last_end + 1 - unread.data());
    } else {
      searched_ = unread.size();  // read again from there, not from the line's start
      lines_size_ = at_end ? unread.size() : 0;
    }
    return unread.substr(0, lines_size_);
  }

  // The lines that lines() gave, their letters with diacritics folded in place
  // (fold_accents, which never makes a text longer); valid until drop_lines. A line
  // given whole holds whole characters: no byte of a UTF-8 character is a line feed.
  std::string_view fold_lines() {
    const std::span<char> folded = fold_accents(std::span(bytes_.data(), lines_size_));
    return {folded.data(), folded.size()};
  }

  // Forgets the lines that lines() gave: the start of a line that has not ended moves
  // to the front, and what a long line took is given back.
  void drop_lines() {
    bytes_.drop_front(lines_size_, READ_SIZE);
    searched_ = bytes_.size();  // no line end there: the next search starts after it
    lines_size_ = 0;
  }

 private:
  static void wait_for_input(int fd) {
    pollfd ready{fd, POLLIN, 0};
    while (::poll(&ready, 1, -1) < 0) {
      if (errno != EINTR) common::fatal(std::string("cannot read the standard input: ") + std::strerror(errno));
    }
  }

  TextBuffer bytes_;
  std::size_t searched_ = 0;    // how many of the unread bytes hold no line end
  std::size_t lines_size_ = 0;  // how many of them lines() gave
};

// The verdicts of the lines before the line of record RECORD (counted from 0) of
// VERDICTS: a line's verdict is an empty line exactly when the line has no record.
std::string_view verdicts_before_record(std::string_view verdicts, std::size_t record) {
  for (std::size_t from = 0; from < verdicts.size(); from = verdicts.find('\n', from) + 1) {
    if (verdicts[from] != '\n' && record-- == 0) return verdicts.substr(0, from);
  }
  return verdicts;
}

std::string stdout_failure() { return std::string("cannot write to the standard output: ") + std::strerror(errno); }

// For a script: one line on standard error that says why; the status tells it too.
void report_no_log(const CheckLog& log) {
  const std::string message = "zavcheck: cannot open the log file: " + log.failure() + '\n';
  (void)common::write_all(STDERR_FILENO, message);
}

// The lines of a run, checked a read at a time: the lines of one read split and their
// words looked up together, then each line's record kept and its verdict added; the
// records written with one write and after them the verdicts with one.
class LineRun {
 public:
  LineRun(int in, int out, CheckLog& log, bool fold_accents)
      : in_(in), out_(out), log_(log), fold_accents_(fold_accents) {}

  // Checks, logs and answers every line of the input; false when some line was BAD.
  bool check_all() {
    for (bool more = true; more;) {
      try {
        more = input_.read_from(in_);
      } catch (const std::bad_alloc&) {
        report_out_of_memory(answered_ + 1);  // the line being read
      }
      check_lines_read(!more);
    }
    return all_good_;
  }

 private:
  // Checks, logs and answers the lines that the input has whole.
  void check_lines_read(bool at_end) {
    std::string_view lines = input_.lines(at_end);
    if (lines.empty()) return;
    if (fold_accents_) lines = input_.fold_lines();
    // When memory runs out, the line named is the longest of those being checked.
    try {
      checks_.split_and_fold(lines);
    } catch (const std::bad_alloc&) {
      report_out_of_memory(answered_ + 1 + longest_line(lines));
    }
    input_.drop_lines();
    checks_.look_up();
    std::uint64_t lines_checked = 0;
    try {
      lines_checked = keep_verdicts();
    } catch (const std::bad_alloc&) {
      report_out_of_memory(answered_ + 1 + checks_.longest_line());
    }
    // No verdict is written before its record has been handed to the system; after a
    // failed write, the lines whose records reached the log whole are answered.
    const CheckLog::Written written = log_.write_records();
    if (!written.failure.empty()) {
      if (!common::write_all(out_, verdicts_before_record(verdicts_.view(), written.whole))) {
        common::fatal(written.failure + "; " + stdout_failure());
      }
      common::fatal(written.failure);
    }
    if (!common::write_all(out_, verdicts_.view())) common::fatal(stdout_failure());
    verdicts_.reset(KEPT_ROOM);
    answered_ += lines_checked;
  }

  // Makes the verdict of every line split, keeps its record and adds its shown form to
  // the verdicts; returns how many lines there were. A verdict text is made among the
  // verdicts, where its record is copied from, and then loses its marks in place: a
  // long line's text is made once, and copied only into its record.
  std::uint64_t keep_verdicts() {
    for (std::uint64_t lines = 0;; ++lines) {
      const std::size_t from = verdicts_.size();
      const std::optional<LineAnswer> answer = checks_.make_verdict(verdicts_);
      if (!answer) return lines;
      if (*answer != LineAnswer::NO_WORD) {
        log_.add_record(verdicts_.view().substr(from));
        if (*answer == LineAnswer::BAD) {
          all_good_ = false;
          drop_marks(verdicts_, from);
        }
      }
      verdicts_.push_back('\n');
    }
  }

  // Of LINES, the one (counted from 0) with the most bytes.
  static std::size_t longest_line(std::string_view lines) {
    std::size_t longest = 0, longest_size = 0;
    for (std::size_t line = 0, from = 0; from < lines.size(); ++line) {
      const std::size_t end = std::min(lines.find('\n', from), lines.size());
      if (end - from > longest_size) {
        longest = line;
        longest_size = end - from;
      }
      from = end + 1;
    }
    return longest;
  }

  [[noreturn]] static void report_out_of_memory(std::uint64_t line) {
    // Written without taking memory, of which there may be none.
    char report[96];
    std::snprintf(report, sizeof report, "line %" PRIu64 " of the standard input is too long for the memory there is",
                  line);
    common::fatal(report);
  }

  int in_;
  int out_;
  CheckLog& log_;
  const bool fold_accents_;
  Input input_;
  LineChecks checks_;
  TextBuffer verdicts_;
  std::uint64_t answered_ = 0;  // the lines whose verdicts have been written
  bool all_good_ = true;
};

}  // namespace

int run_lines(int in, int out, CheckLog& log, bool fold_accents) {
  if (!log.open()) {
    report_no_log(log);
    return common::EXIT_CANNOT_START;
  }
  // Each record read back would be checked and logged again, a longer one each time.
  for (const auto& [fd, stream] : {std::pair{in, "input"}, std::pair{out, "output"}}) {
    if (!log.is_open_on(fd)) continue;
    (void)common::write_all(STDERR_FILENO, std::string("zavcheck: the standard ") + stream + " is the log file " +
                                               log.name() + " itself\n");
    log.close();
    return common::EXIT_CANNOT_START;
  }
  LineRun run(in, out, log, fold_accents);
  const bool all_good = run.check_all();
  log.close();
  return all_good ? common::EXIT_DONE : common::EXIT_SOME_BAD;
}

}  // namespace zavcheck
