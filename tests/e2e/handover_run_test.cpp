// The terminal as the program takes it from the shell and gives it back: keys
// typed before the program took it, and the shell's screen afterwards in a
// terminal multiplexer that keeps the alternate screen after a resize.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "files.h"
#include "log_records.h"
#include "pty_session.h"
#include "zavcheck_session.h"

namespace {

using namespace std::chrono_literals;
using e2e::PtySession;
using test_support::TempDir;

// Typed while the shell's modes were still on: Enter arrives as LF (ICRNL).
// The line is checked on its own, and the next one is another move.
TEST(Handover, ALineTypedBeforeTheProgramStartsIsCheckedAsALine) {
  TempDir dir;
  e2e::SessionOptions options = e2e::zavcheck_in(dir);
  options.program = "/bin/sh";
  options.args = {"-c", "sleep 0.5; exec \"$0\"", ZAVCHECK_PATH};
  PtySession run(options);
  run.send("cat dog\n");
  ASSERT_TRUE(run.wait_for_text(4, "GOOD   cat dog"));
  ASSERT_TRUE(run.wait_for_text(5, "check> "));
  run.send("cat xyzzy\n");
  ASSERT_TRUE(run.wait_for_text(5, " BAD   cat xyzzy"));
  e2e::end_run(run);
  EXPECT_EQ(test_support::log_records(test_support::read_file(dir / "zavcheck.log")),
            (std::vector<std::string>{"GOOD   cat dog", " BAD   cat xyzzy*"}));
}

// What a shell command prints; empty when it fails.
std::string shell_output(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  return ::pclose(pipe) == 0 ? out : std::string();
}

// A tmux server of the test's own, ended with the test.
class Tmux {
 public:
  Tmux() : command_("tmux -L zavcheck-test-" + std::to_string(::getpid()) + " -f /dev/null ") {}
  ~Tmux() { shell_output(command_ + "kill-server 2>/dev/null"); }
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  std::string operator()(const std::string& args) const { return shell_output(command_ + args); }
  bool wait_for(const std::string& text) const {
    for (auto end = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < end;) {
      if ((*this)("capture-pane -p -t t").find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

 private:
  std::string command_;
};

// The program's run in a tmux window of 80 by 25 that starts `command` in `dir`,
// up to the end of the run: a line checked, then resized by `resize` before
// the run is ended at the exit question. What the window shows after that.
std::string pane_after_a_run(const Tmux& tmux, const TempDir& dir, const std::string& command,
                             const std::function<void()>& resize = {}) {
  tmux("new-session -d -x 80 -y 25 -s t \"cd '" + dir.path().string() + "' && " + command + "\"");
  EXPECT_TRUE(tmux.wait_for("check>"));
  tmux("send-keys -t t cat Enter");
  EXPECT_TRUE(tmux.wait_for("GOOD"));
  if (resize) resize();
  tmux("send-keys -t t Enter");
  EXPECT_TRUE(tmux.wait_for("Do you want to end the program?"));
  tmux("send-keys -t t y");
  EXPECT_TRUE(tmux.wait_for("END"));
  return tmux("capture-pane -p -e -t t");
}

// tmux keeps the cells of the alternate screen and shows them on the shell's
// screen after a resize unless they were erased in the terminal's own colours.
// With -e, capture-pane writes every cell's colours that are not the default
// as SGR sequences: after the end there must be none.
TEST(Handover, InTmuxAfterResizesNoCellOfTheShellsScreenKeepsTheProgramsColours) {
  if (shell_output("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  const Tmux tmux;
  const std::string pane =
      pane_after_a_run(tmux, dir, "clear && printf 'MARKER\\n' && '" ZAVCHECK_PATH "'; printf 'END\\n'; sleep 30", [&] {
        tmux("resize-window -t t -x 60 -y 15");
        std::this_thread::sleep_for(300ms);
        tmux("resize-window -t t -x 100 -y 30");
        std::this_thread::sleep_for(300ms);
      });
  EXPECT_NE(pane.find("MARKER\nEND\n"), std::string::npos) << pane;
  EXPECT_EQ(pane.find("\x1b["), std::string::npos) << "cells in colours:\n" << pane;
}

// GNU screen with its defaults has no alternate screen: the program draws on
// the shell's screen, which must be left in the terminal's own colours. Seen
// through tmux, which shows what screen draws.
TEST(Handover, InGnuScreenWithoutAnAlternateScreenNoCellKeepsTheProgramsColours) {
  if (shell_output("command -v tmux").empty() || shell_output("command -v screen").empty()) {
    GTEST_SKIP() << "tmux or GNU screen is not installed";
  }
  TempDir dir;
  const Tmux tmux;
  const std::string session = "zavcheck-test-" + std::to_string(::getpid());
  const std::string pane = pane_after_a_run(
      tmux, dir,
      "SCREENRC=/dev/null SYSSCREENRC=/dev/null screen -S " + session + " sh -c '" ZAVCHECK_PATH "; printf END; sleep 30'");
  shell_output("screen -S " + session + " -X quit");
  EXPECT_EQ(pane.find("\x1b["), std::string::npos) << "cells in colours:\n" << pane;
}

}  // namespace
