// The terminal as found, and giving it back on every way out: the handlers of
// the signals that end, stop and continue the process or change the window's
// size, and common::fatal's cleanup. Terminal's part, not the console's
// interface: one Terminal at a time takes over, and only it calls these.
#pragma once

#include <signal.h>
#include <termios.h>

#include <optional>
#include <string_view>

#include "console/key_decoder.h"

namespace console::signals {

// Keeps the descriptors, the modes `found` and the bytes that undo the taking
// (static: a handler may send them at any time), then installs the handlers
// and makes giving back common::fatal's cleanup. A failure ends the run
// through common::fatal.
void take_over(int in_fd, int out_fd, const termios& found, std::string_view give_back_bytes);

// Gives the terminal back for good: the modes as found and the bytes that undo
// the taking, then the signal actions as found. The handled signals wait
// meanwhile, so that none finds the terminal half given back; one that came
// is then handled by the action found. Doing it again does nothing.
void give_back_for_good();

// After give_back_for_good, the end of the take-over: the patience timer goes,
// and common::fatal has nothing to give back.
void let_go();

// Whether the process went on after a stop while the terminal is still taken,
// once for each time: the terminal is then to be taken again and the screen
// drawn afresh, here and not in a handler.
bool take_resumed();

// Whether the window may have changed size since the last call.
bool take_resized();

// Holds back the stop signals for the life of the object: a stop then waits
// until a frame is all out.
class StopsHeld {
 public:
  StopsHeld();
  ~StopsHeld();
  StopsHeld(const StopsHeld&) = delete;
  StopsHeld& operator=(const StopsHeld&) = delete;

 private:
  sigset_t before_;
};

// Waits until `fd` is readable or `wait` is over, whichever comes first;
// without limit when there is no wait. Returns as ppoll does: a stop, a
// continue or a change of size interrupts it (EINTR), also one that came just
// before it began.
int wait_for_input(int fd, std::optional<KeyDecoder::Duration> wait);

}  // namespace console::signals
