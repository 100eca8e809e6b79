// Writing a whole buffer to a descriptor that someone else made non-blocking.
#include "common/write_all.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <chrono>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

struct Pipe {
  int read_end = -1;
  int write_end = -1;
  Pipe() {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    read_end = fds[0];
    write_end = fds[1];
  }
  ~Pipe() {
    if (read_end >= 0) ::close(read_end);
    if (write_end >= 0) ::close(write_end);
  }
};

// Far more than a pipe holds, so that the writer meets a full pipe many times.
const std::string BYTES = [] {
  std::string bytes(1 << 20, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
  return bytes;
}();

TEST(WriteAll, ANonBlockingPipeToASlowReaderGetsEveryByteAndKeepsItsFlags) {
  Pipe pipe;
  const int flags = ::fcntl(pipe.write_end, F_GETFL) | O_NONBLOCK;
  ASSERT_EQ(::fcntl(pipe.write_end, F_SETFL, flags), 0);
  std::string received;
  std::thread reader([&] {
    std::this_thread::sleep_for(50ms);  // the pipe is full before the first read
    char buf[4096];
    ssize_t n;
    while ((n = ::read(pipe.read_end, buf, sizeof buf)) > 0) {
      received.append(buf, static_cast<std::size_t>(n));
      if (received.size() % (64 * 1024) < sizeof buf) std::this_thread::sleep_for(1ms);
    }
  });
  const bool written = common::write_all(pipe.write_end, BYTES);
  const int flags_after = ::fcntl(pipe.write_end, F_GETFL);
  ::close(pipe.write_end);
  pipe.write_end = -1;
  reader.join();
  EXPECT_TRUE(written) << std::strerror(errno);
  EXPECT_EQ(flags_after, flags);
  EXPECT_TRUE(received == BYTES) << received.size() << " of " << BYTES.size() << " bytes";
}

// Waiting for a full pipe ends when its reader goes away: the failure is
// reported, not waited for.
TEST(WriteAll, ANonBlockingPipeWhoseReaderLeavesWhileFullFails) {
  Pipe pipe;
  ::signal(SIGPIPE, SIG_IGN);
  ASSERT_EQ(::fcntl(pipe.write_end, F_SETFL, ::fcntl(pipe.write_end, F_GETFL) | O_NONBLOCK), 0);
  std::thread leaver([&] {
    std::this_thread::sleep_for(50ms);
    ::close(pipe.read_end);
  });
  const bool written = common::write_all(pipe.write_end, BYTES);
  const int error = errno;
  leaver.join();
  pipe.read_end = -1;
  EXPECT_FALSE(written);
  EXPECT_EQ(error, EPIPE) << std::strerror(error);
}

}  // namespace
