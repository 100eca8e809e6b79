#include "process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "files.h"
#include "temp_dir.h"

namespace test_support {

namespace {

[[noreturn]] void throw_errno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// A descriptor that is closed with its owner.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

int open_or_throw(const std::filesystem::path& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0600);
  if (fd < 0) throw_errno("open(" + path.string() + ")");
  return fd;
}

}  // namespace

pid_t start(const Start& how) {
  // Everything the child needs is made before the fork: from there to exec it
  // may make only async-signal-safe calls, the test having threads of its own.
  const std::string program = how.program.string();
  const std::string folder = how.folder.string();
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const std::string& arg : how.args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const int given[3] = {how.in, how.out, how.err};
  const pid_t pid = ::fork();
  if (pid < 0) throw_errno("fork");
  if (pid > 0) return pid;
  for (int fd = 0; fd < 3; ++fd) {
    if (given[fd] >= 0 && ::dup2(given[fd], fd) < 0) ::_exit(126);
  }
  for (const int fd : how.closed) ::close(fd);
  if (!folder.empty() && ::chdir(folder.c_str()) != 0) ::_exit(126);
  if (how.limit) {
    const rlimit value{how.limit->value, how.limit->value};
    if (::setrlimit(how.limit->resource, &value) != 0) ::_exit(126);
    if (how.limit->resource == RLIMIT_FSIZE) ::signal(SIGXFSZ, SIG_IGN);
  }
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

int wait_for(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) throw_errno("waitpid");
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Finished run(Start how, std::string_view input, bool output_unread) {
  // The collected streams in a folder of their own, so that the program's
  // folder holds only what the program made there.
  const TempDir streams;
  write_file(streams / "stdin", input);
  const Fd in(open_or_throw(streams / "stdin", O_RDONLY));
  const Fd err(open_or_throw(streams / "stderr", O_WRONLY | O_CREAT | O_TRUNC));
  int pipe_fds[2] = {-1, -1};
  if (output_unread && ::pipe2(pipe_fds, O_CLOEXEC) != 0) throw_errno("pipe2");
  Fd unread_end(pipe_fds[0]);
  unread_end.reset();
  const Fd out(output_unread ? pipe_fds[1] : open_or_throw(streams / "stdout", O_WRONLY | O_CREAT | O_TRUNC));
  how.in = in.get();
  how.out = out.get();
  how.err = err.get();
  const pid_t pid = start(how);
  Finished finished;
  finished.status = wait_for(pid);
  if (!output_unread) finished.out = read_file(streams / "stdout");
  finished.err = read_file(streams / "stderr");
  return finished;
}

}  // namespace test_support
