// write_floor: the least that line mode can cost on this machine for the bytes it
// writes. Given the log and the output of a zavcheck run over the same input, it
// reads the standard input as zavcheck does (reads of 32 KiB less the start of a
// line carried over from the read before) and, for the complete lines of every read, appends
// their records to zavcheck.log in the working directory with one write and then
// their output lines to the standard output with one write. It writes the same
// bytes in the same number of writes and checks nothing, so the difference
// between zavcheck and this program is the checking itself.
//
//   write_floor LOG OUTPUT < input
//
// LOG and OUTPUT are mapped, not read: taking them costs no more than zavcheck's
// building of the same bytes in memory would, and usually less.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "write_floor: %s: %s\n", what, std::strerror(errno));
  std::exit(2);
}

[[noreturn]] void mismatch(const char* what) {
  std::fprintf(stderr, "write_floor: %s does not belong to this input\n", what);
  std::exit(2);
}

std::string_view map(const char* name) {
  const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0) fail(name);
  const auto size = static_cast<std::size_t>(info.st_size);
  if (size == 0) return {};
  void* const data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (data == MAP_FAILED) fail(name);
  ::close(fd);
  return {static_cast<const char*>(data), size};
}

void write_all(int fd, std::string_view data, const char* what) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail(what);
    data.remove_prefix(static_cast<std::size_t>(n));
  }
}

// The length of the text's next line with its line end.
std::size_t next_line(std::string_view text, const char* what) {
  const void* const end = std::memchr(text.data(), '\n', text.size());
  if (end == nullptr) mismatch(what);
  return static_cast<std::size_t>(static_cast<const char*>(end) - text.data()) + 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: write_floor LOG OUTPUT < input\n");
    return 2;
  }
  const std::string_view log_bytes = map(argv[1]);
  const std::string_view out_bytes = map(argv[2]);
  const int log = ::open("zavcheck.log", O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (log < 0) fail("zavcheck.log");

  std::size_t logged = 0, shown = 0;  // how far the two texts have been written
  // The bytes of the complete lines of one read: every line has an output line,
  // and a record when its output line is not empty.
  const auto answer = [&](std::size_t lines) {
    std::size_t log_end = logged, out_end = shown;
    for (; lines > 0; --lines) {
      const std::size_t out_line = next_line(out_bytes.substr(out_end), "OUTPUT");
      if (out_line > 1) log_end += next_line(log_bytes.substr(log_end), "LOG");
      out_end += out_line;
    }
    write_all(log, log_bytes.substr(logged, log_end - logged), "zavcheck.log");
    write_all(STDOUT_FILENO, out_bytes.substr(shown, out_end - shown), "standard output");
    logged = log_end;
    shown = out_end;
  };

  // zavcheck's buffer as long as no line is longer than a read: the start of a
  // line is carried to the front, and the read fills the room after it.
  static char buffer[1 << 15];
  std::size_t begin = 0, end = 0;
  for (bool more = true; more;) {
    std::memmove(buffer, buffer + begin, end - begin);
    end -= begin;
    begin = 0;
    if (end == sizeof buffer) mismatch("a line longer than 32 KiB");
    const ssize_t n = ::read(STDIN_FILENO, buffer + end, sizeof buffer - end);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail("standard input");
    more = n > 0;
    end += static_cast<std::size_t>(n);
    std::size_t lines = 0;
    for (const char* at; (at = static_cast<const char*>(std::memchr(buffer + begin, '\n', end - begin))) != nullptr;) {
      ++lines;
      begin = static_cast<std::size_t>(at - buffer) + 1;
    }
    if (!more && begin < end) {  // a last line without its line end
      ++lines;
      begin = end;
    }
    answer(lines);
  }
  if (logged != log_bytes.size() || shown != out_bytes.size()) mismatch("LOG or OUTPUT");
  if (::close(log) != 0) fail("zavcheck.log");
  return 0;
}
