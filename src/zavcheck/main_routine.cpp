#include "zavcheck/main_routine.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/exit_status.h"
#include "zavcheck/about.h"
#include "zavcheck/big_letters.h"
#include "zavcheck/check.h"
#include "zavcheck/prompts.h"
#include "zavcheck/text.h"

namespace zavcheck {
namespace {

using console::Console;

void show_banner(Console& con) {
  const std::size_t field = con.WINDMAXX() - 1;  // the band's last column stays blank
  con.writeln(PADCENTER(title_line(), field));
  con.writeln(PADCENTER(notice_line(), field));
  con.write(PADCENTER(INSTRUCTION_LINE, field));
}

// The alert from the work area's first row, and below it the reason.
void show_alert(Console& con, std::string_view reason) {
  con.writeln();
  con.TEXTCOLOR(console::LIGHTRED);
  con.write(ALERT_HEAD);
  con.NORMVIDEO();
  con.writeln(ALERT_LINE_1);
  con.write(ALERT_LINE_2);
  con.writeln();
  con.write(reason);  // light grey, as NORMVIDEO leaves it
}

// The right column and the bottom row of the screen the program uses.
struct Layout {
  std::uint8_t X;
  std::uint8_t Y;
};

// The header band with the banner and the work area below it, cleared; the
// whole screen is the active window when it begins. Returns the screen's
// right column and bottom row as they were then. With a bottom row of 3 or
// less there is no room for a work area: WINDOW refuses it, and the band,
// cleared, becomes the work area.
Layout lay_out(Console& con) {
  // Both at most 255, which the console never exceeds. Saved first: making the
  // header band the active window changes WINDMAXY.
  const Layout screen{static_cast<std::uint8_t>(con.WINDMAXX()), static_cast<std::uint8_t>(con.WINDMAXY())};

  con.WINDOW(1, 1, screen.X, 3);
  con.TEXTBACKGROUND(console::BLUE);
  con.CLRSCR();
  con.TEXTCOLOR(console::YELLOW);
  show_banner(con);

  con.WINDOW(1, 4, screen.X, screen.Y);
  con.NORMVIDEO();
  con.CLRSCR();
  return screen;
}

// The alert, waiting for the key that ends the run; the alert is all the work
// area holds.
class Alert final : public Prompt {
 public:
  Alert(Console& con, std::string_view reason) : con_(con), reason_(reason) { show_alert(con_, reason_); }
  bool feed(std::uint8_t /*key*/) override { return true; }
  void draw() override {
    con_.CLRSCR();
    show_alert(con_, reason_);
  }
  void draw_on_cursor_row() override { draw(); }
  // A blank row, the alert's two lines, then the reason.
  std::uint32_t rows(std::uint32_t width) const override {
    return 1 + rows_taken(ALERT_HEAD.size() + ALERT_LINE_1.size(), width) + rows_taken(ALERT_LINE_2.size(), width) +
           rows_taken(reason_.size(), width);
  }

 private:
  Console& con_;
  std::string_view reason_;
};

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

// The screen of the run: it owns the layout, the verdict on show and the wait
// for keys.
class Session final : public Keyboard {
 public:
  Session(Console& con, const ConsoleOptions& options)
      : con_(con), options_(options), screen_(lay_out(con)) {}

  // A resized screen is laid out afresh, the work area keeping what it showed
  // as far as it fits (or showing the large verdict again), then the prompt
  // shows its own text again. When the verdict's time is up, the work area is
  // cleared and the prompt written on its first row.
  void serve(Prompt& prompt) override {
    for (;;) {
      const console::Event event = con_.READKEY(clear_at_);
      switch (event.type) {
        case console::Event::Type::KEY:
          if (prompt.feed(event.key)) return;
          break;
        case console::Event::Type::RESIZE:
          lay_out_again(prompt);
          break;
        case console::Event::Type::TIMEOUT:
          clear_verdict(prompt);
          break;
      }
    }
  }

  // Below the row the cursor is on; with --big alone in the work area, above
  // the prompt that follows it. Its time starts now.
  void show_verdict(const Verdict& verdict) {
    if (options_.big) {
      big_ = BigVerdict{verdict.good, verdict.shown};
      show_big_verdict(rows_taken(PROMPT.size(), work_width()));
    } else {
      show_verdict_line(con_, verdict.good, verdict.shown);
    }
    if (options_.clear_after) clear_at_ = con_.now() + *options_.clear_after;
  }

  // The whole screen, cleared.
  void clear() {
    con_.WINDOW(1, 1, screen_.X, screen_.Y);
    con_.CLRSCR();
  }

  // With --big the work area holds the verdict alone with the prompt below
  // it: what an exit question that wrapped left above the prompt goes.
  void after_question() {
    if (!options_.big) return;
    if (big_) {
      show_big_verdict(rows_taken(PROMPT.size(), work_width()));
    } else {
      con_.CLRSCR();
    }
  }

 private:
  struct BigVerdict {
    bool good;
    std::string shown;
  };

  std::uint32_t work_width() const { return con_.WINDMAXX() - con_.WINDMINX() + 1; }

  // The work area cleared, the large word where it fits, the verdict line;
  // the cursor then at column 1 of the next row. Below the verdict line come
  // `prompt_rows`, the rows of the prompt on show, or the exit question that
  // a blank line brings when it takes more: the large word never scrolls out.
  void show_big_verdict(std::uint32_t prompt_rows) {
    const std::uint32_t width = work_width();
    const std::uint32_t below = rows_taken(big_->shown.size(), width) +
                                std::max(prompt_rows, rows_taken(EXIT_QUESTION.size(), width));
    con_.CLRSCR();
    show_big_word(con_, big_->good, below);
    show_verdict_line(con_, big_->good, big_->shown);
  }

  // The colours in force stay those of the prompt that waits for the key.
  void lay_out_again(Prompt& prompt) {
    const std::uint8_t attr = con_.TEXTATTR();
    screen_ = lay_out(con_);
    if (big_) {
      show_big_verdict(prompt.rows(work_width()));
      prompt.draw_on_cursor_row();
    } else {
      con_.keep_rows();
      prompt.draw();
    }
    con_.TEXTCOLOR(attr);
    con_.TEXTBACKGROUND(static_cast<std::uint8_t>(attr >> 4));
  }

  void clear_verdict(Prompt& prompt) {
    clear_at_.reset();
    big_.reset();
    con_.CLRSCR();
    prompt.draw_on_cursor_row();
  }

  Console& con_;
  const ConsoleOptions options_;
  Layout screen_;
  console::Deadline clear_at_;     // when the verdict on show leaves the screen
  std::optional<BigVerdict> big_;  // with --big, the verdict on show
};

bool open_log(Session& session, Console& con, CheckLog& log) {
  if (log.open()) return true;
  Alert alert(con, log.failure());
  session.serve(alert);
  return false;
}

void check_loop(Session& session, Console& con, CheckLog& log) {
  Verdict verdict;
  for (;;) {
    const std::string TOCHECK = GETLINE(con, session);
    if (TOCHECK.empty()) {
      if (ASKEXIT(con, session)) return;
      session.after_question();
      continue;
    }
    check_line(TOCHECK, verdict);
    log.write_record(verdict.OUT);  // the log has the record before the screen shows it
    session.show_verdict(verdict);
  }
}

}  // namespace

int run_console(Console& con, CheckLog& log, const ConsoleOptions& options) {
  Session session(con, options);
  int code = common::EXIT_CANNOT_START;
  if (open_log(session, con, log)) {
    check_loop(session, con, log);
    log.close();
    code = common::EXIT_DONE;
  }
  session.clear();
  con.present();
  return code;
}

}  // namespace zavcheck
