/*
 * Runs a test function in a forked child whose standard input and output are the slave side of a
 * fresh pseudo-terminal, while the test drives and watches it from the master side. The
 * constructor opens the pty, saves the slave's modes, makes a report pipe and forks; the child
 * chooses a session or job setup, takes the slave as stdin and stdout, turns off core dumps and
 * runs the body. Every reading method goes through read_some, which polls for at most 100 ms at a
 * time and appends to a string, so callers loop against their own deadlines. wait sets reaped_
 * once the child is collected, and the destructor kills and reaps only a child that is still
 * unreaped.
 */
#include "pty_child.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "blocked_writing.h"
#include "common/write_all.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// 1: read some bytes; 0: none within 100 ms; -1: the other end is gone.
int read_some(int fd, std::string& into) {
  pollfd p{fd, POLLIN, 0};
  const int ready = ::poll(&p, 1, 100);
  // A poll interrupted by a signal counts as a quiet interval, so callers simply poll again.
  if (ready == 0 || (ready < 0 && errno == EINTR)) return 0;
  if (ready < 0) return -1;
  char buf[4096];
  const ssize_t n = ::read(fd, buf, sizeof buf);
  if (n < 0 && errno == EINTR) return 0;
  // Both end-of-file and any read error other than EINTR count as the other end being gone.
  if (n <= 0) return -1;
  into.append(buf, static_cast<std::size_t>(n));
  return 1;
}

}  // namespace

void tell(int fd, std::string_view bytes) {
  // The child ends with _exit rather than throwing, because this can run in the child or in its
  // signal handlers, where unwinding into the test is not possible.
  if (!common::write_all(fd, bytes)) ::_exit(kReportFailedExit);
}

PtyChild::PtyChild(const std::function<void(int report_fd)>& body, winsize size, Start start) {
  if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty");
  ::tcgetattr(slave_, &before_);
  int report[2];
  if (::pipe(report) != 0) throw std::runtime_error("pipe");
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(master_);
    ::close(report[0]);
    // setsid leaves the child without a controlling terminal, and TIOCSCTTY then makes the slave
    // its controlling terminal.
    if (start == Start::SESSION) {
      ::setsid();
      ::ioctl(slave_, TIOCSCTTY, 0);
    } else {
      ::setpgid(0, 0);
    }
    ::dup2(slave_, STDIN_FILENO);
    ::dup2(slave_, STDOUT_FILENO);
    // A slave numbered 0 to 2 now is one of the standard streams, so it stays open.
    if (slave_ > STDERR_FILENO) ::close(slave_);
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);  // SIGQUIT would dump one
    // The body gets the pipe's write end; a body that returns ends the child with status 0.
    body(report[1]);
    ::_exit(0);
  }
  ::close(report[1]);
  report_ = report[0];
}

PtyChild::~PtyChild() {
  // After wait has reaped the child its pid may belong to another process, so it is killed only
  // while unreaped.
  if (pid_ > 0 && !reaped_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  ::close(master_);
  ::close(slave_);
  ::close(report_);
}

void PtyChild::type(std::string_view keys) const {
  if (!common::write_all(master_, keys)) throw std::system_error(errno, std::generic_category(), "type");
}

void PtyChild::resize(winsize size) const { ::ioctl(master_, TIOCSWINSZ, &size); }

int PtyChild::file_flags() const { return ::fcntl(slave_, F_GETFL); }

void PtyChild::signal(int sig) const { ::kill(pid_, sig); }

void PtyChild::read_output_for(std::chrono::milliseconds how_long) {
  const auto end = std::chrono::steady_clock::now() + how_long;
  while (std::chrono::steady_clock::now() < end) read_some(master_, output_);
}

void PtyChild::hang_up() {
  ::close(master_);
  // -1 makes the destructor's close fail harmlessly instead of closing a number that may have been
  // reused.
  master_ = -1;
}

bool PtyChild::wait_for_output(std::string_view text, std::size_t from) {
  const auto end = std::chrono::steady_clock::now() + 5s;
  while (output_.find(text, from) == std::string::npos) {
    // Fails after 5 s, or as soon as the master reports that the child's side is gone.
    if (std::chrono::steady_clock::now() > end || read_some(master_, output_) < 0) return false;
  }
  return true;
}

std::string PtyChild::report() {
  std::string all;
  const auto end = std::chrono::steady_clock::now() + 5s;
  // Stops at end-of-file, once every copy of the write end is closed, or after 5 s.
  while (std::chrono::steady_clock::now() < end && read_some(report_, all) >= 0) {
  }
  return all;
}

int PtyChild::wait(bool read_output) {
  int status = 0;
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    // Past 10 s the child gets SIGKILL on every pass until waitpid finally reports it.
    if (std::chrono::steady_clock::now() > end) ::kill(pid_, SIGKILL);
    if (read_output) {
      read_some(master_, output_);
    } else {
      std::this_thread::sleep_for(10ms);
    }
  }
  reaped_ = true;
  // Drains whatever the child wrote before it ended.
  while (read_some(master_, output_) > 0) {
  }
  return status;
}

testing::AssertionResult PtyChild::wait_blocked_writing() const {
  return test_support::wait_blocked_writing(pid_, 5s);
}

bool PtyChild::wait_stopped(int sig) {
  const auto end = std::chrono::steady_clock::now() + 5s;
  int status = 0;
  while (std::chrono::steady_clock::now() < end) {
    if (::waitpid(pid_, &status, WNOHANG | WUNTRACED) == pid_) {
      // Any other state change reported here, such as an exit, ends the wait with false at once.
      return WIFSTOPPED(status) && WSTOPSIG(status) == sig;
    }
    read_some(master_, output_);
  }
  return false;
}

termios PtyChild::modes_now() const {
  termios now{};
  ::tcgetattr(slave_, &now);
  return now;
}

}  // namespace e2e
