// write_floor: the least that line mode can cost on this machine with one log
// write per line. It reads the standard input in 64 KiB chunks and, for every
// line, appends one record of the log's shape (a time stamp, a verdict prefix,
// the line, CR LF) to zavcheck.log in the working directory with a single
// write, and copies the line to a buffered standard output. It checks nothing,
// so the difference between zavcheck and this program is the checking itself.
#include <fcntl.h>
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

void write_all(int fd, std::string_view data, const char* what) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail(what);
    data.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

int main() {
  const int log = ::open("zavcheck.log", O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (log < 0) fail("zavcheck.log");
  constexpr std::string_view stamp = "2025-07-04 09:05:03   GOOD  ";
  std::string record(stamp);
  std::string line;
  std::string out;
  const auto flush_line = [&] {
    if (line.empty()) return;
    record.resize(stamp.size());
    record += line;
    record += "\r\n";
    write_all(log, record, "zavcheck.log");
    out += line;
    out += '\n';
    if (out.size() >= (1 << 16)) {
      write_all(STDOUT_FILENO, out, "standard output");
      out.clear();
    }
    line.clear();
  };

  char chunk[1 << 16];
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail("standard input");
    if (n == 0) break;
    std::string_view rest(chunk, static_cast<std::size_t>(n));
    for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos;) {
      line += rest.substr(0, end);
      flush_line();
      rest.remove_prefix(end + 1);
    }
    line += rest;
  }
  flush_line();
  write_all(STDOUT_FILENO, out, "standard output");
  if (::close(log) != 0) fail("zavcheck.log");
  return 0;
}
