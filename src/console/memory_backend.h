// A back end without a terminal, for tests: keys are fed in beforehand as the
// characters READKEY is to return, with changes of the screen's size and the
// passing of time among them, and what the facility last showed can be read.
// Its clock moves only when the fed time passes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/console.h"

namespace console {

// READKEY was called with no fed key left: the test fed too few, or the code
// under test reads more keys than it should.
class OutOfKeys : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class MemoryBackend final : public Backend {
 public:
  explicit MemoryBackend(Point size = {80, 25});

  // Characters for READKEY, in order; "\0H"sv is the Up key.
  void feed(std::string_view keys);
  // After the keys fed so far, the screen takes this size.
  void feed_resize(Point size);
  // After the keys fed so far, the clock moves on by `quiet` with no key; a
  // wait whose deadline falls within it ends there with TIMEOUT, and the rest
  // of the quiet time is still to come.
  void feed_quiet(Clock::duration quiet);
  // What is fed and not yet read: keys, changes of size and quiet times.
  std::size_t keys_left() const { return input_.size(); }

  // The grid and cursor of the last show; std::logic_error before the first.
  const Grid& shown() const;
  Point shown_cursor() const { return cursor_; }
  // The characters of row y of the last shown grid.
  std::string shown_row(std::uint32_t y) const;
  // How often the grid was shown, how often the whole screen was asked to be
  // shown again, and how often the bell rang.
  int shows() const { return shows_; }
  int redraws() const { return redraws_; }
  int bells() const { return bells_; }

  Point screen_size() override { return size_; }
  Clock::time_point now() override { return now_; }
  void show(const Grid& grid, Point cursor) override;
  void redraw() override { ++redraws_; }
  void bell() override { ++bells_; }
  // Throws OutOfKeys when nothing is left, or only quiet time with no deadline
  // within it: the wait would never end.
  Event read_key(Deadline deadline) override;

 private:
  struct Input {
    Event::Type type;  // TIMEOUT: quiet time
    std::uint8_t key = 0;
    Point size;
    Clock::duration quiet{};
  };

  Point size_;
  Clock::time_point now_{};
  std::deque<Input> input_;
  std::size_t keys_read_ = 0;
  std::optional<Grid> shown_;
  Point cursor_;
  int shows_ = 0;
  int redraws_ = 0;
  int bells_ = 0;
};

}  // namespace console
