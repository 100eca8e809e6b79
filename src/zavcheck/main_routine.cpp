#include "zavcheck/main_routine.h"

#include <algorithm>
#include <cstdint>

#include "common/thousands.h"
#include "zav/zav.h"
#include "zavcheck/check.h"
#include "zavcheck/prompts.h"
#include "zavcheck/text.h"

namespace zavcheck {
namespace {

using console::Console;

// WINDOW takes 8-bit corners: a larger terminal is used from its top-left.
constexpr std::uint32_t MAX_CORNER = 255;

std::uint8_t corner(std::uint32_t value) {
  return static_cast<std::uint8_t>(std::min(value, MAX_CORNER));
}

void show_banner(Console& con) {
  const std::size_t field = con.WINDMAXX() - 1;  // the band's last column stays blank
  con.writeln(PADCENTER(title_line(), field));
  con.writeln(PADCENTER(notice_line(), field));
  con.write(PADCENTER(INSTRUCTION_LINE, field));
}

bool open_log(Console& con, CheckLog& log) {
  if (log.open()) return true;
  con.writeln();
  con.TEXTCOLOR(console::LIGHTRED);
  con.write(ALERT_HEAD);
  con.NORMVIDEO();
  con.writeln(ALERT_LINE_1);
  con.write(ALERT_LINE_2);
  con.READKEY();
  return false;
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
  // Saved first: making the header band the active window changes WINDMAXY.
  const std::uint8_t Y = corner(con.WINDMAXY());
  const std::uint8_t X = corner(con.WINDMAXX());

  con.WINDOW(1, 1, X, 3);
  con.TEXTBACKGROUND(console::BLUE);
  con.CLRSCR();
  con.TEXTCOLOR(console::YELLOW);
  show_banner(con);

  con.WINDOW(1, 4, X, Y);
  con.NORMVIDEO();
  con.CLRSCR();

  if (open_log(con, log)) {
    check_loop(con, log);
    log.close();
  }

  con.WINDOW(1, 1, X, Y);
  con.CLRSCR();
  return 0;
}

}  // namespace zavcheck
