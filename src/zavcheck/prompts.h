// The keyboard prompts of the checking loop: the line editor and the exit question.
// Both write in the active window and colours that the caller has set.
//
// A prompt is fed one key at a time by whoever waits for the keys, and asked
// to draw itself again when that one has laid the screen out afresh after a
// resize (the console is then blank or holds the rows it kept, the cursor on
// the row the prompt ended on).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"

namespace zavcheck {

inline constexpr std::string_view PROMPT = "check> ";
inline constexpr std::string_view EXIT_QUESTION =
    "Do you want to end the program? ('y' for yes, any other key for no)";

// The rows a text of `length` characters takes when written from column 1 of
// a window `width` columns wide. The cursor leaves the last column at once, so
// a text exactly as long as the width ends on the row below.
std::uint32_t rows_taken(std::size_t length, std::uint32_t width);

// Something on the screen that waits for keys.
class Prompt {
 public:
  virtual ~Prompt() = default;
  // Takes the next character READKEY gave; true once the prompt has what it
  // asked for, and is not fed again.
  virtual bool feed(std::uint8_t key) = 0;
  // Writes itself again from the row it began on; the cursor is on the row
  // it ended on.
  virtual void draw() = 0;
  // Writes itself again from column 1 of the cursor's row, on rows that the
  // caller has blanked from there down.
  virtual void draw_on_cursor_row() = 0;
  // The rows it takes, drawn again in a window `width` columns wide.
  virtual std::uint32_t rows(std::uint32_t width) const = 0;
};

// Waits for keys and feeds them to a prompt until it has what it asked for;
// it owns the screen's layout, which it renews after a resize before asking
// the prompt to draw itself again.
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  virtual void serve(Prompt& prompt) = 0;
};

// A prompt whose text is a fixed part, shown when it starts, then what has
// been typed. Drawn again, the text is wrapped when the window is now narrower
// than it is long.
class WrittenPrompt : public Prompt {
 public:
  void draw() override;
  void draw_on_cursor_row() override;
  std::uint32_t rows(std::uint32_t width) const override;

 protected:
  WrittenPrompt(console::Console& con, std::string_view fixed);
  // What has been typed after the fixed part.
  virtual std::string_view typed() const { return {}; }
  // The row the text begins on, were it `extra` characters longer.
  std::uint32_t first_row(std::size_t extra = 0) const;
  // Writes the text again from column 1 of row `first`.
  void draw_from(std::uint32_t first);

  console::Console& con_;

 private:
  std::string_view fixed_;
  std::uint32_t width_;  // of the window the text was last written in
};

// The line editor: shows the prompt when it starts and edits one line until
// Enter, which blanks the rows it took and leaves the cursor at column 1 of
// the first. A key without a character (0 and its code) changes nothing. A
// window of 8 columns or fewer takes no letter, and a line longer than a
// window made narrower allows takes none until it is short enough.
class LineEditor final : public WrittenPrompt {
 public:
  explicit LineEditor(console::Console& con);
  bool feed(std::uint8_t key) override;
  // The line as normalised (empty for a blank line), once Enter has come.
  std::string line() const;

 private:
  std::string_view typed() const override { return typed_; }
  void type(std::uint8_t ch);
  void rub_out();
  void stop();

  std::string typed_;
  bool code_next_ = false;  // a key's code follows the 0 just fed
};

// The exit question: shown when it starts, answered by any one key (a key
// without a character with its code), which blanks the row the cursor ends on
// and leaves the cursor at its column 1.
class ExitQuestion final : public WrittenPrompt {
 public:
  explicit ExitQuestion(console::Console& con);
  bool feed(std::uint8_t key) override;
  // Yes exactly for y or Y.
  bool yes() const { return yes_; }

 private:
  bool code_next_ = false;
  bool yes_ = false;
};

// One line from the line editor, its keys from `keyboard`.
std::string GETLINE(console::Console& con, Keyboard& keyboard);

// Asks whether to end the program, the answer from `keyboard`.
bool ASKEXIT(console::Console& con, Keyboard& keyboard);

}  // namespace zavcheck
