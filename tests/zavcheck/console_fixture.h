// A console over the in-memory back end, with the keys of one scripted session.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/memory_backend.h"

namespace test_support {

struct MemoryConsole {
  explicit MemoryConsole(console::Point size = {80, 25}) : backend(size), con(backend) {}

  std::string row(std::uint32_t y) const { return backend.shown_row(y); }
  const console::Cell& cell(std::uint32_t x, std::uint32_t y) const { return backend.shown().at(x, y); }
  console::Point cursor() const { return backend.shown_cursor(); }
  // Row y trimmed of its trailing spaces.
  std::string text(std::uint32_t y) const {
    std::string r = row(y);
    r.erase(r.find_last_not_of(' ') + 1);
    return r;
  }

  console::MemoryBackend backend;
  console::Console con;
};

}  // namespace test_support
