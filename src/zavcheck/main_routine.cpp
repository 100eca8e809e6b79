#include "zavcheck/main_routine.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/exit_status.h"
#include "zavcheck/check.h"
#include "zavcheck/confirm.h"
#include "zavcheck/lock.h"
#include "zavcheck/prompts.h"
#include "zavcheck/session.h"

namespace zavcheck {
namespace {

using console::Console;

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

// The alert, waiting for the key that ends the run; the alert is all the work
// area holds.
class Alert final : public Prompt {
 public:
  Alert(Console& con, std::string_view reason) : con_(con), reason_(reason) { show_alert(con_, reason_); }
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

bool open_log(Session& session, CheckLog& log) {
  if (log.open()) return true;
  Alert alert(session.console(), log.failure());
  (void)session.next_key(alert);
  return false;
}

// One line from the line editor, which starts with `typed` (empty, or a line
// taken back to be changed) and leaves there the line as typed; returns it
// normalised. With --confirm a full line refuses its keys with the bell.
std::string GETLINE(Session& session, const ConsoleOptions& options, std::string& typed) {
  LineEditor editor(session.console(), std::move(typed), options.confirm, options.fold_accents);
  while (editor.feed(session.next_key(editor)) == Fed::MORE) {}
  editor.stop();
  typed = editor.typed();
  return editor.line();
}

// Asks whether to end the program.
bool ASKEXIT(Session& session) {
  ExitQuestion question(session.console());
  while (question.feed(session.next_key(question)) == Fed::MORE) {}
  question.stop();
  return question.yes();
}

// With --confirm: the line to be judged on show until the other player
// judges it (Tab: true) or sends it back to be changed (Backspace: false).
bool judged(Session& session, const ConsoleOptions& options, std::string_view TOCHECK) {
  if (options.big) session.forget_verdict();
  Confirmation confirmation(session.console(), TOCHECK, options.big);
  while (confirmation.feed(session.next_key(confirmation)) == Fed::MORE) {}
  confirmation.stop();
  return confirmation.judged();
}

// With --lock, before the banner: the unlock word, typed twice.
UnlockHash choose_unlock_word(Session& session) {
  Console& con = session.console();
  std::string_view problem;
  for (;;) {
    con.CLRSCR();
    if (!problem.empty()) con.writeln(problem);
    SecretEntry word(con, CHOOSE_UNLOCK_WORD);
    while (word.feed(session.next_key(word)) == Fed::MORE) {}
    if (word.letters().size() < UNLOCK_MIN) {
      problem = UNLOCK_LENGTH_WRONG;
      continue;
    }
    con.writeln();
    SecretEntry again(con, REPEAT_UNLOCK_WORD);
    while (again.feed(session.next_key(again)) == Fed::MORE) {}
    if (again.letters() == word.letters()) {
      con.CLRSCR();
      return UnlockHash(word.letters());
    }
    problem = UNLOCK_WORDS_DIFFER;
  }
}

// The unlock prompt and its refusal take the exit question's row, and are no
// longer: the room --big keeps below the verdict line for the question is
// room for them.
static_assert(UNLOCK_PROMPT.size() + UNLOCK_MAX <= EXIT_QUESTION.size());
static_assert(UNLOCK_REFUSED.size() <= EXIT_QUESTION.size());

// With --lock, after yes at the exit question: whether the unlock word came.
// Anything else is refused for a pause, the keys typed meanwhile dropped, then
// the cursor is back at column 1 of the row it began on.
bool unlocked(Session& session, const UnlockHash& unlock) {
  Console& con = session.console();
  SecretEntry word(con, UNLOCK_PROMPT);
  while (word.feed(session.next_key(word)) == Fed::MORE) {}
  word.stop();
  if (unlock.opens(word.letters())) return true;
  Notice refused(con, UNLOCK_REFUSED);
  const console::Clock::time_point until = con.now() + UNLOCK_PAUSE;
  while (session.next_key(refused, until)) {}
  refused.stop();
  return false;
}

void check_loop(Session& session, const ConsoleOptions& options, const std::optional<UnlockHash>& unlock,
                CheckLog& log) {
  Verdict verdict;
  std::string typed;  // a line sent back to be changed
  for (;;) {
    const std::string TOCHECK = GETLINE(session, options, typed);
    if (TOCHECK.empty()) {
      typed.clear();
      if (ASKEXIT(session) && (!unlock || unlocked(session, *unlock))) return;
      session.after_question();
      continue;
    }
    if (options.confirm && !judged(session, options, TOCHECK)) continue;
    typed.clear();
    check_line(TOCHECK, verdict);
    log.write_record(verdict.OUT);  // the log has the record before the screen shows it
    session.show_verdict(verdict);
  }
}

}  // namespace

int run_console(Console& con, CheckLog& log, const ConsoleOptions& options) {
  Session session(con, options);
  std::optional<UnlockHash> unlock;
  if (options.lock) unlock = choose_unlock_word(session);
  session.lay_out();
  int code = common::EXIT_CANNOT_START;
  if (open_log(session, log)) {
    check_loop(session, options, unlock, log);
    log.close();
    code = common::EXIT_DONE;
  }
  session.clear();
  con.present();
  return code;
}

}  // namespace zavcheck
