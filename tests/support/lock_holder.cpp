/*
 * Forks a child that opens the file, takes the lock and reports errno, or 0, over the ready pipe,
 * which the constructor waits on. The child then blocks reading the release pipe until release
 * closes its write end and reaps it, and the lock ends with that process.
 */
#include "lock_holder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace test_support {

namespace {

// In the child of a process that may have threads: async-signal-safe calls only.
[[noreturn]] void hold(const char* name, LockHolder::Lock lock, int ready, int release) {
  // Only its two pipes: a terminal's master kept open here would keep that
  // terminal from hanging up.
  const int low = ready < release ? ready : release;
  const int high = ready < release ? release : ready;
  // Closes the gaps around the two pipes, keeping 0 to 2 and them; ready 5 and release 8 close 3
  // to 4, 6 to 7 and 9 upward.
  if (low > 3) ::close_range(3, static_cast<unsigned>(low - 1), 0);
  if (high > low + 1) ::close_range(static_cast<unsigned>(low + 1), static_cast<unsigned>(high - 1), 0);
  ::close_range(static_cast<unsigned>(high + 1), ~0U, 0);
  const int fd = ::open(name, O_RDWR | O_CLOEXEC);
  int error = 0;
  // A failed lock that left errno at 0 still reports nonzero, as EPROTO.
  if (fd < 0 || !lock(fd)) error = errno != 0 ? errno : EPROTO;
  if (::write(ready, &error, sizeof error) != static_cast<ssize_t>(sizeof error)) ::_exit(1);
  char byte;
  // read returns 0 once the parent closes its write end.
  while (::read(release, &byte, 1) < 0 && errno == EINTR) {
  }
  ::_exit(0);
}

}  // namespace

bool LockHolder::exclusive_flock(int fd) { return ::flock(fd, LOCK_EX) == 0; }

LockHolder::LockHolder(const std::filesystem::path& file, Lock lock) {
  int ready_pipe[2];
  int release_pipe[2];
  if (::pipe2(ready_pipe, O_CLOEXEC) != 0 || ::pipe2(release_pipe, O_CLOEXEC) != 0)
    throw std::system_error(errno, std::generic_category(), "pipe2");
  const std::string name = file.string();
  pid_ = ::fork();
  if (pid_ < 0) throw std::system_error(errno, std::generic_category(), "fork");
  if (pid_ == 0) hold(name.c_str(), lock, ready_pipe[1], release_pipe[0]);
  ::close(ready_pipe[1]);
  ::close(release_pipe[0]);
  release_fd_ = release_pipe[1];
  int error = EPROTO;
  const ssize_t n = ::read(ready_pipe[0], &error, sizeof error);
  ::close(ready_pipe[0]);
  // A short read means the child ended before reporting, and error stays EPROTO.
  if (n != static_cast<ssize_t>(sizeof error) || error != 0) {
    release();
    throw std::system_error(error, std::generic_category(), "another process locking " + name);
  }
}

void LockHolder::release() {
  if (pid_ <= 0) return;
  ::close(release_fd_);
  int status;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

}  // namespace test_support
