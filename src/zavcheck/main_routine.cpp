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

bool open_log(Console& con, CheckLog& log) {
  if (log.open()) return true;
  show_alert(con, log.failure());
  while (con.READKEY() == console::RESIZED) {  // the alert is all the work area holds
    con.CLRSCR();
    show_alert(con, log.failure());
  }
  return false;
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

void check_loop(Console& con, CheckLog& log) {
  Verdict verdict;
  for (;;) {
    const std::string TOCHECK = GETLINE(con);
    if (TOCHECK.empty()) {
      if (ASKEXIT(con)) return;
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
  Layout screen = lay_out(con);
  // A resized screen is laid out afresh, the work area keeping what it showed
  // as far as it fits; the code waiting for the key shows its own text again.
  con.on_resize([&con, &screen](const console::ScreenState& before) {
    screen = lay_out(con);
    con.keep_rows(before);
  });

  int code = CONSOLE_NO_LOG;
  if (open_log(con, log)) {
    check_loop(con, log);
    log.close();
    code = CONSOLE_DONE;
  }
  con.on_resize(nullptr);

  con.WINDOW(1, 1, screen.X, screen.Y);
  con.CLRSCR();
  return code;
}

}  // namespace zavcheck
