#include "zavcheck/line_mode.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "common/fatal.h"
#include "zavcheck/check.h"
#include "zavcheck/main_routine.h"

namespace zavcheck {
namespace {

// The most taken by one read: it bounds the lines answered together, and so the
// memory their records and verdicts take.
constexpr std::size_t READ_SIZE = 1 << 15;

// The bytes read and not yet taken as lines. It grows by realloc, which moves
// the pages of a large block instead of copying them: a line longer than a read
// costs about its own length here, never twice that while the buffer grows.
class Input {
 public:
  Input() = default;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;
  ~Input() { std::free(data_); }

  std::string_view unread() const { return {data_ + begin_, end_ - begin_}; }
  void take(std::size_t count) { begin_ += count; }

  // Reads once, at most READ_SIZE bytes after the unread ones; 0 at the end of
  // the input. A read failure ends the run.
  std::size_t read_from(int fd) {
    if (begin_ > 0) {  // only the start of a line is left: it moves to the front
      std::memmove(data_, data_ + begin_, end_ - begin_);
      end_ -= begin_;
      begin_ = 0;
    }
    if (end_ == capacity_) grow();
    for (;;) {
      const ssize_t n = ::read(fd, data_ + end_, std::min(READ_SIZE, capacity_ - end_));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) common::fatal(std::string("cannot read the standard input: ") + std::strerror(errno));
      end_ += static_cast<std::size_t>(n);
      return static_cast<std::size_t>(n);
    }
  }

  void release() {
    std::free(data_);
    data_ = nullptr;
    capacity_ = begin_ = end_ = 0;
  }

 private:
  void grow() {
    // By half as much again: room for reads to come, without taking twice the line.
    const std::size_t capacity = std::max(READ_SIZE, capacity_ + capacity_ / 2);
    void* const data = std::realloc(data_, capacity);
    if (data == nullptr) throw std::bad_alloc();
    data_ = static_cast<char*>(data);
    capacity_ = capacity;
  }

  char* data_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};

void write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      common::fatal(std::string("cannot write to the standard output: ") + std::strerror(n == 0 ? EIO : errno));
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

void report_no_log(const CheckLog& log) {
  std::string message(ALERT_HEAD);
  message += ALERT_LINE_1;
  message += " a folder where you have write access (";
  message += log.name();
  message += ": ";
  message += log.failure();
  message += ").\n";
  const ssize_t ignored = ::write(STDERR_FILENO, message.data(), message.size());
  (void)ignored;  // the exit status tells the caller either way
}

// The lines of a run: each checked and its record kept, then, for all the lines of
// one read, the records written with one write and after them the verdicts with one.
class LineRun {
 public:
  LineRun(int out, CheckLog& log) : out_(out), log_(log) {}

  void check(std::string_view line) {
    const LineVerdict verdict = check_words(line, OUT_);
    if (verdict != LineVerdict::NO_WORD) {
      all_good_ = all_good_ && verdict == LineVerdict::GOOD;
      log_.add_record(OUT_);
      if (verdict == LineVerdict::BAD) drop_marks(OUT_);
      // The first verdict of a batch takes the text's buffer rather than a copy
      // of it: a line longer than a read is always the first of its batch.
      if (verdicts_.empty()) {
        verdicts_.swap(OUT_);
      } else {
        verdicts_ += OUT_;
      }
    }
    verdicts_ += '\n';
    ++lines_;
  }

  // No verdict is written before its record has been handed to the system.
  void answer() {
    log_.write_records();
    write_all(out_, verdicts_);
    verdicts_.clear();
  }

  [[noreturn]] void out_of_memory() {
    OUT_ = std::string();
    verdicts_ = std::string();
    // The line being read or checked is the one after those done.
    common::fatal("line " + std::to_string(lines_ + 1) + " of the standard input is too long for the memory there is");
  }

  bool all_good() const { return all_good_; }

 private:
  int out_;
  CheckLog& log_;
  std::string OUT_;
  std::string verdicts_;
  std::uint64_t lines_ = 0;  // done: checked, or found without a word
  bool all_good_ = true;
};

}  // namespace

int run_lines(int in, int out, CheckLog& log) {
  if (!log.open()) {
    report_no_log(log);
    return LINES_NO_LOG;
  }
  LineRun run(out, log);
  Input input;
  try {
    for (bool more = true; more;) {
      const std::size_t searched = input.unread().size();  // the start of a line: no line end in it
      more = input.read_from(in) > 0;
      std::string_view rest = input.unread();
      std::size_t from = searched;
      for (std::size_t end; (end = rest.find('\n', from)) != std::string_view::npos; from = 0) {
        run.check(rest.substr(0, end));
        rest.remove_prefix(end + 1);
      }
      if (!more && !rest.empty()) {  // a last line without its line end
        run.check(rest);
        rest = {};
      }
      input.take(input.unread().size() - rest.size());
      run.answer();
    }
  } catch (const std::bad_alloc&) {
    // Every line logged so far has had its verdict written; the line that did not
    // fit is the one being read or checked.
    input.release();
    run.out_of_memory();
  }
  log.close();
  return run.all_good() ? LINES_ALL_GOOD : LINES_SOME_BAD;
}

}  // namespace zavcheck
