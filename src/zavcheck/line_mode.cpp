#include "zavcheck/line_mode.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "common/exit_status.h"
#include "common/fatal.h"
#include "common/write_all.h"
#include "zavcheck/check.h"
#include "zavcheck/text_buffer.h"

namespace zavcheck {
namespace {

// The most taken by one read: it bounds the lines answered together, and so the
// memory their records and verdicts take.
constexpr std::size_t READ_SIZE = 1 << 15;

// The bytes read and not yet taken as lines. It grows by realloc, which moves
// the pages of a large block instead of copying them: a line longer than a read
// costs about its own length here, never twice that while the buffer grows, and
// gives the memory back as soon as it has been taken.
class Input {
 public:
  Input() = default;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;
  ~Input() { std::free(data_); }

  // Reads once, at most READ_SIZE bytes after the unread ones; false at the end
  // of the input. A read failure ends the run; an input that is momentarily empty
  // although it does not block (O_NONBLOCK, which belongs to whoever shares it, and
  // stays as it was found) is waited for.
  bool read_from(int fd) {
    if (end_ == capacity_) grow();
    for (;;) {
      const ssize_t n = ::read(fd, data_ + end_, std::min(READ_SIZE, capacity_ - end_));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        wait_for_input(fd);
        continue;
      }
      if (n < 0) common::fatal(std::string("cannot read the standard input: ") + std::strerror(errno));
      end_ += static_cast<std::size_t>(n);
      return n > 0;
    }
  }

  // The complete lines read and not yet taken, each with its line feed, taken; at the
  // end of the input also a last line without one. They stay valid until the next
  // call. When no line is left, what a long line took is given back, and only the
  // start of a line that has not ended stays, at the front.
  std::optional<std::string_view> take_lines(bool at_end) {
    const std::size_t unsearched = end_ - begin_ - searched_;
    const char* const from = data_ + begin_ + searched_;
    const auto* const last_end = static_cast<const char*>(::memrchr(from, '\n', unsearched));
    const std::size_t size = last_end != nullptr ? static_cast<std::size_t>(last_end + 1 - (data_ + begin_))
                             : at_end          ? end_ - begin_
                                               : 0;
    if (size == 0) {
      searched_ = end_ - begin_;  // read again from there, not from the line's start
      keep_only_the_rest();
      return std::nullopt;
    }
    const std::string_view lines(data_ + begin_, size);
    begin_ += size;
    searched_ = 0;
    return lines;
  }

  void release() {
    std::free(data_);
    data_ = nullptr;
    capacity_ = begin_ = end_ = searched_ = 0;
  }

 private:
  // Moves the unread bytes to the front, and gives back the room above READ_SIZE once
  // they fit in it.
  void keep_only_the_rest() {
    if (begin_ > 0) {
      std::memmove(data_, data_ + begin_, end_ - begin_);
      end_ -= begin_;
      begin_ = 0;
    }
    if (capacity_ <= READ_SIZE || end_ > READ_SIZE) return;
    if (void* const data = std::realloc(data_, READ_SIZE); data != nullptr) {  // if not, it stays as it was
      data_ = static_cast<char*>(data);
      capacity_ = READ_SIZE;
    }
  }

  static void wait_for_input(int fd) {
    pollfd ready{fd, POLLIN, 0};
    while (::poll(&ready, 1, -1) < 0) {
      if (errno != EINTR) common::fatal(std::string("cannot read the standard input: ") + std::strerror(errno));
    }
  }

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

// The lines of a run, checked a read at a time: the lines of one read split and their
// words looked up together, then each line's record kept and its verdict added; the
// records written with one write and after them the verdicts with one.
class LineRun {
 public:
  LineRun(int out, CheckLog& log) : out_(out), log_(log) {}

  // Checks, logs and answers the lines that INPUT has whole.
  void answer(Input& input, bool at_end) {
    while (const std::optional<std::string_view> lines = input.take_lines(at_end)) checks_.split_and_fold(*lines);
    checks_.look_up();
    making_ = true;
    keep_verdicts();
    making_ = false;
    log_.write_records();  // no verdict is written before its record has been handed to the system
    write_verdicts(out_, verdicts_.view());
    verdicts_.reset(KEPT_ROOM);
  }

  [[noreturn]] void out_of_memory() {
    // The line that did not fit: while verdicts are made, the one after those done;
    // before, the one after those done and those split.
    const std::uint64_t line = lines_ + (making_ ? 0 : checks_.lines_waiting()) + 1;
    // Given back first, for the message.
    checks_.release();
    verdicts_.release();
    common::fatal("line " + std::to_string(line) + " of the standard input is too long for the memory there is");
  }

  bool all_good() const { return all_good_; }

 private:
  // More than the verdicts of a read's lines take, but for a long line's.
  static constexpr std::size_t KEPT_ROOM = std::size_t{1} << 20;

  // Makes the verdict of every line split, keeps its record and adds its shown form to
  // the verdicts. A verdict text is made among the verdicts, where its record is copied
  // from, and then loses its marks in place: a long line's text is made once, and
  // copied only into its record.
  void keep_verdicts() {
    for (;;) {
      const std::size_t from = verdicts_.size();
      const std::optional<LineAnswer> answer = checks_.make_verdict(verdicts_);
      if (!answer) return;
      if (*answer != LineAnswer::NO_WORD) {
        log_.add_record(verdicts_.view().substr(from));
        if (*answer == LineAnswer::BAD) {
          all_good_ = false;
          drop_marks(verdicts_, from);
        }
      }
      verdicts_.push_back('\n');
      ++lines_;
    }
  }

  int out_;
  CheckLog& log_;
  LineChecks checks_;
  TextBuffer verdicts_;
  std::uint64_t lines_ = 0;  // done: their verdicts made
  bool making_ = false;      // the verdicts of the lines split are being made
  bool all_good_ = true;
};

}  // namespace

int run_lines(int in, int out, CheckLog& log) {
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
  LineRun run(out, log);
  Input input;
  try {
    for (bool more = true; more;) {
      more = input.read_from(in);
      run.answer(input, !more);
    }
  } catch (const std::bad_alloc&) {
    // Every line logged so far has had its verdict written; the line that did not
    // fit is the one being read or checked.
    input.release();
    run.out_of_memory();
  }
  log.close();
  return run.all_good() ? common::EXIT_DONE : common::EXIT_SOME_BAD;
}

}  // namespace zavcheck
