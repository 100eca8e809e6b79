// What the program's end-to-end tests share: a run of the built program in a
// fresh folder, and the steps of a session at its prompt.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files.h"
#include "pty_session.h"
#include "temp_dir.h"

namespace e2e {

// The program, started in `dir` (where its log goes) on a terminal of that size.
inline e2e::SessionOptions zavcheck_in(const test_support::TempDir& dir, int cols = 80, int rows = 25) {
  e2e::SessionOptions options;
  options.program = ZAVCHECK_PATH;
  options.working_directory = dir.path();
  options.cols = cols;
  options.rows = rows;
  return options;
}

// Row y without its trailing spaces.
inline std::string trimmed_row(const e2e::Screen& screen, int y) {
  std::string row = screen.row(y);
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

// Types each line at the first prompt and waits for its verdict; the prompt then
// stands on the row below the last verdict.
inline void check_lines(e2e::PtySession& run, const std::vector<std::string>& lines) {
  ASSERT_TRUE(run.wait_for_text(4, "check> "));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    run.send(lines[i] + "\r");
    ASSERT_TRUE(run.wait_for_text(5 + static_cast<int>(i), "check> "));
  }
}

// Ends a run at its exit question and checks the orderly end, exit code 0.
inline void end_run(e2e::PtySession& run) {
  run.send("\r");
  ASSERT_TRUE(run.wait_for_text("Do you want to end the program?"));
  run.send("y");
  ASSERT_EQ(run.wait_exit(), e2e::ExitStatus::exited(0));
}

}  // namespace e2e
