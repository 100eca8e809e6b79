#include "console/memory_backend.h"

#include <string>

namespace console {

MemoryBackend::MemoryBackend(Point size) : size_(size) {}

void MemoryBackend::feed(std::string_view keys) {
  for (const char c : keys) input_.push_back({static_cast<std::uint8_t>(c), {}});
}

void MemoryBackend::feed_resize(Point size) { input_.push_back({std::nullopt, size}); }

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
}

std::optional<std::uint8_t> MemoryBackend::read_key() {
  if (input_.empty()) {
    throw OutOfKeys("MemoryBackend: READKEY called after all " + std::to_string(keys_read_) +
                    " fed keys and sizes were read");
  }
  const Input next = input_.front();
  input_.pop_front();
  ++keys_read_;
  if (!next.key) size_ = next.size;
  return next.key;
}

}  // namespace console
