// A function of the test run as a child process on a fresh pseudo-terminal:
// for tests of the terminal back end itself, which needs the pty as its own
// terminal. The test holds the master side; the child reports on a pipe.
#pragma once

#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace e2e {

// Where the child runs.
enum class Start {
  // A session of its own with the pty as its controlling terminal, so that a
  // hang-up reaches it. Its process group is orphaned, and the kernel drops stop
  // signals for those.
  SESSION,
  // A process group of its own in the test's session, as a shell starts a job:
  // stop signals stop it. The pty is its terminal but not its controlling one.
  JOB,
};

// The child's end of a failed report: a wait status the test cannot take for
// a body that ran to its end.
inline constexpr int kReportFailedExit = 121;

// Writes the bytes whole to the report pipe (or any descriptor); a failure ends
// the child with kReportFailedExit. Async-signal-safe, for handlers too.
void tell(int fd, std::string_view bytes);

// A child process on the slave side of a fresh pty, as its standard input and
// output; the test holds the master, a descriptor of the slave to look at its
// modes, and a pipe on which the child reports. The destructor kills and reaps
// a child still running.
class PtyChild {
 public:
  explicit PtyChild(const std::function<void(int report_fd)>& body, winsize size = {25, 80, 0, 0},
                    Start start = Start::SESSION);
  ~PtyChild();
  PtyChild(const PtyChild&) = delete;
  PtyChild& operator=(const PtyChild&) = delete;

  // Throws std::system_error when the keys cannot be written.
  void type(std::string_view keys) const;
  // The terminal takes another size; its foreground process group gets SIGWINCH.
  void resize(winsize size) const;
  // The flags of the open file the child's standard input and output share with
  // the test (O_NONBLOCK among them).
  int file_flags() const;
  void signal(int sig) const;
  // Reads what the child sends to the terminal for `how_long`, or stops reading
  // it for that long: the pty's buffer then fills.
  void read_output_for(std::chrono::milliseconds how_long);
  // The terminal hangs up, as when its window is closed.
  void hang_up();

  // Reads what the child sent to the terminal until `text` has arrived, after
  // the first `from` bytes.
  bool wait_for_output(std::string_view text, std::size_t from = 0);
  // Everything the child reported, up to its end.
  std::string report();
  // The wait status; the terminal's output is read meanwhile so that the child
  // never blocks on a full pty, unless the test wants it stalled. A child that
  // hangs is killed.
  int wait(bool read_output = true);
  // Until the child blocks in a write to its standard output (the terminal),
  // the test reading none of it meanwhile.
  testing::AssertionResult wait_blocked_writing() const;
  // Whether the child stops by `sig` within a few seconds.
  bool wait_stopped(int sig);

  const std::string& output() const { return output_; }
  termios modes_before() const { return before_; }
  termios modes_now() const;

 private:
  int master_ = -1;
  int slave_ = -1;
  int report_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  termios before_{};
  std::string output_;
};

}  // namespace e2e
