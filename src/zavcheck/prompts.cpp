#include "zavcheck/prompts.h"

#include <cstdint>
#include <utility>

#include "zavcheck/accents.h"
#include "zavcheck/text.h"

namespace zavcheck {
namespace {

using console::Console;

constexpr std::uint8_t ENTER = 13;
constexpr std::uint8_t BACKSPACE = 8;

std::uint32_t window_width(const Console& con) { return con.WINDMAXX() - con.WINDMINX() + 1; }

void blank_cursor_row(Console& con) {
  con.GOTOXY(1, static_cast<std::uint8_t>(con.WHEREY()));
  con.CLREOL();
}

// Writes a prompt's text again from column 1 of row `first`, and blanks what
// the text held before beyond its new end, up to the cursor's row. Rows
// scrolled out before scroll out again.
void rewrite(Console& con, std::string_view fixed, std::string_view typed, std::uint32_t first) {
  const std::uint32_t last = con.WHEREY();
  con.GOTOXY(1, static_cast<std::uint8_t>(first));
  con.write(fixed);
  con.write(typed);
  con.CLREOL();
  blank_rows_below(con, last);
}

}  // namespace

void blank_rows_below(Console& con, std::uint32_t last) {
  const std::uint32_t end_x = con.WHEREX();
  const std::uint32_t end_y = con.WHEREY();
  for (std::uint32_t y = end_y + 1; y <= last; ++y) {
    con.GOTOXY(1, static_cast<std::uint8_t>(y));
    con.CLREOL();
  }
  con.GOTOXY(static_cast<std::uint8_t>(end_x), static_cast<std::uint8_t>(end_y));
}

std::uint32_t rows_taken(std::size_t length, std::uint32_t width) {
  return static_cast<std::uint32_t>(length / width) + 1;
}

WrittenPrompt::WrittenPrompt(Console& con, std::string_view fixed)
    : con_(con), fixed_(fixed), width_(window_width(con)) {
  con_.write(fixed_);
}

void WrittenPrompt::draw() { draw_from(first_row()); }

void WrittenPrompt::draw_on_cursor_row() { draw_from(con_.WHEREY()); }

std::uint32_t WrittenPrompt::rows(std::uint32_t width) const {
  return rows_taken(fixed_.size() + shown_typed().size(), width);
}

// With the cursor right after the text written from column 1 in a window
// width_ columns wide. A row scrolled out above the window is gone: then the
// window's top row.
std::uint32_t WrittenPrompt::first_row(std::size_t extra) const {
  const std::uint32_t last = con_.WHEREY();
  const std::uint32_t above = rows_taken(fixed_.size() + shown_typed().size() + extra, width_) - 1;
  return last > above ? last - above : 1;
}

void WrittenPrompt::draw_from(std::uint32_t first) {
  rewrite(con_, fixed_, shown_typed(), first);
  width_ = window_width(con_);
}

void WrittenPrompt::blank_rows() {
  const std::uint32_t first = first_row();
  for (std::uint32_t y = con_.WHEREY(); y > first; --y) {
    blank_cursor_row(con_);
    con_.GOTOXY(1, static_cast<std::uint8_t>(y - 1));
  }
  blank_cursor_row(con_);
}

void WrittenPrompt::take_back_last() {
  if (con_.WHEREX() > 1) {
    con_.write("\b");
    con_.CLREOL();
  } else {  // the character stood on the row above: a text wrapped in a window made narrower
    draw_from(first_row(1));
  }
}

LineEditor::LineEditor(Console& con, std::string typed, bool bell_when_full, bool fold_accents)
    : WrittenPrompt(con, PROMPT), typed_(std::move(typed)), bell_when_full_(bell_when_full), fold_accents_(fold_accents) {
  con_.write(typed_);
}

Fed LineEditor::feed(console::Key key) {
  if (key.code) return Fed::MORE;
  if (key.ch == ENTER) return Fed::DONE;
  if (key.ch == BACKSPACE) {
    rub_out();
  } else if (is_line_character(key.ch)) {
    type(std::string_view(reinterpret_cast<const char*>(&key.ch), 1));
  } else if (fold_accents_) {
    const std::string_view base = base_letters(key.ch);
    if (!base.empty()) type(base);
  }
  return Fed::MORE;
}

std::string LineEditor::line() const {
  std::string normalised;
  normalise(typed_, normalised);
  return normalised;
}

// Signed, so that a window of 8 columns or fewer accepts nothing. Read for
// every key: the window may have been made narrower since the line began.
void LineEditor::type(std::string_view letters) {
  const std::int64_t limit = static_cast<std::int64_t>(con_.WINDMAXX()) - 8;
  if (static_cast<std::int64_t>(typed_.size() + letters.size()) > limit) {
    if (bell_when_full_) con_.bell();
    return;
  }
  typed_ += letters;
  con_.write(letters);
}

void LineEditor::rub_out() {
  if (typed_.empty()) return;
  typed_.pop_back();
  take_back_last();
}

ExitQuestion::ExitQuestion(Console& con) : WrittenPrompt(con, EXIT_QUESTION) {}

Fed ExitQuestion::feed(console::Key key) {
  yes_ = key.is('y') || key.is('Y');
  return Fed::DONE;
}

void ExitQuestion::stop() { blank_cursor_row(con_); }

}  // namespace zavcheck
