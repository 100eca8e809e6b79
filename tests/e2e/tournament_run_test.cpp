// The tournament options at a terminal, as the players and the director use
// them: --confirm, where the other player judges the line, and --lock, the
// director's unlock word; run in a pseudo-terminal and read through an
// independent terminal emulator.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "files.h"
#include "log_records.h"
#include "pty_session.h"
#include "zavcheck_session.h"

namespace {

using e2e::trimmed_row;
using e2e::zavcheck_in;

using e2e::ExitStatus;
using e2e::Position;
using e2e::PtySession;
using e2e::Screen;
using e2e::SessionOptions;
using test_support::TempDir;

const std::string CHECK_THE_SPELLING = "Other player, check the spelling: TAB to judge, BACKSPACE to change the line.";

std::vector<std::string> records(const TempDir& dir) {
  return test_support::log_records(test_support::read_file(dir / "zavcheck.log"));
}

SessionOptions with_args(const TempDir& dir, std::vector<std::string> args, int cols = 80, int rows = 25) {
  SessionOptions options = zavcheck_in(dir, cols, rows);
  options.args = std::move(args);
  return options;
}

// A line typed to the limit: the keys it refuses ring the bell, and the
// other player sees the line as it will be judged, cut where it was cut.
TEST(TournamentRun, ConfirmShowsTheLineForTheOtherPlayerToJudge) {
  TempDir dir;
  PtySession run(with_args(dir, {"--confirm"}));
  ASSERT_TRUE(run.wait_for_text(4, "check> "));
  std::string dogs;
  for (int i = 0; i < 17; ++i) dogs += "dog ";
  run.send(dogs + "catsxyz");
  ASSERT_TRUE(run.wait_for_text(4, "check> " + dogs + "cats"));
  ASSERT_TRUE(run.settle());
  EXPECT_EQ(run.screen().bells, 3) << "x, y and z refused";
  run.send("\r");
  std::string capitals;
  for (int i = 0; i < 17; ++i) capitals += "DOG ";
  capitals += "CATS";
  ASSERT_TRUE(run.wait_for_text(5, CHECK_THE_SPELLING));
  Screen s = run.screen();
  EXPECT_EQ(trimmed_row(s, 4), capitals) << s.dump();
  EXPECT_EQ(s.fg_row(4).substr(0, capitals.size()), std::string(capitals.size(), 'F'));  // white
  EXPECT_EQ(records(dir), std::vector<std::string>{}) << "nothing judged yet";

  run.send("\r y");  // not taken
  ASSERT_TRUE(run.settle());
  EXPECT_EQ(trimmed_row(run.screen(), 4), capitals);
  run.send("\x0c");  // Ctrl+L: the same screen again
  ASSERT_TRUE(run.settle());
  EXPECT_EQ(trimmed_row(run.screen(), 5), CHECK_THE_SPELLING);

  run.send("\x7f");  // Backspace, as most terminals send it
  ASSERT_TRUE(run.wait_for_text(4, "check> " + dogs + "cats"));
  ASSERT_TRUE(run.settle());
  EXPECT_EQ(trimmed_row(run.screen(), 5), "");
  run.send("\x7f\x7f\x7f\x7f" "cat\r");
  ASSERT_TRUE(run.wait_for_text(5, CHECK_THE_SPELLING));
  run.resize(50, 12);
  ASSERT_TRUE(run.wait_until(
      [](const Screen& now) {
        return now.cols() == 50 && trimmed_row(now, 5) == "G DOG DOG DOG DOG CAT" &&
               trimmed_row(now, 6) == CHECK_THE_SPELLING.substr(0, 50) &&
               trimmed_row(now, 7) == CHECK_THE_SPELLING.substr(50);
      },
      "the capitals and the line for the other player wrapped at 50 columns"));
  run.send("\t");
  ASSERT_TRUE(run.wait_for_text(4, "GOOD   dog dog"));
  EXPECT_EQ(records(dir), std::vector<std::string>{"GOOD   " + dogs + "cat"});
  e2e::end_run(run);
}

// With --big the capitals are large and alone in the work area; Tab brings
// the large verdict.
TEST(TournamentRun, ConfirmWithBigPaintsTheWords) {
  TempDir dir;
  PtySession run(with_args(dir, {"--big", "--confirm"}));
  ASSERT_TRUE(run.wait_for_text(4, "check> "));
  run.send("cat dog\r");
  ASSERT_TRUE(run.wait_for_text(17, CHECK_THE_SPELLING));
  Screen s = run.screen();
  EXPECT_EQ(trimmed_row(s, 16), "CAT DOG") << s.dump();
  // C's top row: two blank cells, then eight painted bright white (15), from column 24.
  EXPECT_EQ(s.bg_row(4).substr(23, 10), "00FFFFFFFF") << s.dump(Screen::Dump::colours);
  EXPECT_EQ(s.bg_row(15), std::string(80, '0'));
  run.send("\t");
  ASSERT_TRUE(run.wait_for_text(10, "GOOD   cat dog"));
  s = run.screen();
  EXPECT_EQ(s.bg_row(4).substr(17, 10), "00AAAAAAAA") << s.dump(Screen::Dump::colours);
  EXPECT_EQ(trimmed_row(s, 11), "check>");
  e2e::end_run(run);
  EXPECT_EQ(records(dir), std::vector<std::string>{"GOOD   cat dog"});
}

// ---- --lock ----------------------------------------------------------------------

// The word the director chooses: a word of its own, so that a find is a leak.
const std::string UNLOCK_WORD = "Quokkalantern";

// Chooses the unlock word, once with a mistake; the banner then comes.
void choose_the_word(PtySession& run) {
  ASSERT_TRUE(run.wait_for_text(1, "Unlock word to end the program (4 to 15 letters): "));
  run.send(UNLOCK_WORD + "\r");
  ASSERT_TRUE(run.wait_for_text(2, "The same word again: "));
  run.send("Quokkalanterm\r");
  ASSERT_TRUE(run.wait_for_text(1, "The two words were not the same. Choose the word again."));
  ASSERT_TRUE(run.wait_for_text(2, "Unlock word to end the program (4 to 15 letters): "));
  run.send(UNLOCK_WORD);
  ASSERT_TRUE(run.wait_for_text(2, "letters): *************"));
  run.send("\r" + UNLOCK_WORD + "\r");
  ASSERT_TRUE(run.wait_for_text(4, "check> "));
}

// Ends at the unlock word and nothing else; Ctrl+C and Ctrl+Z stay keys that
// type nothing; the word is in nothing the run wrote: the bytes to the
// terminal, the log, any file of its folder.
TEST(TournamentRun, LockEndsTheRunOnlyWithTheUnlockWord) {
  TempDir dir;
  PtySession run(with_args(dir, {"--lock"}));
  choose_the_word(run);
  run.send("cat\r\ry");
  ASSERT_TRUE(run.wait_for_text(5, "Unlock word: "));
  run.send("\x03\x1a" "quokkalantern\r");  // the case counts
  ASSERT_TRUE(run.wait_for_text(5, "That is not the unlock word."));
  const auto refused = std::chrono::steady_clock::now();
  run.send(UNLOCK_WORD + "\r");  // typed again in haste: dropped
  ASSERT_TRUE(run.wait_until([](const Screen& s) { return trimmed_row(s, 5) == "check>"; }, "the prompt again"));
  EXPECT_GE(std::chrono::steady_clock::now() - refused, std::chrono::milliseconds(1900));
  ASSERT_TRUE(run.settle());
  EXPECT_EQ(trimmed_row(run.screen(), 5), "check>");
  EXPECT_FALSE(run.exit_status().has_value());
  run.send("\ry");
  ASSERT_TRUE(run.wait_for_text(5, "Unlock word: "));
  run.send(UNLOCK_WORD);
  ASSERT_TRUE(run.wait_for_text(5, "Unlock word: *************"));
  run.send("\r");
  ASSERT_EQ(run.wait_exit(), ExitStatus::exited(0));
  EXPECT_EQ(e2e::termios_changes(run.termios_at_start(), run.termios()), "");

  EXPECT_EQ(records(dir), std::vector<std::string>{"GOOD   cat"});
  const std::string output = run.output();
  for (const std::string& word : {UNLOCK_WORD, std::string("quokkalantern"), std::string("Quokkalanterm")}) {
    EXPECT_EQ(output.find(word), std::string::npos) << word << " sent to the terminal";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
      if (!entry.is_regular_file()) continue;
      EXPECT_EQ(test_support::read_file(entry.path()).find(word), std::string::npos) << word << " in " << entry.path();
    }
  }
}

// A signal that ends the run ends it at the unlock prompt as anywhere.
TEST(TournamentRun, LockLeavesTheEndingSignalsAsTheyAre) {
  TempDir dir;
  PtySession run(with_args(dir, {"--lock"}));
  choose_the_word(run);
  run.send("\ry");
  ASSERT_TRUE(run.wait_for_text(4, "Unlock word: "));
  run.kill(SIGTERM);
  ASSERT_EQ(run.wait_exit(), ExitStatus::signalled(SIGTERM));
  EXPECT_EQ(e2e::termios_changes(run.termios_at_start(), run.termios()), "");
  EXPECT_FALSE(run.screen().alternate_screen);
}

}  // namespace
