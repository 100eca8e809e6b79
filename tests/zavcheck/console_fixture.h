// A console over the in-memory back end, with the keys of one scripted session.
// What it tells of the screen is what the next wait for a key would show.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/memory_backend.h"

namespace test_support {

struct MemoryConsole {
  explicit MemoryConsole(console::Point size = {80, 25}) : backend(size), con(backend) {}

  std::string row(std::uint32_t y) const {
    con.present();
    return backend.shown_row(y);
  }
  const console::Cell& cell(std::uint32_t x, std::uint32_t y) const { return shown().at(x, y); }
  console::Point cursor() const {
    con.present();
    return backend.shown_cursor();
  }
  const console::Grid& shown() const {
    con.present();
    return backend.shown();
  }
  // Row y trimmed of its trailing spaces.
  std::string text(std::uint32_t y) const {
    std::string r = row(y);
    r.erase(r.find_last_not_of(' ') + 1);
    return r;
  }

  // Mutable: presenting what was drawn changes nothing the session sees.
  mutable console::MemoryBackend backend;
  mutable console::Console con;
};

}  // namespace test_support
