#include "zavcheck/line_mode.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "common/fatal.h"
#include "common/write_all.h"
#include "zavcheck/check.h"

namespace zavcheck {
namespace {

// The most taken by one read: it bounds the lines answered together, and so the
// memory their records and verdicts take.
constexpr std::size_t READ_SIZE = 1 << 15;

// The bytes read and not yet taken as lines. It grows by realloc, which moves
// the pages of a large block instead of copying them: a line longer than a read
// costs about its own length here, never twice that while the buffer grows, and
// gives the memory back once it has been checked.
class Input {
 public:
  Input() = default;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;
  ~Input() { std::free(data_); }

  // Reads once, at most READ_SIZE bytes after the unread ones; false at the end
  // of the input. A read failure ends the run.
  bool read_from(int fd) {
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
      return n > 0;
    }
  }

  // The next complete line without its line end, taken; at the end of the input
  // also a last line without one. The line stays valid until the next call of
  // read_from or fit.
  std::optional<std::string_view> next_line(bool at_end) {
    const std::size_t unsearched = end_ - begin_ - searched_;
    const char* const from = data_ + begin_ + searched_;
    const auto* const line_end = static_cast<const char*>(std::memchr(from, '\n', unsearched));
    const std::string_view line(data_ + begin_, static_cast<std::size_t>((line_end != nullptr ? line_end : from + unsearched) -
                                                                         (data_ + begin_)));
    if (line_end == nullptr && (!at_end || line.empty())) {
      searched_ = line.size();  // read again from there, not from the line's start
      return std::nullopt;
    }
    begin_ += line.size() + (line_end != nullptr ? 1 : 0);
    searched_ = 0;
    return line;
  }

  // Gives back what a long line took, once nothing refers to it any longer.
  void fit() {
    if (capacity_ <= READ_SIZE) return;
    std::memmove(data_, data_ + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    const std::size_t capacity = std::max(READ_SIZE, end_);
    if (void* const data = std::realloc(data_, capacity); data != nullptr) {  // if not, it stays as it was
      data_ = static_cast<char*>(data);
      capacity_ = capacity;
    }
  }

  void release() {
    std::free(data_);
    data_ = nullptr;
    capacity_ = begin_ = end_ = searched_ = 0;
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
  std::size_t begin_ = 0;     // the unread bytes are those from begin_ to end_
  std::size_t end_ = 0;
  std::size_t searched_ = 0;  // how many of them hold no line end
};

void write_verdicts(int fd, std::string_view verdicts) {
  if (!common::write_all(fd, verdicts)) {
    common::fatal(std::string("cannot write to the standard output: ") + std::strerror(errno));
  }
}

// For a script: one line on standard error that says why; the status tells it too.
void report_no_log(const CheckLog& log) {
  const std::string message = "zavcheck: cannot open the log file: " + log.failure() + '\n';
  (void)common::write_all(STDERR_FILENO, message);
}

// The lines of a run: each checked and its record kept, then, for all the lines of
// one read, the records written with one write and after them the verdicts with one.
class LineRun {
 public:
  LineRun(int out, CheckLog& log) : out_(out), log_(log) {}

  // Checks a line, which need not stay valid after this.
  void check(std::string_view line) { verdict_ = check_words(line, OUT_); }

  // Keeps the record of the line checked last and its verdict.
  void keep() {
    if (verdict_ != LineVerdict::NO_WORD) {
      all_good_ = all_good_ && verdict_ == LineVerdict::GOOD;
      log_.add_record(OUT_);
      // The first verdict of a batch takes the text's buffer rather than a copy
      // of it: a line longer than a read is always the first of its batch.
      if (verdicts_.empty()) {
        drop_marks(OUT_);
        verdicts_.swap(OUT_);
      } else {
        append_shown(verdicts_, OUT_);
      }
    }
    verdicts_ += '\n';
    ++lines_;
  }

  // No verdict is written before its record has been handed to the system.
  void answer() {
    log_.write_records();
    write_verdicts(out_, verdicts_);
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
  LineVerdict verdict_ = LineVerdict::NO_WORD;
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
      more = input.read_from(in);
      while (const std::optional<std::string_view> line = input.next_line(!more)) {
        run.check(*line);
        input.fit();  // before the record takes its memory
        run.keep();
      }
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
