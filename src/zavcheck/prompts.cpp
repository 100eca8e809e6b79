#include "zavcheck/prompts.h"

#include <cstdint>

#include "zavcheck/text.h"

namespace zavcheck {
namespace {

using console::Console;

constexpr std::uint8_t ENTER = 13;
constexpr std::uint8_t BACKSPACE = 8;
constexpr std::uint8_t EXTENDED_KEY = 0;  // READKEY's lead-in for a key without a character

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

// Writes a prompt's text (its fixed part, then what was typed) again from
// column 1 of the row it begins on, and blanks what the text held before
// beyond its new end; for `written` and `width` see first_row. Rows scrolled
// out before scroll out again.
void rewrite(Console& con, std::string_view fixed, std::string_view typed, std::size_t written,
             std::uint32_t width) {
  const std::uint32_t last = con.WHEREY();
  con.GOTOXY(1, static_cast<std::uint8_t>(first_row(con, written, width)));
  con.write(fixed);
  con.write(typed);
  con.CLREOL();
  const std::uint32_t end_x = con.WHEREX();
  const std::uint32_t end_y = con.WHEREY();
  for (std::uint32_t y = end_y + 1; y <= last; ++y) {
    con.GOTOXY(1, static_cast<std::uint8_t>(y));
    con.CLREOL();
  }
  con.GOTOXY(static_cast<std::uint8_t>(end_x), static_cast<std::uint8_t>(end_y));
}

}  // namespace

LineEditor::LineEditor(Console& con) : con_(con), width_(window_width(con)) { con_.write(PROMPT); }

bool LineEditor::feed(std::uint8_t key) {
  if (code_next_) {
    code_next_ = false;
  } else if (key == EXTENDED_KEY) {
    code_next_ = true;
  } else if (key == ENTER) {
    stop();
    return true;
  } else if (key == BACKSPACE) {
    rub_out();
  } else if (is_line_character(key)) {
    type(key);
  }
  return false;
}

void LineEditor::draw() {
  rewrite(con_, PROMPT, typed_, PROMPT.size() + typed_.size(), width_);
  width_ = window_width(con_);
}

std::string LineEditor::line() const {
  std::string normalised;
  normalise(typed_, normalised);
  return normalised;
}

// Signed, so that a window of 8 columns or fewer accepts nothing. Read for
// every key: the window may have been made narrower since the line began.
void LineEditor::type(std::uint8_t ch) {
  const std::int64_t limit = static_cast<std::int64_t>(con_.WINDMAXX()) - 8;
  if (static_cast<std::int64_t>(typed_.size()) >= limit) return;
  typed_ += static_cast<char>(ch);
  con_.write(std::string_view(&typed_.back(), 1));
}

void LineEditor::rub_out() {
  if (typed_.empty()) return;
  typed_.pop_back();
  if (con_.WHEREX() > 1) {
    con_.write("\b");
    con_.CLREOL();
  } else {  // the character stood on the row above: a line wrapped in a window made narrower
    rewrite(con_, PROMPT, typed_, PROMPT.size() + typed_.size() + 1, width_);
  }
}

// Every row of a line wrapped in a window made narrower, not just the last.
void LineEditor::stop() {
  const std::uint32_t first = first_row(con_, PROMPT.size() + typed_.size(), width_);
  for (std::uint32_t y = con_.WHEREY(); y > first; --y) {
    blank_cursor_row(con_);
    con_.GOTOXY(1, static_cast<std::uint8_t>(y - 1));
  }
  blank_cursor_row(con_);
}

ExitQuestion::ExitQuestion(Console& con) : con_(con), width_(window_width(con)) {
  con_.write(EXIT_QUESTION);
}

bool ExitQuestion::feed(std::uint8_t key) {
  if (!code_next_ && key == EXTENDED_KEY) {
    code_next_ = true;
    return false;
  }
  yes_ = !code_next_ && (key == 'y' || key == 'Y');
  blank_cursor_row(con_);
  return true;
}

void ExitQuestion::draw() {
  rewrite(con_, EXIT_QUESTION, {}, EXIT_QUESTION.size(), width_);
  width_ = window_width(con_);
}

std::string GETLINE(Console& con, Keyboard& keyboard) {
  LineEditor editor(con);
  keyboard.serve(editor);
  return editor.line();
}

bool ASKEXIT(Console& con, Keyboard& keyboard) {
  ExitQuestion question(con);
  keyboard.serve(question);
  return question.yes();
}

}  // namespace zavcheck
