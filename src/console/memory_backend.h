// A back end without a terminal, for tests: keys are fed in beforehand as the
// characters READKEY is to return, and what the facility last showed can be read.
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
  std::size_t keys_left() const { return keys_.size(); }

  // The grid and cursor of the last show; std::logic_error before the first.
  const Grid& shown() const;
  Point shown_cursor() const { return cursor_; }
  // The characters of row y of the last shown grid.
  std::string shown_row(std::uint32_t y) const;

  Point screen_size() override { return size_; }
  void show(const Grid& grid, Point cursor) override;
  std::uint8_t read_key() override;  // throws OutOfKeys when none is left

 private:
  Point size_;
  std::deque<std::uint8_t> keys_;
  std::size_t keys_read_ = 0;
  std::optional<Grid> shown_;
  Point cursor_;
};

}  // namespace console
