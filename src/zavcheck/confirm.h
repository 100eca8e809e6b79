// The screen of --confirm: the line to be judged, in capitals, for the other
// player to check before the verdict is made.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "zavcheck/prompts.h"

namespace zavcheck {

inline constexpr std::string_view CONFIRM_LINE =
    "Other player, check the spelling: TAB to judge, BACKSPACE to change the line.";

// Shows a normalised line's words in capitals (white) from column 1 of the
// cursor's row, and CONFIRM_LINE below them. With `big` it is alone in the
// work area, which it clears and holds from the first row on: above the
// capitals, the words in large letters as large as they fit with a blank row
// and the two lines below them, none where they do not.
class Confirmation final : public Prompt {
 public:
  Confirmation(console::Console& con, std::string_view line, bool big);
  // DONE on Tab (judge the line) or Backspace (change it); no other key is taken.
  Fed feed(console::Key key);
  // Whether Tab came.
  bool judged() const { return judged_; }
  // Blanks the rows it took and leaves the cursor at column 1 of the first.
  void stop();

  void draw() override;
  void draw_on_cursor_row() override;
  std::uint32_t rows(std::uint32_t width) const override;

 private:
  // The large words' scale and bands in a window of that size, scale 0 for none.
  struct Large {
    std::uint32_t scale = 0;
    std::vector<std::string> bands;
  };

  Large large_words(std::uint32_t width, std::uint32_t height) const;
  std::uint32_t text_rows(std::uint32_t width) const;
  std::uint32_t rows_of(const Large& large, std::uint32_t width) const;
  std::uint32_t first_row() const;
  void draw_from(std::uint32_t first);

  console::Console& con_;
  std::string capitals_;
  bool big_;
  bool judged_ = false;
  std::uint32_t drawn_rows_ = 0;  // from the first row to the cursor's, when last drawn
};

}  // namespace zavcheck
