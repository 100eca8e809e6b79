// The keyboard prompts of the checking loop: the line editor and the exit question.
// Both write in the active window and colours that the caller has set.
//
// A prompt shows itself when it starts; its caller waits for the keys and
// feeds them to it, one whole key at a time, until it says it is done, then
// stops it: start, while (feed(key) == MORE), stop. The caller also asks it to
// draw itself again when it has laid the screen out afresh after a resize
// (the console then blank or holding the rows it kept, the cursor on the row
// the prompt ended on).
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

// Blanks the rows below the cursor's, down to row `last`, where a text drawn
// again over a longer one ends sooner; the cursor stays where it is.
void blank_rows_below(console::Console& con, std::uint32_t last);

// What a prompt says of the key it was fed.
enum class Fed { MORE, DONE };

// Something on the screen that waits for keys, as its caller redraws it.
class Prompt {
 public:
  virtual ~Prompt() = default;
  // Writes itself again from the row it began on; the cursor is on the row
  // it ended on.
  virtual void draw() = 0;
  // Writes itself again from column 1 of the cursor's row, on rows that the
  // caller has blanked from there down.
  virtual void draw_on_cursor_row() = 0;
  // The rows it takes, drawn again in a window `width` columns wide.
  virtual std::uint32_t rows(std::uint32_t width) const = 0;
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
  // What has been typed after the fixed part, as it is shown.
  virtual std::string_view shown_typed() const { return {}; }
  // The row the text begins on, were it `extra` characters longer.
  std::uint32_t first_row(std::size_t extra = 0) const;
  // Writes the text again from column 1 of row `first`.
  void draw_from(std::uint32_t first);
  // Blanks every row of the text, even those of a text wrapped in a window
  // made narrower, and leaves the cursor at column 1 of the first.
  void blank_rows();
  // Takes the last character of the text off the screen, once what has been
  // typed is one shorter.
  void take_back_last();

  console::Console& con_;

 private:
  std::string_view fixed_;
  std::uint32_t width_;  // of the window the text was last written in
};

// The line editor: shows the prompt and the line it starts with, and edits
// the line until Enter. A key without a character changes nothing. A window
// of 8 columns or fewer takes no letter, and a line longer than a window made
// narrower allows takes none until it is short enough.
class LineEditor final : public WrittenPrompt {
 public:
  // `typed`: the line as typed so far (empty, or a line taken back to be
  // changed). With `bell_when_full`, a space or letter refused because the
  // line is full rings the bell. With `fold_accents`, a letter with a
  // diacritic is typed as its base letters (accents.h), all of them or, when
  // the line has no room for all, none.
  explicit LineEditor(console::Console& con, std::string typed = {}, bool bell_when_full = false,
                      bool fold_accents = false);
  // DONE on Enter.
  Fed feed(console::Key key);
  // Blanks the rows the line took and leaves the cursor at column 1 of the first.
  void stop() { blank_rows(); }
  // The line as typed, capitals and spaces as they came.
  const std::string& typed() const { return typed_; }
  // The line as normalised (empty for a blank line).
  std::string line() const;

 private:
  std::string_view shown_typed() const override { return typed_; }
  void type(std::string_view letters);
  void rub_out();

  std::string typed_;
  bool bell_when_full_;
  bool fold_accents_;
};

// The exit question: shown when it starts, answered by any one key.
class ExitQuestion final : public WrittenPrompt {
 public:
  explicit ExitQuestion(console::Console& con);
  // DONE at once.
  Fed feed(console::Key key);
  // Blanks the row the cursor ends on and leaves the cursor at its column 1.
  void stop();
  // Yes exactly for y or Y.
  bool yes() const { return yes_; }

 private:
  bool yes_ = false;
};

}  // namespace zavcheck
