// The terminal as found and the signals that give it back: what each signal
// asks of the terminal, the handlers, the patience that bounds how long giving
// back waits, and the wait for input that those signals interrupt.
#include "console/terminal_signals.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <initializer_list>
#include <string>

#include "common/fatal.h"

namespace console::signals {
namespace {

enum class Kind {
  NONE,      // left as it is
  ENDING,    // the default action ends the process: give back first
  STOP,      // it stops the process: give back, and take again when it goes on
  CONTINUE,  // the process goes on: take the terminal again
  RESIZE,    // the terminal's size changed: lay the screen out again
};

// Kept at namespace scope because the signal handlers and common::fatal's
// cleanup reach it. Only one Terminal exists at a time.
struct SavedTerminal {
  int in_fd = -1;
  int out_fd = -1;
  termios modes{};                                  // as found
  std::string_view give_back_bytes;                 // what undoes the taking
  std::array<Kind, NSIG> kinds{};                   // by signal number
  std::array<struct sigaction, NSIG> actions{};     // as found at start-up
  std::array<bool, NSIG> replaced{};                // by a handler of ours
  // Interrupts a write that the terminal does not take while giving back.
  int patience_signal = 0;
  timer_t patience_timer{};
  volatile std::sig_atomic_t patience_over = 0;
  // Ours until given back for good: every way out and every stop gives it back.
  volatile std::sig_atomic_t owned = 0;
  // The process went on after a stop: the terminal is to be taken again and the
  // screen drawn afresh, by the code that reads keys or draws, not by a handler.
  volatile std::sig_atomic_t resumed = 0;
  // The terminal may have another size: the code that reads keys tells of it.
  volatile std::sig_atomic_t resized = 0;
};
SavedTerminal saved;

// What each signal asks of the terminal. Every signal not named here ends the
// process by its default action, the real-time ones among them.
Kind kind_of(int sig) {
  switch (sig) {
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
      return Kind::STOP;
    case SIGCONT:
      return Kind::CONTINUE;
    case SIGWINCH:
      return Kind::RESIZE;
    case SIGCHLD:  // ignored by default
    case SIGURG:
    case SIGKILL:  // cannot be caught
    case SIGSTOP:
    case SIGPIPE:  // ignored by the program: a failed write is then an error it reports
    case SIGXFSZ:
      return Kind::NONE;
    default:
      // Between SIGSYS and SIGRTMIN lie the C library's own signals.
      if (sig == saved.patience_signal || (sig > SIGSYS && sig < SIGRTMIN)) return Kind::NONE;
      return Kind::ENDING;
  }
}

sigset_t signal_set(std::initializer_list<Kind> kinds) {
  sigset_t set;
  sigemptyset(&set);
  for (int sig = 1; sig < NSIG; ++sig) {
    for (const Kind k : kinds) {
      if (saved.kinds[static_cast<std::size_t>(sig)] == k) sigaddset(&set, sig);
    }
  }
  return set;
}

const std::initializer_list<Kind> ALL_HANDLED = {Kind::ENDING, Kind::STOP, Kind::CONTINUE,
                                                 Kind::RESIZE};

// How long giving back waits for a terminal that takes no output: one whose
// reader has stalled must not keep the process from ending or stopping.
constexpr time_t GIVE_BACK_PATIENCE_S = 1;

// Async-signal-safe.
void set_patience(bool on) {
  itimerspec when{};
  if (on) {
    // Again and again, not once: a signal that came just before the write began
    // would otherwise leave it waiting for ever.
    when.it_value.tv_sec = GIVE_BACK_PATIENCE_S;
    when.it_interval.tv_sec = GIVE_BACK_PATIENCE_S;
  }
  ::timer_settime(saved.patience_timer, 0, &when, nullptr);
}

extern "C" void on_patience_over(int) { saved.patience_over = 1; }

// Writes `bytes` for as long as the terminal takes them, each write bounded by
// the patience, which starts anew whenever some bytes went. The descriptor's
// flags stay as found: its open file is shared, with the shell among others,
// and a flag changed on it would outlive a process killed meanwhile. When
// someone else left it non-blocking, poll waits instead of the write, bounded
// the same way. Only async-signal-safe calls: timer_settime, write and poll.
void write_with_patience(int fd, std::string_view bytes) {
  set_patience(true);
  saved.patience_over = 0;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      set_patience(true);
      saved.patience_over = 0;
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd out{fd, POLLOUT, 0};
      if (::poll(&out, 1, -1) >= 0 || errno == EINTR) {
        if (saved.patience_over == 0) continue;
      }
      break;
    }
    if (n < 0 && errno == EINTR && saved.patience_over == 0) continue;
    break;
  }
  set_patience(false);
}

// The terminal given back, for a stop (it is taken again once the process goes
// on) or for a signal that ends the process; give_back_for_good does the rest.
// Only async-signal-safe calls: tcsetattr, tcgetpgrp, getpgrp and those of
// write_with_patience. The modes come first, as they matter most and never wait
// for output. Errors are not reported: this runs on the way out or to a stop,
// where the terminal may be gone already. A process in the background leaves the
// terminal alone: it gave the terminal back when it stopped, and the modes now
// belong to the job in front.
void give_back() {
  if (saved.owned == 0) return;
  const pid_t front = ::tcgetpgrp(saved.in_fd);
  if (front != -1 && front != ::getpgrp()) return;
  ::tcsetattr(saved.in_fd, TCSANOW, &saved.modes);
  write_with_patience(saved.out_fd, saved.give_back_bytes);
}

struct sigaction default_action() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  return action;
}

extern "C" void on_ending_signal(int sig) {
  const int saved_errno = errno;
  give_back();
  // End as the signal asks: with its default action. The signal is blocked while
  // its handler runs, so it takes effect as soon as the handler returns.
  const struct sigaction end = default_action();
  ::sigaction(sig, &end, nullptr);
  ::raise(sig);
  errno = saved_errno;
}

extern "C" void on_stop_signal(int sig) {
  const int saved_errno = errno;
  give_back();
  // Stop as the signal asks, here and now: its default action, with the signal
  // let through. Once continued the process goes on from here. (For an orphaned
  // process group the kernel drops the signal instead, and it goes on at once.)
  const struct sigaction stop = default_action();
  struct sigaction ours {};
  ::sigaction(sig, &stop, &ours);
  sigset_t just_this;
  sigset_t before;
  sigemptyset(&just_this);
  sigaddset(&just_this, sig);
  ::sigprocmask(SIG_UNBLOCK, &just_this, &before);
  ::raise(sig);
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  ::sigaction(sig, &ours, nullptr);
  saved.resumed = 1;
  saved.resized = 1;  // the window may have changed while another job had it
  errno = saved_errno;
}

// Also after a stop this process never saw, such as SIGSTOP's.
extern "C" void on_continue(int) {
  saved.resumed = 1;
  saved.resized = 1;
}

extern "C" void on_window_change(int) { saved.resized = 1; }

void replace_action(int sig, const struct sigaction& action) {
  const auto i = static_cast<std::size_t>(sig);
  if (::sigaction(sig, &action, nullptr) != 0) {
    common::fatal("cannot install the terminal's signal handlers: " + common::error_text());
  }
  saved.replaced[i] = true;
}

// The signal and the timer that bound how long giving back waits. Before the
// terminal is taken: until then a failure has nothing to give back.
void prepare_patience() {
  saved.patience_signal = SIGRTMIN;
  const auto i = static_cast<std::size_t>(saved.patience_signal);
  if (::sigaction(saved.patience_signal, nullptr, &saved.actions[i]) != 0) {
    common::fatal("cannot read the terminal's signal actions: " + common::error_text());
  }
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // not restarted: the write it interrupts is to give up
  action.sa_handler = on_patience_over;
  replace_action(saved.patience_signal, action);
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = saved.patience_signal;
  if (::timer_create(CLOCK_MONOTONIC, &event, &saved.patience_timer) != 0) {
    common::fatal("cannot make the terminal's timer: " + common::error_text());
  }
}

// A signal found ignored stays ignored: whoever started the program asked for
// that (nohup for SIGHUP, a shell for SIGINT and SIGQUIT in a background job).
// One found with a handler keeps it: someone in this process wants it.
void install_handlers() {
  for (int sig = 1; sig < NSIG; ++sig) saved.kinds[static_cast<std::size_t>(sig)] = kind_of(sig);
  for (int sig = 1; sig < NSIG; ++sig) {
    const auto i = static_cast<std::size_t>(sig);
    const Kind kind = saved.kinds[i];
    if (kind == Kind::NONE) continue;
    if (::sigaction(sig, nullptr, &saved.actions[i]) != 0) {
      common::fatal("cannot read the terminal's signal actions: " + common::error_text());
    }
    if (saved.actions[i].sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    // One handled signal at a time. A call that a stop, a continue or a change
    // of size interrupts goes on after it (poll still returns EINTR, which the
    // key loop needs).
    action.sa_mask = signal_set(ALL_HANDLED);
    action.sa_flags = kind == Kind::ENDING ? 0 : SA_RESTART;
    action.sa_handler = kind == Kind::ENDING   ? on_ending_signal
                        : kind == Kind::STOP   ? on_stop_signal
                        : kind == Kind::RESIZE ? on_window_change
                                               : on_continue;
    replace_action(sig, action);
  }
}

}  // namespace

void take_over(int in_fd, int out_fd, const termios& found, std::string_view give_back_bytes) {
  saved.in_fd = in_fd;
  saved.out_fd = out_fd;
  saved.modes = found;
  saved.give_back_bytes = give_back_bytes;
  saved.resumed = 0;
  saved.resized = 0;
  prepare_patience();
  saved.owned = 1;
  common::set_fatal_cleanup(give_back_for_good);
  install_handlers();
}

// Normal end and common::fatal's cleanup. The handled signals wait meanwhile, so
// that none can find the terminal half given back; one that arrived is then
// handled by the action found at start-up.
void give_back_for_good() {
  const sigset_t block = signal_set(ALL_HANDLED);
  sigset_t before;
  ::sigprocmask(SIG_BLOCK, &block, &before);
  give_back();
  saved.owned = 0;
  for (int sig = 1; sig < NSIG; ++sig) {
    const auto i = static_cast<std::size_t>(sig);
    if (saved.replaced[i]) ::sigaction(sig, &saved.actions[i], nullptr);
    saved.replaced[i] = false;
  }
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

void let_go() {
  ::timer_delete(saved.patience_timer);
  common::set_fatal_cleanup(nullptr);
}

bool take_resumed() {
  if (saved.resumed == 0 || saved.owned == 0) return false;
  saved.resumed = 0;
  return true;
}

bool take_resized() {
  if (saved.resized == 0) return false;
  saved.resized = 0;
  return true;
}

StopsHeld::StopsHeld() {
  const sigset_t stops = signal_set({Kind::STOP});
  ::sigprocmask(SIG_BLOCK, &stops, &before_);
}

StopsHeld::~StopsHeld() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }

// Waits until the input is readable or `wait` is over, whichever comes first;
// without limit when there is no wait. A stop, a continue or a change of size
// interrupts it (EINTR), also one that came just before it began: those
// signals are let through only inside ppoll, so none slips in between the
// check and the wait.
int wait_for_input(int fd, std::optional<KeyDecoder::Duration> wait) {
  const sigset_t interrupting = signal_set({Kind::STOP, Kind::CONTINUE, Kind::RESIZE});
  sigset_t before;
  ::sigprocmask(SIG_BLOCK, &interrupting, &before);
  int ready = -1;
  if (saved.resumed != 0 || saved.resized != 0) {
    errno = EINTR;
  } else {
    timespec limit{};
    if (wait) {
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(*wait).count();
      limit.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
      limit.tv_nsec = static_cast<long>(ns % 1'000'000'000);
    }
    pollfd input{fd, POLLIN, 0};
    ready = ::ppoll(&input, 1, wait ? &limit : nullptr, &before);
  }
  const int saved_errno = errno;
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  errno = saved_errno;
  return ready;
}

}  // namespace console::signals
