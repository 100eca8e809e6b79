/*
 * Replays fed input to read_key as one queue of keys, resizes and quiet spans, and records the
 * grid and cursor last passed to show. read_key takes entries from the front: a quiet span moves
 * the fake clock, a resize changes the size screen_size reports, and a key comes back as it was
 * fed. The clock moves nowhere else, so a test decides exactly when a deadline passes.
 */
#include "console/memory_backend.h"

#include <string>

namespace console {

MemoryBackend::MemoryBackend(Point size) : size_(size) {}

void MemoryBackend::feed(std::string_view keys) {
  for (const char c : keys) input_.push_back({Event::Type::KEY, static_cast<std::uint8_t>(c), {}, {}});
}

void MemoryBackend::feed_resize(Point size) { input_.push_back({Event::Type::RESIZE, 0, size, {}}); }

void MemoryBackend::feed_quiet(Clock::duration quiet) {
  input_.push_back({Event::Type::TIMEOUT, 0, {}, quiet});
}

const Grid& MemoryBackend::shown() const {
  if (!shown_) throw std::logic_error("MemoryBackend: nothing has been shown yet");
  return *shown_;
}

std::string MemoryBackend::shown_row(std::uint32_t y) const {
  const Grid& grid = shown();
  std::string row;
  for (std::uint32_t x = 1; x <= grid.width(); ++x) row += static_cast<char>(grid.at(x, y).ch);
  return row;
}

void MemoryBackend::show(const Grid& grid, Point cursor) {
  shown_ = grid;
  cursor_ = cursor;
  ++shows_;
}

Event MemoryBackend::read_key(Deadline deadline) {
  for (;;) {
    // Checked before the queue is looked at, so a deadline at or before the clock gives TIMEOUT
    // even when nothing is left fed.
    if (deadline && *deadline <= now_) return {Event::Type::TIMEOUT, 0, {}, {}};
    if (input_.empty()) {
      throw OutOfKeys("MemoryBackend: READKEY called after all " + std::to_string(keys_read_) +
                      " fed keys, sizes and quiet times were read");
    }
    Input& next = input_.front();
    if (next.type == Event::Type::TIMEOUT) {
      // A span that reaches past the deadline is split: with now 0, a 30 ms deadline and 50 ms
      // fed, the clock stops at 30, TIMEOUT returns, and 20 ms stay at the front.
      if (deadline && *deadline < now_ + next.quiet) {
        next.quiet -= *deadline - now_;
        now_ = *deadline;
        return {Event::Type::TIMEOUT, 0, {}, {}};
      }
      now_ += next.quiet;
      input_.pop_front();
      ++keys_read_;
      continue;
    }
    // Copied before pop_front, which would leave the reference dangling.
    const Input taken = next;
    input_.pop_front();
    ++keys_read_;
    if (taken.type == Event::Type::RESIZE) {
      size_ = taken.size;
      return {Event::Type::RESIZE, 0, {}, {}};
    }
    return {Event::Type::KEY, taken.key, {}, {}};
  }
}

}  // namespace console
