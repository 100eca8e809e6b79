// write_replay: the system-call floor of line mode. It replays the reads of the
// standard input and the writes to zavcheck.log and to the standard output that a
// zavcheck run made, as strace recorded them: the same calls, of the same sizes, in
// the same order, on descriptors of the same kinds, all from one buffer as large as
// the largest call, which stays in the cache. It checks nothing and builds no text,
// so zavcheck's time over this program's is what its own work costs on top of the
// reads and writes it cannot do without.
//
//   strace -f -qq -y -s 0 -e trace=read,write -e signal=none -o TRACE zavcheck < text > out
//   write_replay TRACE < text > out       # in a folder of its own: it appends to zavcheck.log
//
// The trace is read whole before the first call is replayed. Reads of other
// descriptors (the C library's locale and time zone files) are left out; a write to
// any descriptor but the log and the standard output, or a read that gives a count
// other than the one recorded, means that the trace does not belong to this input.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

enum class Kind { read_input, write_log, write_output };

struct Call {
  Kind kind;
  std::size_t size;   // the count asked for
  std::size_t given;  // what the call returned
};

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "write_replay: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(2);
}

[[noreturn]] void refuse(const std::string& what) {
  std::fprintf(stderr, "write_replay: %s\n", what.c_str());
  std::exit(2);
}

std::size_t number(std::string_view text, const std::string& line) {
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) refuse("not a count in the trace line: " + line);
  return value;
}

// One line of `strace -y -s 0`, with or without the process number of -f:
//   1234  write(3</tmp/x/zavcheck.log>, ""..., 45539) = 45539
// false for a line that is no read or write replayed.
bool parse(const std::string& line, Call& call) {
  const std::size_t read_at = line.find("read(");
  const std::size_t write_at = line.find("write(");
  const bool is_read = read_at != std::string::npos && (write_at == std::string::npos || read_at < write_at);
  if (!is_read && write_at == std::string::npos) return false;
  const std::size_t fd_at = is_read ? read_at + 5 : write_at + 6;
  const std::size_t path_at = line.find('<', fd_at);
  const std::size_t path_end = line.find(">, ", fd_at);
  const std::size_t result_at = line.rfind(") = ");
  const std::size_t size_at = line.rfind(", ", result_at);
  if (path_at == std::string::npos || path_end == std::string::npos || result_at == std::string::npos ||
      size_at == std::string::npos) {
    refuse("not a read or write of strace -y: " + line);
  }
  const std::string_view text(line);
  const std::size_t fd = number(text.substr(fd_at, path_at - fd_at), line);
  const std::string_view path = text.substr(path_at + 1, path_end - path_at - 1);
  const bool is_log = path == "zavcheck.log" || path.ends_with("/zavcheck.log");
  if (is_read && fd != 0) return false;
  if (is_read) {
    call.kind = Kind::read_input;
  } else if (is_log) {
    call.kind = Kind::write_log;
  } else if (fd == 1) {
    call.kind = Kind::write_output;
  } else {
    refuse("a write to neither the log nor the standard output: " + line);
  }
  call.size = number(text.substr(size_at + 2, result_at - size_at - 2), line);
  std::string_view result = text.substr(result_at + 4);
  result = result.substr(0, result.find(' '));  // an error's name follows
  if (result.starts_with('-')) refuse("the traced run's call failed: " + line);
  call.given = number(result, line);
  return true;
}

std::vector<Call> read_trace(const char* name) {
  std::ifstream trace(name);
  if (!trace) fail(name);
  std::vector<Call> calls;
  for (std::string line; std::getline(trace, line);) {
    Call call{};
    if (parse(line, call)) calls.push_back(call);
  }
  if (trace.bad()) fail(name);
  if (calls.empty()) refuse(std::string(name) + " holds no read of the standard input");
  return calls;
}

// Writes size bytes, in more than one call only when one takes fewer.
void write_whole(int fd, const char* bytes, std::size_t size, const char* what) {
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail(what);
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_replay TRACE < input > output\n");
    return 2;
  }
  const std::vector<Call> calls = read_trace(argv[1]);
  std::size_t largest = 0;
  for (const Call& call : calls) largest = std::max(largest, call.size);
  std::vector<char> buffer(largest);
  const int log = ::open("zavcheck.log", O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (log < 0) fail("zavcheck.log");

  for (const Call& call : calls) {
    if (call.kind == Kind::read_input) {
      ssize_t n;
      do {
        n = ::read(STDIN_FILENO, buffer.data(), call.size);
      } while (n < 0 && errno == EINTR);
      if (n < 0) fail("standard input");
      if (static_cast<std::size_t>(n) != call.given) refuse("the input is not the one traced");
    } else if (call.kind == Kind::write_log) {
      write_whole(log, buffer.data(), call.given, "zavcheck.log");
    } else {
      write_whole(STDOUT_FILENO, buffer.data(), call.given, "standard output");
    }
  }
  if (::close(log) != 0) fail("zavcheck.log");
  return 0;
}
