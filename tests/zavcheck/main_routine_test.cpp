#include "zavcheck/main_routine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "console_fixture.h"
#include "files.h"
#include "zavcheck/check_log.h"
#include "temp_dir.h"
#include "zavcheck/prompts.h"
#include "zavcheck/text.h"

namespace zavcheck {
namespace {

using console::OutOfKeys;
using console::Point;
using test_support::MemoryConsole;
using test_support::read_file;
using test_support::TempDir;

constexpr std::uint8_t BANNER = 0x1E;        // yellow on blue
constexpr std::uint8_t BAND = 0x17;          // the band's blank edge, cleared before the yellow
constexpr std::uint8_t WORK = 0x07;          // light grey on black
constexpr std::uint8_t GOOD_COLOUR = 0x0A;   // light green on black
constexpr std::uint8_t BAD_COLOUR = 0x0D;    // light magenta on black
constexpr std::uint8_t ALERT_COLOUR = 0x0C;  // light red on black

struct Session {
  explicit Session(Point size = {80, 25}) : screen(size), log((dir / "zavcheck.log").string()) {}

  // Runs the program until it ends or the fed keys run out.
  int run(const std::string& keys) {
    screen.backend.feed(keys);
    return run_console(screen.con, log);
  }
  void run_until_out_of_keys(const std::string& keys) {
    screen.backend.feed(keys);
    EXPECT_THROW(run_console(screen.con, log), OutOfKeys);
  }
  void expect_row_colour(std::uint32_t y, std::uint32_t from, std::uint32_t to, std::uint8_t attr) const {
    for (std::uint32_t x = from; x <= to; ++x) {
      EXPECT_EQ(screen.cell(x, y).attr, attr) << "column " << x << ", row " << y;
    }
  }
  std::string logged() const { return read_file(dir / "zavcheck.log"); }

  TempDir dir;
  MemoryConsole screen;
  CheckLog log;
};

TEST(MainRoutine, DrawsTheBannerInTheHeaderBandAndPromptsInTheWorkArea) {
  Session session;
  session.run_until_out_of_keys("");
  const std::size_t field = 79;
  EXPECT_EQ(session.screen.row(1), PADCENTER(title_line(), field) + " ");
  EXPECT_EQ(session.screen.row(2), PADCENTER(notice_line(), field) + " ");
  EXPECT_EQ(session.screen.row(3), std::string(INSTRUCTION_LINE) + "  ");
  for (std::uint32_t y = 1; y <= 3; ++y) {
    session.expect_row_colour(y, 1, 79, BANNER);
    session.expect_row_colour(y, 80, 80, BAND);
  }
  EXPECT_EQ(session.screen.text(4), "check>");
  for (std::uint32_t y = 4; y <= 25; ++y) session.expect_row_colour(y, 1, 80, WORK);
  EXPECT_EQ(session.screen.cursor(), (Point{8, 4}));
  EXPECT_NE(notice_line().find("words"), std::string::npos);
}

TEST(MainRoutine, ShowsEachVerdictInColourOnTheRowOfItsLine) {
  Session session;
  session.run_until_out_of_keys("cat dog\rCat xyzzy\rxyzzy cat xyzzy\r");
  EXPECT_EQ(session.screen.text(4), "GOOD   cat dog");
  session.expect_row_colour(4, 1, 14, GOOD_COLOUR);
  EXPECT_EQ(session.screen.text(5), " BAD   cat xyzzy");
  session.expect_row_colour(5, 1, 16, BAD_COLOUR);
  EXPECT_EQ(session.screen.text(6), " BAD   xyzzy cat xyzzy");
  EXPECT_EQ(session.screen.text(7), "check>");
  session.expect_row_colour(7, 1, 80, WORK);

  const std::string log = session.logged();  // the records are on disk while the run goes on
  EXPECT_NE(log.find("   GOOD   cat dog\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("    BAD   cat xyzzy*\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("    BAD   xyzzy* cat xyzzy*\r\n"), std::string::npos) << log;
}

TEST(MainRoutine, ABlankLineAsksAndYesEndsWithAClearedScreen) {
  Session session;
  EXPECT_EQ(session.run("cat\r\rn  \ry"), 0);
  for (std::uint32_t y = 1; y <= 25; ++y) {
    EXPECT_EQ(session.screen.text(y), "") << y;
    session.expect_row_colour(y, 1, 80, WORK);
  }
  EXPECT_EQ(session.screen.cursor(), (Point{1, 1}));
  const std::string log = session.logged();
  EXPECT_EQ(log.size(), TIME_STAMP_WIDTH + std::string("GOOD   cat\r\n").size()) << log;  // blank lines leave no trace
}

TEST(MainRoutine, NoBringsThePromptBackOnTheSameRow) {
  Session session;
  session.run_until_out_of_keys("\rn");
  EXPECT_EQ(session.screen.text(4), "check>");
  EXPECT_EQ(session.screen.cursor(), (Point{8, 4}));
  EXPECT_EQ(session.logged(), "");
}

TEST(MainRoutine, AFullWorkAreaScrollsBelowTheBanner) {
  Session session;
  std::string keys;
  for (int i = 0; i < 30; ++i) keys += "cat\r";
  session.run_until_out_of_keys(keys);
  EXPECT_EQ(session.screen.row(3), std::string(INSTRUCTION_LINE) + "  ");
  session.expect_row_colour(3, 1, 79, BANNER);
  EXPECT_EQ(session.screen.text(4), "GOOD   cat");
  EXPECT_EQ(session.screen.text(24), "GOOD   cat");
  EXPECT_EQ(session.screen.text(25), "check>");
}

TEST(MainRoutine, TheLongestLineGivesAVerdictThatDoesNotWrap) {
  Session session;
  std::string line;
  for (int i = 0; i < 17; ++i) line += "cat ";
  line += "aaaa";  // 72 characters, the last word not listed
  session.run_until_out_of_keys(line + "\r");
  EXPECT_EQ(session.screen.row(4).size(), 80u);
  EXPECT_EQ(session.screen.row(4).back(), ' ');
  EXPECT_EQ(session.screen.text(4).size(), 79u);
  EXPECT_EQ(session.screen.text(5), "check>");
}

TEST(MainRoutine, ABannerLineThatFillsTheBandScrollsIt) {
  Session session({78, 25});  // the instruction line fills row 3 exactly
  session.run_until_out_of_keys("");
  EXPECT_EQ(session.screen.row(1), PADCENTER(notice_line(), 77) + " ");
  EXPECT_EQ(session.screen.row(2), INSTRUCTION_LINE);
  EXPECT_EQ(session.screen.text(3), "");
  session.expect_row_colour(3, 1, 78, BANNER);
  EXPECT_EQ(session.screen.text(4), "check>");
}

TEST(MainRoutine, WithoutRoomForAWorkAreaRunsInTheBand) {
  Session session({80, 3});
  session.run_until_out_of_keys("cat\r");
  EXPECT_EQ(session.screen.text(1), "GOOD   cat");
  session.expect_row_colour(1, 1, 10, GOOD_COLOUR);
  EXPECT_EQ(session.screen.text(2), "check>");
  session.expect_row_colour(3, 1, 80, WORK);
}

TEST(MainRoutine, ATerminalBeyond255IsUsedFromItsTopLeft) {
  Session session({300, 300});
  session.run_until_out_of_keys("");
  EXPECT_EQ(session.screen.shown().width(), 255u);
  EXPECT_EQ(session.screen.shown().height(), 255u);
  EXPECT_EQ(session.screen.cell(254, 3).attr, BANNER);
  EXPECT_EQ(session.screen.cell(255, 1).attr, BAND);
  EXPECT_EQ(session.screen.cell(255, 255).attr, WORK);
  EXPECT_EQ(session.screen.row(3).substr(0, 254), PADCENTER(INSTRUCTION_LINE, 254));
  EXPECT_EQ(session.screen.cursor(), (Point{8, 4}));
}

// The alert's rows as they always were, then the reason in light grey.
void expect_alert(const Session& session, std::uint32_t width = 80) {
  EXPECT_EQ(session.screen.text(4), "");
  EXPECT_EQ(session.screen.text(5), std::string(ALERT_HEAD) + std::string(ALERT_LINE_1));
  session.expect_row_colour(5, 1, 6, ALERT_COLOUR);
  session.expect_row_colour(5, 7, width, WORK);
  EXPECT_EQ(session.screen.text(6), ALERT_LINE_2);
  const std::string reason = session.log.failure();
  EXPECT_EQ(session.screen.text(7), reason);
  session.expect_row_colour(7, 1, width, WORK);
  EXPECT_EQ(session.screen.cursor(), (Point{static_cast<std::uint32_t>(reason.size()) + 1, 7}));
}

TEST(MainRoutine, ALogThatCannotBeOpenedShowsTheAlertWithItsReasonAndEndsWith2) {
  Session session;
  std::filesystem::create_directory(session.dir / "zavcheck.log");
  session.run_until_out_of_keys("");
  expect_alert(session);
  EXPECT_EQ(session.log.failure(), session.log.name() + " is a directory");

  Session ended;
  std::filesystem::create_directory(ended.dir / "zavcheck.log");
  EXPECT_EQ(ended.run("x"), CONSOLE_NO_LOG);  // any one key
  EXPECT_EQ(ended.screen.backend.keys_left(), 0u);
  for (std::uint32_t y = 1; y <= 25; ++y) EXPECT_EQ(ended.screen.text(y), "") << y;
  EXPECT_TRUE(std::filesystem::is_directory(ended.dir / "zavcheck.log"));
}

// ---- A screen that changes size while the program waits for a key -----------

// The band as a run started at that size draws it: the banner centred across
// the width in a field of one column less, by the rules of the start.
void expect_laid_out(const Session& session, Point size) {
  const auto& shown = session.screen.shown();
  ASSERT_EQ((Point{shown.width(), shown.height()}), size);
  if (size.y <= 3) return;  // no band: the run goes on inside rows 1 to 3
  if (INSTRUCTION_LINE.size() < size.x - 1) {
    EXPECT_EQ(session.screen.row(3), PADCENTER(INSTRUCTION_LINE, size.x - 1) + " ");
  }
  Session started(size);
  started.run_until_out_of_keys("");
  for (std::uint32_t y = 1; y <= 3; ++y) {
    for (std::uint32_t x = 1; x <= size.x; ++x) {
      ASSERT_EQ(session.screen.cell(x, y), started.screen.cell(x, y)) << "column " << x << ", row " << y;
    }
  }
}

TEST(MainRoutine, AResizeAtThePromptKeepsTheRowsNearestTheCursorAndTheLineTyped) {
  Session session;
  session.screen.backend.feed("cat\rdog\rzebra\rca");
  session.screen.backend.feed_resize({60, 6});  // room for three of the four rows
  session.screen.backend.feed("t");
  session.run_until_out_of_keys("");
  expect_laid_out(session, {60, 6});
  EXPECT_EQ(session.screen.text(4), "GOOD   dog");
  EXPECT_EQ(session.screen.text(5), "GOOD   zebra");
  session.expect_row_colour(5, 1, 12, GOOD_COLOUR);
  EXPECT_EQ(session.screen.text(6), "check> cat");
  EXPECT_EQ(session.screen.cursor(), (Point{11, 6}));

  Session larger;
  larger.screen.backend.feed("cat\rdo");
  larger.screen.backend.feed_resize({120, 40});
  larger.screen.backend.feed("g\r");
  larger.run_until_out_of_keys("");
  expect_laid_out(larger, {120, 40});
  EXPECT_EQ(larger.screen.text(4), "GOOD   cat");
  EXPECT_EQ(larger.screen.text(5), "GOOD   dog");
  EXPECT_EQ(larger.screen.text(6), "check>");
  for (std::uint32_t y = 7; y <= 40; ++y) EXPECT_EQ(larger.screen.text(y), "") << y;
}

// Narrower than the line typed: it wraps, takes no more letters, and Backspace
// goes back over the wrap; Enter checks it whole.
TEST(MainRoutine, ALineLongerThanANarrowerWindowAllowsIsKeptWhole) {
  Session session;
  const std::string line = "cat dog zebra cat dog";  // 21 characters: 28 with the prompt
  session.screen.backend.feed(line);
  session.screen.backend.feed_resize({20, 10});  // a limit of 12
  session.screen.backend.feed("x");
  session.run_until_out_of_keys("");
  expect_laid_out(session, {20, 10});
  EXPECT_EQ(session.screen.row(4), "check> cat dog zebra");
  EXPECT_EQ(session.screen.text(5), " cat dog");
  EXPECT_EQ(session.screen.cursor(), (Point{9, 5}));

  Session edited;
  edited.screen.backend.feed(line);
  edited.screen.backend.feed_resize({20, 10});
  edited.screen.backend.feed(std::string(9, '\b') + "s");  // back over the wrap; still one too many for "s"
  edited.run_until_out_of_keys("");
  EXPECT_EQ(edited.screen.row(4), "check> cat dog zebr ");
  EXPECT_EQ(edited.screen.text(5), "");
  EXPECT_EQ(edited.screen.cursor(), (Point{20, 4}));

  Session short_enough;
  short_enough.screen.backend.feed(line);
  short_enough.screen.backend.feed_resize({20, 10});
  short_enough.screen.backend.feed(std::string(9, '\b') + "s\bs");  // one more gone: "s" fits
  short_enough.run_until_out_of_keys("");
  EXPECT_EQ(short_enough.screen.row(4), "check> cat dog zebs ");
  EXPECT_EQ(short_enough.screen.cursor(), (Point{20, 4}));

  Session checked;
  checked.screen.backend.feed(line);
  checked.screen.backend.feed_resize({20, 10});
  checked.screen.backend.feed("\r");
  checked.run_until_out_of_keys("");
  EXPECT_EQ(checked.screen.row(4), "GOOD   cat dog zebra");
  EXPECT_EQ(checked.screen.text(5), " cat dog");
  EXPECT_EQ(checked.screen.text(6), "check>");
  EXPECT_NE(checked.logged().find("   GOOD   cat dog zebra cat dog\r\n"), std::string::npos);
}

TEST(MainRoutine, AResizeAtTheExitQuestionShowsItAgain) {
  Session session;
  session.screen.backend.feed("cat\r\r");
  session.screen.backend.feed_resize({40, 12});
  session.run_until_out_of_keys("");
  expect_laid_out(session, {40, 12});
  EXPECT_EQ(session.screen.text(4), "GOOD   cat");
  EXPECT_EQ(session.screen.row(5), EXIT_QUESTION.substr(0, 40));
  EXPECT_EQ(session.screen.text(6), EXIT_QUESTION.substr(40));
  EXPECT_EQ(session.screen.text(7), "");

  Session ended;
  ended.screen.backend.feed("cat\r\r");
  ended.screen.backend.feed_resize({40, 12});
  ended.screen.backend.feed_resize({80, 25});
  EXPECT_EQ(ended.run("y"), CONSOLE_DONE);
  for (std::uint32_t y = 1; y <= 25; ++y) EXPECT_EQ(ended.screen.text(y), "") << y;
}

TEST(MainRoutine, AResizeInTheAlertShowsItAgainAndTheKeyStillEnds) {
  Session session;
  std::filesystem::create_directory(session.dir / "zavcheck.log");
  session.screen.backend.feed_resize({40, 5});
  session.screen.backend.feed_resize({90, 30});
  session.run_until_out_of_keys("");
  expect_laid_out(session, {90, 30});
  expect_alert(session, 90);

  Session small;
  std::filesystem::create_directory(small.dir / "zavcheck.log");
  small.screen.backend.feed_resize({70, 5});  // two rows of work area: the last two of the alert
  EXPECT_EQ(small.run("q"), CONSOLE_NO_LOG);
  EXPECT_EQ(small.screen.backend.keys_left(), 0u);
}

TEST(MainRoutine, AScreenOfThreeRowsOrFewerAfterAResizeRunsWithoutTheBand) {
  Session session;
  session.screen.backend.feed("cat\rdog\r");
  session.screen.backend.feed_resize({80, 3});
  session.screen.backend.feed("zebra\r");
  session.screen.backend.feed_resize({80, 25});
  session.screen.backend.feed("bird");
  session.run_until_out_of_keys("");
  expect_laid_out(session, {80, 25});
  // Rows 1 to 3 held dog's verdict, zebra's and the prompt: kept below the band.
  EXPECT_EQ(session.screen.text(4), "GOOD   dog");
  EXPECT_EQ(session.screen.text(5), "GOOD   zebra");
  EXPECT_EQ(session.screen.text(6), "check> bird");

  Session three;
  three.screen.backend.feed("cat\rdog\rzeb");
  three.screen.backend.feed_resize({80, 3});
  three.run_until_out_of_keys("");
  expect_laid_out(three, {80, 3});
  EXPECT_EQ(three.screen.text(1), "GOOD   cat");
  EXPECT_EQ(three.screen.text(2), "GOOD   dog");
  EXPECT_EQ(three.screen.text(3), "check> zeb");
  three.expect_row_colour(1, 11, 80, WORK);
}

TEST(MainRoutine, NothingAboutAResizeReachesTheLog) {
  Session session;
  session.screen.backend.feed("cat\r");
  session.screen.backend.feed_resize({40, 10});
  session.screen.backend.feed("\r");
  session.screen.backend.feed_resize({100, 30});
  EXPECT_EQ(session.run("n\ry"), CONSOLE_DONE);
  const std::string log = session.logged();
  EXPECT_EQ(log.size(), TIME_STAMP_WIDTH + std::string("GOOD   cat\r\n").size()) << log;
}

}  // namespace
}  // namespace zavcheck
