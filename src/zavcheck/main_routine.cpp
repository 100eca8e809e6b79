#include "zavcheck/main_routine.h"

#include <cstdint>

#include "common/thousands.h"
#include "zav/zav.h"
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

 private:
  Console& con_;
  std::string_view reason_;
};

// The screen of the run: it owns the layout and the wait for keys.
class Session final : public Keyboard {
 public:
  explicit Session(Console& con) : con_(con), screen_(lay_out(con)) {}

  // A resized screen is laid out afresh, the work area keeping what it showed
  // as far as it fits; then the prompt shows its own text again.
  void serve(Prompt& prompt) override {
    for (;;) {
      const console::Event event = con_.READKEY();
      if (event.type == console::Event::Type::RESIZE) {
        lay_out_again();
        prompt.draw();
      } else if (event.type == console::Event::Type::KEY && prompt.feed(event.key)) {
        return;
      }
    }
  }

  // The whole screen, cleared.
  void clear() {
    con_.WINDOW(1, 1, screen_.X, screen_.Y);
    con_.CLRSCR();
  }

 private:
  // The colours in force stay those of the prompt that waits for the key.
  void lay_out_again() {
    const std::uint8_t attr = con_.TEXTATTR();
    screen_ = lay_out(con_);
    con_.keep_rows();
    con_.TEXTCOLOR(attr);
    con_.TEXTBACKGROUND(static_cast<std::uint8_t>(attr >> 4));
  }

  Console& con_;
  Layout screen_;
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
      continue;
    }
    check_line(TOCHECK, verdict);
    con.TEXTCOLOR(verdict.good ? console::LIGHTGREEN : console::LIGHTMAGENTA);
    log.write_record(verdict.OUT);  // the log has the record before the screen shows it
    con.writeln(verdict.shown);
    con.NORMVIDEO();
  }
}

}  // namespace

std::string title_line() { return "ZAVcheck " ZAVCHECK_VERSION " - word checker by the ZAVcheck developers"; }

std::string notice_line() {
  std::string line = "Word list: ";
  line += zav::WORDLIST_NAME;
  line += ", ";
  line += common::with_thousands(zav::WORDLIST_WORDS);
  line += " words, ";
  line += zav::WORDLIST_RIGHTS;
  return line;
}

int run_console(Console& con, CheckLog& log) {
  Session session(con);
  int code = CONSOLE_NO_LOG;
  if (open_log(session, con, log)) {
    check_loop(session, con, log);
    log.close();
    code = CONSOLE_DONE;
  }
  session.clear();
  con.present();
  return code;
}

}  // namespace zavcheck
