#include "zavcheck/prompts.h"

#include <cstdint>

#include "zavcheck/text.h"

namespace zavcheck {
namespace {

using console::Console;

constexpr int ENTER = 13;
constexpr int BACKSPACE = 8;
constexpr int EXTENDED_KEY = 0;  // READKEY's lead-in for a key without a character

// A key without a character arrives as 0 and its code: take both, so that an
// arrow key or a function key never reaches the line as a letter. A resize
// never comes between the two.
int read_key(Console& con) {
  const int K = con.READKEY();
  if (K == EXTENDED_KEY) con.READKEY();
  return K;
}

std::uint32_t window_width(const Console& con) { return con.WINDMAXX() - con.WINDMINX() + 1; }

void blank_cursor_row(Console& con) {
  con.GOTOXY(1, static_cast<std::uint8_t>(con.WHEREY()));
  con.CLREOL();
}

// The row a prompt's text begins on, with the cursor right after `written`
// characters written from column 1 in a window `width` columns wide: as the
// cursor leaves the last column at once, `written` / `width` rows above its
// own. A row scrolled out above the window is gone: then the window's top row.
std::uint32_t first_row(const Console& con, std::size_t written, std::uint32_t width) {
  const std::uint32_t last = con.WHEREY();
  const std::size_t above = written / width;
  return last > above ? last - static_cast<std::uint32_t>(above) : 1;
}

// Writes a prompt's text again from column 1 of the row it begins on, and
// blanks what the text held before beyond its new end; for `written` and
// `width` see first_row. Rows scrolled out before scroll out again.
void rewrite(Console& con, std::string_view text, std::size_t written, std::uint32_t width) {
  const std::uint32_t last = con.WHEREY();
  const std::uint32_t first = first_row(con, written, width);
  con.GOTOXY(1, static_cast<std::uint8_t>(first));
  con.write(text);
  con.CLREOL();
  const console::Point end = con.cursor();
  for (std::uint32_t y = con.WHEREY() + 1; y <= last; ++y) {
    con.GOTOXY(1, static_cast<std::uint8_t>(y));
    con.CLREOL();
  }
  con.GOTOXY(static_cast<std::uint8_t>(end.x - con.WINDMINX() + 1),
             static_cast<std::uint8_t>(end.y - con.WINDMINY() + 1));
}

}  // namespace

std::string GETLINE(Console& con) {
  std::string shown(PROMPT);  // the prompt, then the line as typed
  con.write(shown);
  std::uint32_t width = window_width(con);
  for (int K = read_key(con); K != ENTER; K = read_key(con)) {
    if (K == console::RESIZED) {
      rewrite(con, shown, shown.size(), width);
      width = window_width(con);
    } else if (K == BACKSPACE) {
      if (shown.size() == PROMPT.size()) continue;
      shown.pop_back();
      if (con.cursor().x > con.WINDMINX()) {
        con.write("\b");
        con.CLREOL();
      } else {  // the character stood on the row above: a line wrapped in a window made narrower
        rewrite(con, shown, shown.size() + 1, width);
      }
    } else if (is_line_character(static_cast<unsigned char>(K))) {
      // Signed, so that a window of 8 columns or fewer accepts nothing. Read for
      // every key: a line longer than a narrower window now allows takes no
      // more until it is short enough again.
      const std::int64_t limit = static_cast<std::int64_t>(con.WINDMAXX()) - 8;
      if (static_cast<std::int64_t>(shown.size() - PROMPT.size()) >= limit) continue;
      shown += static_cast<char>(K);
      con.write(std::string_view(&shown.back(), 1));
    }
  }
  std::string normalised;
  normalise(std::string_view(shown).substr(PROMPT.size()), normalised);
  // Every row of a line wrapped in a window made narrower, not just the last.
  const std::uint32_t first = first_row(con, shown.size(), width);
  for (std::uint32_t y = con.WHEREY(); y > first; --y) {
    blank_cursor_row(con);
    con.GOTOXY(1, static_cast<std::uint8_t>(y - 1));
  }
  blank_cursor_row(con);
  return normalised;
}

bool ASKEXIT(Console& con) {
  con.write(EXIT_QUESTION);
  std::uint32_t width = window_width(con);
  int K = read_key(con);
  for (; K == console::RESIZED; K = read_key(con)) {
    rewrite(con, EXIT_QUESTION, EXIT_QUESTION.size(), width);
    width = window_width(con);
  }
  blank_cursor_row(con);
  return K == 'y' || K == 'Y';
}

}  // namespace zavcheck
