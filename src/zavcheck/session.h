// The screen of the run at the console and the wait for its keys: the header
// band and the work area, the verdict on show (in large letters with --big,
// gone when its time is up with --clear-after), and a resized screen laid out
// again with the prompt on show drawn afresh.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "console/console.h"
#include "zavcheck/check.h"
#include "zavcheck/main_routine.h"
#include "zavcheck/prompts.h"

namespace zavcheck {

class Session {
 public:
  // The screen is the console's as it is, the whole of it the active window,
  // until lay_out.
  Session(console::Console& con, const ConsoleOptions& options);

  console::Console& console() { return con_; }

  // The header band with the banner, and the work area below it, cleared and
  // made the active window: the screen from now on. With a bottom row of 3 or
  // less there is no room for a work area: the band, cleared, becomes it.
  void lay_out();

  // The next whole key, while `shown` waits for it on the screen. Meanwhile a
  // resize lays the screen out again, the work area keeping what it showed as
  // far as it fits (or showing the large verdict again), and `shown` draws
  // itself again; when the verdict's time is up, the work area is cleared and
  // `shown` drawn again on its first row.
  console::Key next_key(Prompt& shown);
  // The same, but nothing once `until` has passed.
  std::optional<console::Key> next_key(Prompt& shown, console::Clock::time_point until);

  // Below the row the cursor is on; with --big alone in the work area, above
  // the prompt that follows it. Its time starts now.
  void show_verdict(const Verdict& verdict);

  // With --big the work area holds the verdict alone with the prompt below
  // it: what an exit question that wrapped left above the prompt goes.
  void after_question();

  // For a screen that takes the work area's place (the large confirmation):
  // the verdict is no longer on show, and its time no longer runs.
  void forget_verdict();

  // The whole screen, cleared.
  void clear();

 private:
  struct BigVerdict {
    bool good;
    std::string shown;
  };

  std::optional<console::Key> wait(Prompt& shown, console::Deadline until);
  std::uint32_t work_width() const;
  void show_big_verdict(std::uint32_t prompt_rows);
  void lay_out_again(Prompt& shown, const console::ScreenState& before);
  void clear_verdict(Prompt& shown);

  console::Console& con_;
  const ConsoleOptions options_;
  // The screen's right column and bottom row, as the last layout found them.
  std::uint8_t right_;
  std::uint8_t bottom_;
  bool laid_out_ = false;
  console::KeyJoin keys_;
  console::Deadline clear_at_;     // when the verdict on show leaves the screen
  std::optional<BigVerdict> big_;  // with --big, the verdict on show
};

}  // namespace zavcheck
