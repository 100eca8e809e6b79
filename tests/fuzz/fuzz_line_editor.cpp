// The line editor, the exit question and the confirmation of --confirm, fed
// the events of the in-memory console one at a time, with any screen, any
// keys and any changes of size. The first three bytes pick the screen's width
// and height (1 to 255 each) and the top row of the work area, the active
// window from there to the bottom over the whole width, as the checking loop
// has it; the fourth the options (bit 0 --confirm, bit 1 --big, bit 2 the accents
// folded of --lexicon); the rest are the
// characters READKEY returns, except that RESIZE_MARK and the two bytes after
// it change the screen's size (the work area then laid out again as the
// program does, its rows kept). The loop runs as the program's does until the
// keys run out. Checked: every line is normalised (a to z and single spaces,
// no space at either end) and no longer than the widest WINDMAXX - 8 while it
// was typed; the line editor is done only on Enter, the confirmation only on
// Tab or Backspace; after each prompt the cursor is at column 1 of a blank row
// and nothing outside the window has changed; on every show (before each
// wait for a key) the cursor is inside the window and the grid has the
// screen's size.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/memory_backend.h"
#include "zavcheck/confirm.h"
#include "zavcheck/prompts.h"

namespace {

using console::Cell;
using console::Console;
using console::Grid;
using console::Point;

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "line editor: %s\n", what);
    std::abort();
  }
}

// A MemoryBackend that checks every show against the console's active window.
class CheckedScreen final : public console::Backend {
 public:
  explicit CheckedScreen(Point size) : memory_(size) {}

  void watch(const Console& con) { con_ = &con; }
  console::MemoryBackend& memory() { return memory_; }

  Point screen_size() override { return memory_.screen_size(); }
  console::Clock::time_point now() override { return memory_.now(); }
  console::Event read_key(console::Deadline deadline) override {
    const console::Event event = memory_.read_key(deadline);
    if (event.type == console::Event::Type::KEY) ++keys_read_;
    return event;
  }
  void redraw() override { memory_.redraw(); }
  void bell() override { memory_.bell(); }
  std::size_t keys_read() const { return keys_read_; }
  // The widest the screen has been since the last call.
  std::uint32_t take_widest() {
    const std::uint32_t widest = widest_;
    widest_ = memory_.screen_size().x;
    return widest;
  }

  void show(const Grid& grid, Point cursor) override {
    const Point size = memory_.screen_size();
    check(grid.width() == size.x && grid.height() == size.y, "a grid of another size than the screen");
    if (con_ != nullptr) {
      check(cursor.x >= con_->WINDMINX() && cursor.x <= con_->WINDMAXX() &&
                cursor.y >= con_->WINDMINY() && cursor.y <= con_->WINDMAXY(),
            "the cursor outside the active window");
    } else {
      check(cursor.x >= 1 && cursor.x <= size.x && cursor.y >= 1 && cursor.y <= size.y,
            "the cursor outside the screen");
    }
    memory_.show(grid, cursor);
    widest_ = std::max(widest_, grid.width());
  }

 private:
  console::MemoryBackend memory_;
  const Console* con_ = nullptr;
  std::size_t keys_read_ = 0;
  std::uint32_t widest_ = 0;
};

constexpr char RESIZE_MARK = '\xFE';

void check_line(std::string_view line, std::uint32_t windmaxx) {
  const std::int64_t limit = static_cast<std::int64_t>(windmaxx) - 8;
  check(static_cast<std::int64_t>(line.size()) <= (limit > 0 ? limit : 0), "a line longer than WINDMAXX - 8");
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    check((c >= 'a' && c <= 'z') || c == ' ', "a line with a character other than a to z and space");
    if (c == ' ') {
      check(i > 0 && i + 1 < line.size(), "a line with a space at an end");
      check(line[i + 1] != ' ', "a line with two spaces in a row");
    }
  }
}

// Where the key that starts at `at` ends: a 0 comes with the code after it.
std::size_t after_key(std::string_view keys, std::size_t at) {
  return at < keys.size() && keys[at] == '\0' ? at + 2 : at + 1;
}

// Where the exit question's one key ends: Ctrl+L (12) never reaches it.
std::size_t after_answer(std::string_view keys, std::size_t at) {
  while (at < keys.size() && keys[at] == '\x0c') ++at;
  return after_key(keys, at);
}

// Where the keys after the first Enter from `at` begin; an extended key's code
// is never Enter, even when it is 13. Beyond the end when there is none.
std::size_t after_enter(std::string_view keys, std::size_t at) {
  while (at < keys.size() && keys[at] != '\r') at = after_key(keys, at);
  return at + 1;
}

// Where the keys after the first Tab or Backspace from `at` begin, the keys
// that judge or send back a line to be confirmed; an extended key's code is
// neither. Beyond the end when there is none.
std::size_t after_judgement(std::string_view keys, std::size_t at) {
  while (at < keys.size() && keys[at] != '\t' && keys[at] != '\b') at = after_key(keys, at);
  return at + 1;
}

// The window spans the width; above it the screen stays as it started. Nothing
// writes there, so a cell changed by mistake stays changed until looked at.
void check_above_window(CheckedScreen& screen, Console& con) {
  con.present();
  const Grid& grid = screen.memory().shown();
  for (std::uint32_t y = 1; y < con.WINDMINY(); ++y) {
    for (std::uint32_t x = 1; x <= grid.width(); ++x) {
      check(grid.at(x, y) == Cell{}, "a cell above the active window changed");
    }
  }
}

// After a prompt: the cursor at the window's column 1, on a row blank across
// the window.
void check_after_prompt(CheckedScreen& screen, Console& con) {
  con.present();
  const Point at = screen.memory().shown_cursor();
  check(at.x == con.WINDMINX(), "the cursor not at column 1 after a prompt");
  const Grid& grid = screen.memory().shown();
  for (std::uint32_t x = con.WINDMINX(); x <= con.WINDMAXX(); ++x) {
    check(grid.at(x, at.y).ch == ' ', "the cursor's row not blank after a prompt");
  }
  check_above_window(screen, con);
}

// Feeds `prompt` the console's events until it has what it asked for. A
// resize lays the screen out as the program does: the work area from `top`
// (or the screen's last row) down, keeping its rows; then the prompt draws
// itself again.
template <class AnyPrompt>
void serve(Console& con, std::uint32_t top, AnyPrompt& prompt) {
  console::KeyJoin keys;
  for (;;) {
    const console::Event event = con.READKEY();
    if (event.type == console::Event::Type::RESIZE) {
      const auto right = static_cast<std::uint8_t>(con.WINDMAXX());
      const auto bottom = static_cast<std::uint8_t>(con.WINDMAXY());
      con.WINDOW(1, static_cast<std::uint8_t>(std::min<std::uint32_t>(top, bottom)), right, bottom);
      con.keep_rows(*event.before);
      prompt.draw();
    } else if (const auto key = keys.take(event.key); key && prompt.feed(*key) == zavcheck::Fed::DONE) {
      return;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::uint32_t width = 1u + data[0] % 255u;
  const std::uint32_t height = 1u + data[1] % 255u;
  const std::uint32_t top = 1u + data[2] % height;
  const bool confirm = (data[3] & 1) != 0;
  const bool big = (data[3] & 2) != 0;
  const bool fold_accents = (data[3] & 4) != 0;
  const std::string_view input(reinterpret_cast<const char*>(data + 4), size - 4);

  CheckedScreen screen({width, height});
  Console con(screen);
  screen.watch(con);
  con.WINDOW(1, static_cast<std::uint8_t>(top), static_cast<std::uint8_t>(width),
             static_cast<std::uint8_t>(height));
  std::string keys;  // without the changes of size
  bool code_next = false;  // a key's code follows its 0, with nothing between
  for (std::size_t i = 0; i < input.size(); ++i) {
    if (input[i] == RESIZE_MARK && !code_next && i + 2 < input.size()) {
      screen.memory().feed_resize({1u + static_cast<std::uint8_t>(input[i + 1]) % 255u,
                                   1u + static_cast<std::uint8_t>(input[i + 2]) % 255u});
      i += 2;
    } else {
      keys += input[i];
      screen.memory().feed(input.substr(i, 1));
      code_next = !code_next && input[i] == '\0';
    }
  }
  const auto keys_read = [&] { return screen.keys_read(); };
  std::size_t at = 0;  // where the next prompt's keys start
  std::string typed;  // a line sent back to be changed
  std::uint32_t widest = 0;  // the widest the screen has been while the line was typed
  try {
    for (;;) {
      if (typed.empty()) {
        screen.take_widest();
        widest = 0;
      }
      zavcheck::LineEditor editor(con, typed, confirm, fold_accents);
      serve(con, top, editor);
      editor.stop();
      const std::string line = editor.line();
      check(keys_read() == after_enter(keys, at), "the line editor not done on the first Enter");
      at = keys_read();
      widest = std::max(widest, screen.take_widest());
      check_line(line, widest);
      check_after_prompt(screen, con);
      typed.clear();
      if (line.empty()) {
        zavcheck::ExitQuestion question(con);
        serve(con, top, question);  // the answer does not end this loop: the keys do
        question.stop();
        check(keys_read() == after_answer(keys, at), "the exit question not answered by exactly one key");
        at = keys_read();
        check_after_prompt(screen, con);
      } else if (confirm) {
        zavcheck::Confirmation confirmation(con, line, big);
        serve(con, top, confirmation);
        check(keys_read() == after_judgement(keys, at), "the confirmation not done on the first Tab or Backspace");
        at = keys_read();
        confirmation.stop();
        check_after_prompt(screen, con);
        if (confirmation.judged()) {
          con.writeln(line);
        } else {
          typed = editor.typed();  // the next editor starts with it
        }
      } else {
        con.writeln(line);  // the verdict's place: the next prompt starts a row below
      }
    }
  } catch (const console::OutOfKeys&) {
  }
  check_above_window(screen, con);
  return 0;
}
