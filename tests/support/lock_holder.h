// Another process holding a lock on a file, as another program sharing the
// file would: POSIX record locks of the test's own process would not conflict
// with the program's. The lock lasts until released or destroyed.
#pragma once

#include <sys/types.h>

#include <filesystem>

namespace test_support {

class LockHolder {
 public:
  // Takes a lock on the file, opened for reading and writing; false when it
  // cannot. It runs in the holder's process, which may make only
  // async-signal-safe calls.
  using Lock = bool (*)(int fd);
  static bool exclusive_flock(int fd);

  // Returns once the lock is held; throws std::system_error when it cannot be.
  explicit LockHolder(const std::filesystem::path& file, Lock lock = exclusive_flock);
  ~LockHolder() { release(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  // Returns once the holder has ended, and with it the lock.
  void release();

 private:
  pid_t pid_ = -1;
  int release_fd_ = -1;
};

}  // namespace test_support
