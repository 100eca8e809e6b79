#include "zavcheck/session.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "zavcheck/about.h"
#include "zavcheck/big_letters.h"
#include "zavcheck/text.h"

namespace zavcheck {
namespace {

using console::Console;
using console::Key;

void show_banner(Console& con) {
  const std::size_t field = con.WINDMAXX() - 1;  // the band's last column stays blank
  con.writeln(PADCENTER(title_line(), field));
  con.writeln(PADCENTER(notice_line(), field));
  con.write(PADCENTER(INSTRUCTION_LINE, field));
}

std::uint8_t verdict_colour(bool good) { return good ? console::LIGHTGREEN : console::LIGHTMAGENTA; }

// The verdict line in its colour; the cursor then at column 1 of the next row.
void show_verdict_line(Console& con, bool good, std::string_view shown) {
  con.TEXTCOLOR(verdict_colour(good));
  con.writeln(shown);
  con.NORMVIDEO();
}

// The verdict's word in large letters from the work area's first row, at
// the largest scale at which it fits with a blank row and the `below` rows
// under it (the verdict line and what follows it), its dots painted in the
// verdict's colour on the work area's black, centred; the cursor then at
// column 1 below the blank row. GOOD is the wider word, and both are drawn at
// the scale it fits, so that both are large at the same sizes. Nothing where
// GOOD does not fit.
void show_big_word(Console& con, bool good, std::uint32_t below) {
  const std::uint32_t width = con.WINDMAXX() - con.WINDMINX() + 1;
  const std::uint32_t height = con.WINDMAXY() - con.WINDMINY() + 1;
  const std::uint32_t rows_left = height > below + 1 ? height - below - 1 : 0;
  const std::uint32_t scale = std::min(width / big_width("GOOD"), rows_left / BIG_ROWS);
  if (scale == 0) return;
  const std::vector<std::string> rows = big_letters(good ? "GOOD" : "BAD", scale);
  paint_big(con, rows, 1, verdict_colour(good));
  con.GOTOXY(1, static_cast<std::uint8_t>(rows.size() + 2));
}

console::Deadline earliest(console::Deadline a, console::Deadline b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

}  // namespace

Session::Session(Console& con, const ConsoleOptions& options)
    : con_(con),
      options_(options),
      right_(static_cast<std::uint8_t>(con.WINDMAXX())),
      bottom_(static_cast<std::uint8_t>(con.WINDMAXY())) {}

// The whole screen is the active window when it begins. Both corners are at
// most 255, which the console never exceeds; saved first, as making the
// header band the active window changes WINDMAXY.
void Session::lay_out() {
  right_ = static_cast<std::uint8_t>(con_.WINDMAXX());
  bottom_ = static_cast<std::uint8_t>(con_.WINDMAXY());

  con_.WINDOW(1, 1, right_, 3);
  con_.TEXTBACKGROUND(console::BLUE);
  con_.CLRSCR();
  con_.TEXTCOLOR(console::YELLOW);
  show_banner(con_);

  con_.WINDOW(1, 4, right_, bottom_);
  con_.NORMVIDEO();
  con_.CLRSCR();
  laid_out_ = true;
}

Key Session::next_key(Prompt& shown) { return *wait(shown, std::nullopt); }

std::optional<Key> Session::next_key(Prompt& shown, console::Clock::time_point until) {
  return wait(shown, until);
}

std::optional<Key> Session::wait(Prompt& shown, console::Deadline until) {
  for (;;) {
    const console::Event event = con_.READKEY(earliest(clear_at_, until));
    switch (event.type) {
      case console::Event::Type::KEY:
        if (const std::optional<Key> key = keys_.take(event.key)) return key;
        break;
      case console::Event::Type::RESIZE:
        lay_out_again(shown, *event.before);
        break;
      case console::Event::Type::TIMEOUT: {
        const console::Clock::time_point now = con_.now();
        if (clear_at_ && *clear_at_ <= now) clear_verdict(shown);
        if (until && *until <= now) return std::nullopt;
        break;
      }
    }
  }
}

void Session::show_verdict(const Verdict& verdict) {
  if (options_.big) {
    big_ = BigVerdict{verdict.good, verdict.shown};
    show_big_verdict(rows_taken(PROMPT.size(), work_width()));
  } else {
    show_verdict_line(con_, verdict.good, verdict.shown);
  }
  if (options_.clear_after) clear_at_ = con_.now() + *options_.clear_after;
}

void Session::after_question() {
  if (!options_.big) return;
  if (big_) {
    show_big_verdict(rows_taken(PROMPT.size(), work_width()));
  } else {
    con_.CLRSCR();
  }
}

void Session::forget_verdict() {
  big_.reset();
  clear_at_.reset();
}

void Session::clear() {
  con_.WINDOW(1, 1, right_, bottom_);
  con_.CLRSCR();
}

std::uint32_t Session::work_width() const { return con_.WINDMAXX() - con_.WINDMINX() + 1; }

// The work area cleared, the large word where it fits, the verdict line; the
// cursor then at column 1 of the next row. Below the verdict line come
// `prompt_rows`, the rows of the prompt on show, or the exit question that a
// blank line brings when it takes more: the large word never scrolls out.
void Session::show_big_verdict(std::uint32_t prompt_rows) {
  const std::uint32_t width = work_width();
  const std::uint32_t below =
      rows_taken(big_->shown.size(), width) + std::max(prompt_rows, rows_taken(EXIT_QUESTION.size(), width));
  con_.CLRSCR();
  show_big_word(con_, big_->good, below);
  show_verdict_line(con_, big_->good, big_->shown);
}

// The colours in force stay those of the prompt that waits for the key.
void Session::lay_out_again(Prompt& shown, const console::ScreenState& before) {
  const std::uint8_t attr = con_.TEXTATTR();
  if (laid_out_) {
    lay_out();
  } else {
    right_ = static_cast<std::uint8_t>(con_.WINDMAXX());
    bottom_ = static_cast<std::uint8_t>(con_.WINDMAXY());
  }
  if (big_) {
    show_big_verdict(shown.rows(work_width()));
    shown.draw_on_cursor_row();
  } else {
    con_.keep_rows(before);
    shown.draw();
  }
  con_.TEXTCOLOR(attr);
  con_.TEXTBACKGROUND(static_cast<std::uint8_t>(attr >> 4));
}

void Session::clear_verdict(Prompt& shown) {
  clear_at_.reset();
  big_.reset();
  con_.CLRSCR();
  shown.draw_on_cursor_row();
}

}  // namespace zavcheck
