// The tournament options at a terminal, as the players and the director use
// them: --confirm, where the other player judges the line; run in a
// pseudo-terminal and read through an independent terminal emulator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files.h"
#include "log_records.h"
#include "pty_session.h"
#include "zavcheck_session.h"

namespace {

using e2e::trimmed_row;
using e2e::zavcheck_in;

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

}  // namespace
