/*
 * Runs the console mode through run_console on an in-memory console back end, with scripted keys,
 * window sizes and quiet times, then checks the screen's text, colours and cursor, the bells, the
 * exit status and the log file. A Session ties together a temporary directory, a MemoryConsole, a
 * CheckLog on that directory's zavcheck.log and the ConsoleOptions. Keys and resizes are queued on
 * the back end before the run. The run then either ends with a status or throws OutOfKeys at the
 * first wait past them, leaving the screen to be inspected. Helpers render the work area with '#'
 * for painted cells, so the tables of large letters can be compared as text.
 */
#include "zavcheck/main_routine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "banner_band.h"
#include "console_fixture.h"
#include "files.h"
#include "log_records.h"
#include "zavcheck/check_log.h"
#include "temp_dir.h"
#include "zavcheck/about.h"
#include "zavcheck/prompts.h"

namespace zavcheck {
namespace {

using console::OutOfKeys;
using console::Point;
using test_support::MemoryConsole;
using test_support::read_file;
using test_support::TempDir;

// Each colour is an attribute byte with the foreground in the low four bits and the background in
// the high four. The 0x80 bit that work_area tests therefore marks a bright background, which the
// large letters paint with.
constexpr std::uint8_t BANNER = 0x1E;        // yellow on blue
constexpr std::uint8_t BAND = 0x17;          // the band's blank edge, cleared before the yellow
constexpr std::uint8_t WORK = 0x07;          // light grey on black
constexpr std::uint8_t GOOD_COLOUR = 0x0A;   // light green on black
constexpr std::uint8_t BAD_COLOUR = 0x0D;    // light magenta on black
constexpr std::uint8_t ALERT_COLOUR = 0x0C;  // light red on black

// The banner's texts as this build shows them (version 1.0, the default word
// list), spelled out so that a fault in the texts or in their centring cannot
// agree with itself; rows below give the padding in the field of one column
// less than the width, then the band's blank edge.
const std::string TITLE = "ZAVcheck 1.0 - word checker by the ZAVcheck developers";
const std::string NOTICE = "Word list: SCOWL, 245,312 words, (c) 2000-2011 Kevin Atkinson";
// At 78 characters the instructions leave two columns free at width 80 and fill the row exactly at
// width 78, which is what scrolls the band in ABannerLineThatFillsTheBandScrollsIt.
const std::string INSTRUCTIONS = "Type words separated by spaces and press ENTER. A blank line ends the program.";

std::string spaces(std::size_t n) { return std::string(n, ' '); }

// The exit question as the user reads it.
const std::string QUESTION = "Do you want to end the program? ('y' for yes, any other key for no)";

struct Session {
  // The log's path is built from dir, which is declared before log and is therefore constructed
  // first; this member order must be kept.
  explicit Session(Point size = {80, 25}) : screen(size), log((dir / "zavcheck.log").string()) {}

  // Runs the program until it ends or the fed keys run out.
  int run(const std::string& keys) {
    screen.backend.feed(keys);
    // run_console returns the exit status when the session ends on its own, as after yes at the
    // exit question or after a key in the alert.
    return run_console(screen.con, log, options);
  }
  void run_until_out_of_keys(const std::string& keys) {
    screen.backend.feed(keys);
    // The back end throws OutOfKeys when the program waits for a key after the fed ones are used
    // up. The screen is left as that wait found it, for the checks that follow.
    EXPECT_THROW(run_console(screen.con, log, options), OutOfKeys);
  }
  // Columns from and to are 1-based, and both are included.
  void expect_row_colour(std::uint32_t y, std::uint32_t from, std::uint32_t to, std::uint8_t attr) const {
    for (std::uint32_t x = from; x <= to; ++x) {
      EXPECT_EQ(screen.cell(x, y).attr, attr) << "column " << x << ", row " << y;
    }
  }
  std::string logged() const { return read_file(dir / "zavcheck.log"); }

  TempDir dir;
  MemoryConsole screen;
  CheckLog log;
  // Each test sets the options it needs before the first run; run and run_until_out_of_keys pass
  // them to run_console unchanged.
  ConsoleOptions options;
};

TEST(MainRoutine, DrawsTheBannerInTheHeaderBandAndPromptsInTheWorkArea) {
  Session session;
  session.run_until_out_of_keys("");
  // The title's 54 characters are centred in the 79-column field. The 25 spare columns split as 12
  // before and 13 after, and the band's edge column makes 14 trailing spaces. The notice works the
  // same way: 61 characters, 9 spaces on each side, 10 with the edge.
  EXPECT_EQ(session.screen.row(1), spaces(12) + TITLE + spaces(14));
  EXPECT_EQ(session.screen.row(2), spaces(9) + NOTICE + spaces(10));
  EXPECT_EQ(session.screen.row(3), INSTRUCTIONS + "  ");
  for (std::uint32_t y = 1; y <= 3; ++y) {
    session.expect_row_colour(y, 1, 79, BANNER);
    session.expect_row_colour(y, 80, 80, BAND);
  }
  // The prompt "check> " takes 7 columns, so the cursor waits in column 8 of row 4, the work
  // area's first row.
  EXPECT_EQ(session.screen.text(4), "check>");
  for (std::uint32_t y = 4; y <= 25; ++y) session.expect_row_colour(y, 1, 80, WORK);
  EXPECT_EQ(session.screen.cursor(), (Point{8, 4}));
}

TEST(MainRoutine, ShowsEachVerdictInColourOnTheRowOfItsLine) {
  Session session;
  session.run_until_out_of_keys("cat dog\rCat xyzzy\rxyzzy cat xyzzy\r");
  EXPECT_EQ(session.screen.text(4), "GOOD   cat dog");
  // "GOOD   cat dog" is 14 characters; the colour covers just the verdict's own columns.
  session.expect_row_colour(4, 1, 14, GOOD_COLOUR);
  EXPECT_EQ(session.screen.text(5), " BAD   cat xyzzy");
  session.expect_row_colour(5, 1, 16, BAD_COLOUR);
  EXPECT_EQ(session.screen.text(6), " BAD   xyzzy cat xyzzy");
  // Three verdicts on rows 4 to 6 push the prompt down to row 7.
  EXPECT_EQ(session.screen.text(7), "check>");
  session.expect_row_colour(7, 1, 80, WORK);

  const std::string log = session.logged();  // the records are on disk while the run goes on
  // The records keep the asterisks the screen leaves out and end in CR LF. The spaces before GOOD,
  // and the extra one before BAD, separate the verdict from the time stamp.
  EXPECT_NE(log.find("   GOOD   cat dog\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("    BAD   cat xyzzy*\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("    BAD   xyzzy* cat xyzzy*\r\n"), std::string::npos) << log;
}

TEST(MainRoutine, ABlankLineAsksAndYesEndsWithAClearedScreen) {
  Session session;
  // The line "cat" is checked, and the next Enter on a blank line asks the exit question. Then "n"
  // brings the prompt back, a line of two spaces counts as blank and asks again, and "y" ends the
  // run with status 0.
  EXPECT_EQ(session.run("cat\r\rn  \ry"), 0);
  for (std::uint32_t y = 1; y <= 25; ++y) {
    EXPECT_EQ(session.screen.text(y), "") << y;
    session.expect_row_colour(y, 1, 80, WORK);
  }
  EXPECT_EQ(session.screen.cursor(), (Point{1, 1}));
  const std::string log = session.logged();
  // The log holds one record only: its time stamp and "GOOD   cat" with CR LF. Neither blank line
  // nor either answer wrote anything.
  EXPECT_EQ(log.size(), TIME_STAMP_WIDTH + std::string("GOOD   cat\r\n").size()) << log;  // blank lines leave no trace
}

TEST(MainRoutine, NoBringsThePromptBackOnTheSameRow) {
  Session session;
  session.run_until_out_of_keys("\rn");
  EXPECT_EQ(session.screen.text(4), "check>");
  // After "n" the prompt takes row 4 again, where the question stood, not the row below it.
  EXPECT_EQ(session.screen.cursor(), (Point{8, 4}));
  EXPECT_EQ(session.logged(), "");
}

TEST(MainRoutine, AFullWorkAreaScrollsBelowTheBanner) {
  Session session;
  std::string keys;
  for (int i = 0; i < 30; ++i) keys += "cat\r";
  // Thirty lines overflow the 22 rows of the work area (rows 4 to 25). The work area scrolls while
  // rows 1 to 3 keep the banner, leaving verdicts on rows 4 to 24 and the prompt on the last row.
  session.run_until_out_of_keys(keys);
  EXPECT_EQ(session.screen.row(3), INSTRUCTIONS + "  ");
  session.expect_row_colour(3, 1, 79, BANNER);
  EXPECT_EQ(session.screen.text(4), "GOOD   cat");
  EXPECT_EQ(session.screen.text(24), "GOOD   cat");
  EXPECT_EQ(session.screen.text(25), "check>");
}

TEST(MainRoutine, TheLongestLineGivesAVerdictThatDoesNotWrap) {
  Session session;
  std::string line;
  for (int i = 0; i < 17; ++i) line += "cat ";
  // Seventeen copies of "cat " make 68 characters, plus "aaaa" gives 72, the longest line the
  // prompt takes at 80 columns. Its verdict is " BAD  " (6 characters) and one space before each
  // of the 18 words: 6 + 68 + 5 = 79. That is one column short of a wrap, so the row ends in a
  // space and the prompt follows on row 5.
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
  // At 78 columns the band has scrolled up one row, and the title is gone. The notice is centred
  // on row 1 (61 characters in a 77-column field: 8 spaces before, 9 after with the edge). The
  // instructions fill row 2 to the edge, and row 3 is blank in the banner's colours.
  EXPECT_EQ(session.screen.row(1), spaces(8) + NOTICE + spaces(9));
  EXPECT_EQ(session.screen.row(2), INSTRUCTIONS);
  EXPECT_EQ(session.screen.text(3), "");
  session.expect_row_colour(3, 1, 78, BANNER);
  EXPECT_EQ(session.screen.text(4), "check>");
}

TEST(MainRoutine, WithoutRoomForAWorkAreaRunsInTheBand) {
  // Three rows leave no room for a work area, so the session uses rows 1 to 3 themselves: the
  // verdict on row 1, the prompt on row 2, and row 3 in the work colours.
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
  // Only a 255 by 255 corner of the 300 by 300 terminal is used. The band's field is then 254
  // columns, which centres the 78-character instructions with 88 spaces on each side. The prompt
  // still leaves the cursor at column 8 of row 4.
  EXPECT_EQ(session.screen.shown().width(), 255u);
  EXPECT_EQ(session.screen.shown().height(), 255u);
  EXPECT_EQ(session.screen.cell(254, 3).attr, BANNER);
  EXPECT_EQ(session.screen.cell(255, 1).attr, BAND);
  EXPECT_EQ(session.screen.cell(255, 255).attr, WORK);
  EXPECT_EQ(session.screen.row(3).substr(0, 254), spaces(88) + INSTRUCTIONS + spaces(88));
  EXPECT_EQ(session.screen.cursor(), (Point{8, 4}));
}

// The alert's rows as they always were, then the reason in light grey.
void expect_alert(const Session& session, std::uint32_t width = 80) {
  // Row 4 stays blank, and the alert starts on row 5 with only "ALERT!" (columns 1 to 6) in light
  // red.
  EXPECT_EQ(session.screen.text(4), "");
  EXPECT_EQ(session.screen.text(5), "ALERT! Unable to write to the log file. Please run ZAVcheck in");
  session.expect_row_colour(5, 1, 6, ALERT_COLOUR);
  session.expect_row_colour(5, 7, width, WORK);
  EXPECT_EQ(session.screen.text(6), "a folder where you have write access. Press any key to quit.");
  // The third row is the reason CheckLog recorded for the failure, and the cursor waits just after
  // its last character.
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
  // The reason reads as the log file's name followed by " is a directory".
  EXPECT_EQ(session.log.failure(), session.log.name() + " is a directory");

  Session ended;
  std::filesystem::create_directory(ended.dir / "zavcheck.log");
  // A second session shows that any single key in the alert ends the run with status 2. All fed
  // keys are used, the screen is cleared, and the directory is left in place.
  EXPECT_EQ(ended.run("x"), 2);  // any one key
  EXPECT_EQ(ended.screen.backend.keys_left(), 0u);
  for (std::uint32_t y = 1; y <= 25; ++y) EXPECT_EQ(ended.screen.text(y), "") << y;
  EXPECT_TRUE(std::filesystem::is_directory(ended.dir / "zavcheck.log"));
}

// ---- A screen that changes size while the program waits for a key -----------

// The band at the new size as the program draws it (banner_band.h).
void expect_laid_out(const Session& session, Point size) {
  const auto& shown = session.screen.shown();
  // The size is compared first, so the rows that follow are read at the size the steps ended with.
  ASSERT_EQ((Point{shown.width(), shown.height()}), size);
  if (size.y <= 3) return;  // no band: the run goes on inside rows 1 to 3
  // band_at gives, for a width, the three rows and one colour string per row: 'y' for a banner
  // cell, '.' for the band's blank edge. Any other attribute is written as '?'.
  const test_support::Band& band = test_support::band_at(size.x);
  for (std::uint32_t y = 1; y <= 3; ++y) {
    EXPECT_EQ(session.screen.row(y), band.rows[y - 1]) << "row " << y;
    std::string colours;
    for (std::uint32_t x = 1; x <= size.x; ++x) {
      const std::uint8_t attr = session.screen.cell(x, y).attr;
      colours += attr == BANNER ? 'y' : attr == BAND ? '.' : '?';
    }
    EXPECT_EQ(colours, band.colours[y - 1]) << "row " << y;
  }
}

// Keys typed and sizes the window takes, in order, and what the screen shows
// at the end: `rows` from row `first_row` on, every row below them blank, each
// `colours` run in its colour.
struct ResizeScenario {
  const char* what;
  // Each step is either keys or a new window size, queued on the back end in order before the run.
  std::vector<std::variant<std::string, Point>> steps;
  // The screen row that rows[0] is compared with; every row past the end of rows must be blank
  // down to the bottom.
  std::uint32_t first_row;
  std::vector<std::string> rows;
  // With nullopt the cursor is left unchecked.
  std::optional<Point> cursor;
  struct Colour {
    // A run of columns from through to on row y, expected in attr.
    std::uint32_t y, from, to;
    std::uint8_t attr;
  };
  std::vector<Colour> colours;
};

void expect_scenario(const ResizeScenario& scenario) {
  SCOPED_TRACE(scenario.what);
  Session session;
  // size follows the last resize, so the checks use the size the run ends at; it starts at the
  // Session's default of 80 by 25.
  Point size{80, 25};
  for (const auto& step : scenario.steps) {
    if (const auto* keys = std::get_if<std::string>(&step)) {
      session.screen.backend.feed(*keys);
    } else {
      size = std::get<Point>(step);
      session.screen.backend.feed_resize(size);
    }
  }
  session.run_until_out_of_keys("");
  expect_laid_out(session, size);
  for (std::uint32_t y = scenario.first_row; y <= size.y; ++y) {
    const std::size_t i = y - scenario.first_row;
    EXPECT_EQ(session.screen.text(y), i < scenario.rows.size() ? scenario.rows[i] : "") << "row " << y;
  }
  if (scenario.cursor) {
    EXPECT_EQ(session.screen.cursor(), *scenario.cursor);
  }
  for (const auto& c : scenario.colours) session.expect_row_colour(c.y, c.from, c.to, c.attr);
}

TEST(MainRoutine, AResizeAtThePromptKeepsTheRowsNearestTheCursorAndTheLineTyped) {
  // At 60 by 6 the work area is rows 4 to 6. Of the cat, dog and zebra verdicts and the prompt,
  // the three rows nearest the cursor stay. The "t" typed after the resize joins the "ca" typed
  // before it, and "check> cat" puts the cursor at column 11.
  const ResizeScenario scenarios[] = {
      {"smaller: room for three of the four rows",
       {"cat\rdog\rzebra\rca", Point{60, 6}, "t"},
       4,
       {"GOOD   dog", "GOOD   zebra", "check> cat"},
       Point{11, 6},
       {{5, 1, 12, GOOD_COLOUR}}},
      {"larger", {"cat\rdo", Point{120, 40}, "g\r"}, 4, {"GOOD   cat", "GOOD   dog", "check>"}, std::nullopt, {}},
  };
  for (const ResizeScenario& scenario : scenarios) expect_scenario(scenario);
}

// Narrower than the line typed: it wraps, takes no more letters, and Backspace
// goes back over the wrap; Enter checks it whole.
TEST(MainRoutine, ALineLongerThanANarrowerWindowAllowsIsKeptWhole) {
  const std::string line = "cat dog zebra cat dog";  // 21 characters: 28 with the prompt
  struct Case {
    const char* what;
    // 12 is the 20 columns less 8: the same rule gives the 72-letter line at 80 columns and no
    // room at all at 8 columns.
    std::string keys;  // typed after the window shrank to 20 columns: a limit of 12
    std::string row_4;
    std::string row_5;  // without its trailing spaces
    std::string row_6;
    Point cursor;
  };
  // The refused "x" leaves the 21 letters wrapped as 13 after the prompt on row 4 and " cat dog"
  // on row 5. Nine Backspaces leave 12 letters, exactly the limit, so "s" is still refused; one
  // more Backspace makes room for it. Enter checks all 21 letters, and the verdict wraps the same
  // way.
  const Case cases[] = {
      {"a letter more is not taken", "x", "check> cat dog zebra", " cat dog", "", {9, 5}},
      {"back over the wrap, still one too many for a letter", std::string(9, '\b') + "s",
       "check> cat dog zebr ", "", "", {20, 4}},
      {"one more gone: the letter fits", std::string(9, '\b') + "s\bs", "check> cat dog zebs ", "", "",
       {20, 4}},
      {"Enter checks it whole", "\r", "GOOD   cat dog zebra", " cat dog", "check>", {8, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session session;
    session.screen.backend.feed(line);
    // The window shrinks after the line is typed and before each case's keys.
    session.screen.backend.feed_resize({20, 10});
    session.screen.backend.feed(c.keys);
    session.run_until_out_of_keys("");
    expect_laid_out(session, {20, 10});
    EXPECT_EQ(session.screen.row(4), c.row_4);
    EXPECT_EQ(session.screen.text(5), c.row_5);
    EXPECT_EQ(session.screen.text(6), c.row_6);
    EXPECT_EQ(session.screen.cursor(), c.cursor);
    const bool checked = c.keys == "\r";
    // Only the Enter case writes the whole line's record, so nothing was cut from the line when
    // the window narrowed.
    EXPECT_EQ(session.logged().find("   GOOD   cat dog zebra cat dog\r\n") != std::string::npos, checked);
  }
}

TEST(MainRoutine, AResizeAtTheExitQuestionShowsItAgain) {
  Session session;
  session.screen.backend.feed("cat\r\r");
  session.screen.backend.feed_resize({40, 12});
  session.run_until_out_of_keys("");
  expect_laid_out(session, {40, 12});
  EXPECT_EQ(session.screen.text(4), "GOOD   cat");
  // At 40 columns the 67-character question wraps after its 40th character onto row 6, and row 7
  // stays blank.
  EXPECT_EQ(session.screen.row(5), QUESTION.substr(0, 40));
  EXPECT_EQ(session.screen.text(6), QUESTION.substr(40));
  EXPECT_EQ(session.screen.text(7), "");

  Session ended;
  ended.screen.backend.feed("cat\r\r");
  ended.screen.backend.feed_resize({40, 12});
  // Two resizes in a row, back to the first size, still leave the question waiting; "y" then ends
  // the run with a cleared screen.
  ended.screen.backend.feed_resize({80, 25});
  EXPECT_EQ(ended.run("y"), 0);
  for (std::uint32_t y = 1; y <= 25; ++y) EXPECT_EQ(ended.screen.text(y), "") << y;
}

TEST(MainRoutine, AResizeInTheAlertShowsItAgainAndTheKeyStillEnds) {
  Session session;
  std::filesystem::create_directory(session.dir / "zavcheck.log");
  session.screen.backend.feed_resize({40, 5});
  session.screen.backend.feed_resize({90, 30});
  session.run_until_out_of_keys("");
  // The alert is drawn again after each resize. A 40 by 5 screen in between does not lose it, and
  // at 90 columns its colours run to column 90.
  expect_laid_out(session, {90, 30});
  expect_alert(session, 90);

  Session small;
  std::filesystem::create_directory(small.dir / "zavcheck.log");
  small.screen.backend.feed_resize({70, 5});  // two rows of work area: the last two of the alert
  // Even at that height, any one key still ends the run with status 2.
  EXPECT_EQ(small.run("q"), 2);
  EXPECT_EQ(small.screen.backend.keys_left(), 0u);
}

TEST(MainRoutine, AScreenOfThreeRowsOrFewerAfterAResizeRunsWithoutTheBand) {
  const ResizeScenario scenarios[] = {
      // Rows 1 to 3 held dog's verdict, zebra's and the prompt: kept below the band.
      {"three rows, then the band again",
       {"cat\rdog\r", Point{80, 3}, "zebra\r", Point{80, 25}, "bird"},
       4,
       {"GOOD   dog", "GOOD   zebra", "check> bird"},
       std::nullopt,
       {}},
      {"three rows", {"cat\rdog\rzeb", Point{80, 3}}, 1, {"GOOD   cat", "GOOD   dog", "check> zeb"}, std::nullopt,
       {{1, 11, 80, WORK}}},
  };
  for (const ResizeScenario& scenario : scenarios) expect_scenario(scenario);
}

TEST(MainRoutine, NothingAboutAResizeReachesTheLog) {
  Session session;
  session.screen.backend.feed("cat\r");
  session.screen.backend.feed_resize({40, 10});
  session.screen.backend.feed("\r");
  session.screen.backend.feed_resize({100, 30});
  // Keys and resizes are interleaved: "n" answers no, the next Enter is blank and asks again, and
  // "y" ends the run.
  EXPECT_EQ(session.run("n\ry"), 0);
  const std::string log = session.logged();
  // Only cat's record is there; resizes, blank lines and answers write nothing.
  EXPECT_EQ(log.size(), TIME_STAMP_WIDTH + std::string("GOOD   cat\r\n").size()) << log;
}

// ---- --clear-after: the verdict leaves the screen when its time is up --------

// What the work area shows, from its first row, after keys, quiet times and
// resizes, with a verdict that stays 10 seconds. The clock is the back end's:
// nothing sleeps.
TEST(MainRoutine, ClearAfterTakesTheVerdictAwayWhenItsTimeIsUp) {
  using std::chrono::seconds;
  // Within a step the keys are fed first, then the resize if there is one, then the quiet time. So
  // a verdict's time runs on across a resize made before the quiet.
  struct Step {
    std::string keys;
    seconds quiet{0};
    std::optional<Point> resize;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> rows;  // trimmed, from row 4; the rows after them blank
    Point cursor;
  };
  // A verdict stays through 9 quiet seconds and goes at 10. When it goes, every verdict row goes,
  // and the line being typed moves to row 4 with the cursor after it. A new verdict starts the ten
  // seconds again, so both stay after 6 + 6 seconds and both go after 6 + 10. Ctrl+L, the exit
  // question and a resize neither restart nor stop the time.
  const std::vector<Case> cases = {
      {"the verdict stays until the time is up", {{"cat\rdo", seconds(9), std::nullopt}}, {"GOOD   cat", "check> do"}, {10, 5}},
      {"then goes, the typed text and the cursor on the first row",
       {{"cat\rdo", seconds(10), std::nullopt}}, {"check> do"}, {10, 4}},
      {"a key at the deadline counts once", {{"cat\rd", seconds(10), std::nullopt}, {"o\r", seconds(0), std::nullopt}}, {"GOOD   do", "check>"}, {8, 5}},
      {"older verdicts go too", {{"cat\rdog\r", seconds(10), std::nullopt}}, {"check>"}, {8, 4}},
      {"a new verdict starts the time again", {{"cat\r", seconds(6), std::nullopt}, {"dog\r", seconds(6), std::nullopt}},
       {"GOOD   cat", "GOOD   dog", "check>"}, {8, 6}},
      {"and its time ends the same way", {{"cat\r", seconds(6), std::nullopt}, {"dog\r", seconds(10), std::nullopt}}, {"check>"}, {8, 4}},
      {"a resize keeps the verdict until the time is up", {{"cat\r", seconds(5), Point{60, 20}}, {"", seconds(4), std::nullopt}},
       {"GOOD   cat", "check>"}, {8, 5}},
      {"the time goes on through the resize", {{"cat\r", seconds(5), Point{60, 20}}, {"", seconds(5), std::nullopt}},
       {"check>"}, {8, 4}},
      {"the exit question does not stop it", {{"cat\r\r", seconds(10), std::nullopt}}, {QUESTION}, {68, 4}},
      {"nor does Ctrl+L", {{"cat\rd\x0c", seconds(10), std::nullopt}}, {"check> d"}, {9, 4}},
      {"without a verdict nothing is cleared", {{"do", seconds(3600), std::nullopt}}, {"check> do"}, {10, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session session;
    session.options.clear_after = seconds(10);
    for (const Step& step : c.steps) {
      session.screen.backend.feed(step.keys);
      if (step.resize) session.screen.backend.feed_resize(*step.resize);
      if (step.quiet.count() > 0) session.screen.backend.feed_quiet(step.quiet);
    }
    session.run_until_out_of_keys("");
    // The height is read from the shown grid because two cases resize to 60 by 20.
    const std::uint32_t height = session.screen.shown().height();
    for (std::uint32_t y = 4; y <= height; ++y) {
      const std::size_t i = y - 4;
      EXPECT_EQ(session.screen.text(y), i < c.rows.size() ? c.rows[i] : "") << "row " << y;
    }
    EXPECT_EQ(session.screen.cursor(), c.cursor);
  }
}

TEST(MainRoutine, WithoutClearAfterTheVerdictStays) {
  Session session;
  session.screen.backend.feed("cat\r");
  // With clear_after unset, five hours of quiet leave the verdict and the prompt where they were.
  session.screen.backend.feed_quiet(std::chrono::hours(5));
  session.run_until_out_of_keys("");
  EXPECT_EQ(session.screen.text(4), "GOOD   cat");
  EXPECT_EQ(session.screen.text(5), "check>");
}

TEST(MainRoutine, ClearingAVerdictLeavesTheLogAlone) {
  Session session;
  session.options.clear_after = std::chrono::seconds(1);
  session.options.big = true;
  session.screen.backend.feed("cat\r");
  session.screen.backend.feed_quiet(std::chrono::seconds(2));
  session.screen.backend.feed("\r");
  session.screen.backend.feed_quiet(std::chrono::seconds(2));
  // With big and a one-second clear_after, the verdict is cleared and a blank line asks. Another
  // two seconds pass, then "y" ends the run; clearing wrote nothing to the log.
  EXPECT_EQ(session.run("y"), 0);
  const std::string log = session.logged();
  EXPECT_EQ(log.size(), TIME_STAMP_WIDTH + std::string("GOOD   cat\r\n").size()) << log;
}

// ---- --big: the verdict in large letters ------------------------------------

// The large words as the program's font draws them: '#' a painted cell.
const std::vector<std::string> BIG_GOOD = {
    "  ########    ######      ######    ########  ",
    "##          ##      ##  ##      ##  ##      ##",
    "##  ######  ##      ##  ##      ##  ##      ##",
    "##      ##  ##      ##  ##      ##  ##      ##",
    "  ######      ######      ######    ########  ",
};
// Each letter is five dots wide and five rows tall, each dot two cells, with two blank cells
// between letters. BAD's 3 letters make 34 cells, and GOOD's 4 make 46.
const std::vector<std::string> BIG_BAD = {
    "########      ######    ########  ",
    "##      ##  ##      ##  ##      ##",
    "########    ##########  ##      ##",
    "##      ##  ##      ##  ##      ##",
    "########    ##      ##  ########  ",
};
// A painted cell is a space whose background carries the colour, with the 0x80 bit that work_area
// reads.
constexpr std::uint8_t GOOD_PAINT = 0xAA;  // light green on bright green
constexpr std::uint8_t BAD_PAINT = 0xDD;   // light magenta on bright magenta

// Rows 4 to 8 hold the word from column `left`, every other cell of the work
// area blank light grey on black.
void expect_big_word(const Session& session, const std::vector<std::string>& word, std::uint32_t left,
                     std::uint8_t paint) {
  // Every cell of rows 4 to 8 must hold a space, so only the attribute tells a painted cell from a
  // blank one. ASSERT stops at the first wrong cell.
  const std::uint32_t width = session.screen.shown().width();
  for (std::uint32_t y = 4; y <= 8; ++y) {
    for (std::uint32_t x = 1; x <= width; ++x) {
      const std::string& row = word[y - 4];
      // x - left is computed only once x >= left holds, so the unsigned difference cannot wrap.
      // Past the word's width every cell must be blank.
      const bool painted = x >= left && x - left < row.size() && row[x - left] == '#';
      ASSERT_EQ(session.screen.cell(x, y), (console::Cell{' ', painted ? paint : WORK}))
          << "column " << x << ", row " << y;
    }
  }
}

// The work area from row 4 to the bottom as the players see it: '#' for a
// painted cell, else the cell's character; each row without its trailing spaces.
std::vector<std::string> work_area(const Session& session) {
  std::vector<std::string> rows;
  const console::Grid& shown = session.screen.shown();
  for (std::uint32_t y = 4; y <= shown.height(); ++y) {
    std::string row;
    for (std::uint32_t x = 1; x <= shown.width(); ++x) {
      const console::Cell& cell = shown.at(x, y);
      // Any cell with the bright-background bit counts as painted, whatever its character, so
      // large letters and ordinary text come out in one string.
      row += (cell.attr & 0x80) != 0 ? '#' : static_cast<char>(cell.ch);
    }
    row.erase(row.find_last_not_of(' ') + 1);
    rows.push_back(row);
  }
  return rows;
}

// The rows of a large word from column `left`, as work_area shows them.
std::vector<std::string> from_column(const std::vector<std::string>& word, std::size_t left) {
  std::vector<std::string> rows;
  for (const std::string& row : word) {
    std::string shifted = spaces(left - 1) + row;
    // Trimmed as work_area trims its rows, so a row of dots that ends in blank cells compares
    // equal.
    shifted.erase(shifted.find_last_not_of(' ') + 1);
    rows.push_back(shifted);
  }
  return rows;
}

std::vector<std::string> joined(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> rows;
  for (const auto& part : parts) rows.insert(rows.end(), part.begin(), part.end());
  return rows;
}

// GOOD and BAD at scale 2 and 3: each row of dots `scale` rows tall (shown once
// here), each dot twice `scale` cells wide.
const std::vector<std::string> BIG_GOOD_2 = {
    "    ################        ############            ############        ################    ",
    "####                    ####            ####    ####            ####    ####            ####",
    "####    ############    ####            ####    ####            ####    ####            ####",
    "####            ####    ####            ####    ####            ####    ####            ####",
    "    ############            ############            ############        ################    ",
};
// At scale s each dot is 2s cells wide, so GOOD takes 92 cells at scale 2 and 138 at scale 3, and
// BAD takes 102 at scale 3.
const std::vector<std::string> BIG_GOOD_3 = {
    "      ########################            ##################                  ##################            ########################      ",
    "######                              ######                  ######      ######                  ######      ######                  ######",
    "######      ##################      ######                  ######      ######                  ######      ######                  ######",
    "######                  ######      ######                  ######      ######                  ######      ######                  ######",
    "      ##################                  ##################                  ##################            ########################      ",
};
const std::vector<std::string> BIG_BAD_3 = {
    "########################                  ##################            ########################      ",
    "######                  ######      ######                  ######      ######                  ######",
    "########################            ##############################      ######                  ######",
    "######                  ######      ######                  ######      ######                  ######",
    "########################            ######                  ######      ########################      ",
};

// Each row `times` over.
std::vector<std::string> tall(const std::vector<std::string>& rows, std::size_t times) {
  std::vector<std::string> taller;
  // Each row is inserted times over in place, so five rows at scale 3 become fifteen, as the
  // screen repeats each row of dots.
  for (const std::string& row : rows) taller.insert(taller.end(), times, row);
  return taller;
}

// `rows`, then blank rows down to the bottom of a screen `height` rows high.
std::vector<std::string> to_the_bottom(std::vector<std::string> rows, std::uint32_t height) {
  // resize keeps the first height - 3 rows, those from row 4 on, and pads with empty rows to match
  // work_area down to the bottom.
  rows.resize(height - 3);
  return rows;
}

TEST(MainRoutine, BigShowsTheVerdictAloneInLargeLettersScaledToTheWindow) {
  struct Case {
    const char* name;
    Point size;
    std::string keys;
    std::vector<std::string> rows;  // from row 4, as work_area shows them
    std::uint8_t paint;
    std::string line;
    std::uint8_t colour;
  };
  // Each word is centred at (width - word width) / 2 + 1. So 80 - 46 puts GOOD at 18 and 80 - 34
  // puts BAD at 24; at 160 columns, 138 cells start at 12 and 92 at 35. The scale is the largest
  // whose letters, a blank row, the verdict line and the prompt fit. At 160 by 20, the 17 rows
  // take 10 + 3 but not 15 + 3.
  const std::vector<Case> cases = {
      {"GOOD, 80x25: scale 1", {80, 25}, "cat dog\r",
       joined({from_column(BIG_GOOD, 18), {"", "GOOD   cat dog", "check> ca"}}), GOOD_PAINT, "GOOD   cat dog",
       GOOD_COLOUR},
      {"BAD, 80x24", {80, 24}, "cat xyzzy\r",
       joined({from_column(BIG_BAD, 24), {"", " BAD   cat xyzzy", "check> ca"}}), BAD_PAINT, " BAD   cat xyzzy",
       BAD_COLOUR},
      // At 46 columns the exit question a blank line brings takes two rows.
      {"GOOD, as narrow and low as it fits", {46, 12}, "cat\r",
       joined({from_column(BIG_GOOD, 1), {"", "GOOD   cat", "check> ca"}}), GOOD_PAINT, "GOOD   cat", GOOD_COLOUR},
      {"BAD at the same size", {46, 12}, "xyzzy\r", joined({from_column(BIG_BAD, 7), {"", " BAD   xyzzy", "check> ca"}}),
       BAD_PAINT, " BAD   xyzzy", BAD_COLOUR},
      {"GOOD, 160x50: scale 3", {160, 50}, "cat\r",
       joined({from_column(tall(BIG_GOOD_3, 3), 12), {"", "GOOD   cat", "check> ca"}}), GOOD_PAINT, "GOOD   cat",
       GOOD_COLOUR},
      {"BAD, 160x50: scale 3", {160, 50}, "xyzzy\r",
       joined({from_column(tall(BIG_BAD_3, 3), 30), {"", " BAD   xyzzy", "check> ca"}}), BAD_PAINT, " BAD   xyzzy",
       BAD_COLOUR},
      {"160x20: scale 2, as the rows allow", {160, 20}, "cat\r",
       joined({from_column(tall(BIG_GOOD_2, 2), 35), {"", "GOOD   cat", "check> ca"}}), GOOD_PAINT, "GOOD   cat",
       GOOD_COLOUR},
      {"only the newest verdict", {80, 25}, "cat\rxyzzy\r",
       joined({from_column(BIG_BAD, 24), {"", " BAD   xyzzy", "check> ca"}}), BAD_PAINT, " BAD   xyzzy", BAD_COLOUR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session session(c.size);
    session.options.big = true;
    // The "ca" typed after the verdict shows that typing goes on in the prompt below the letters.
    session.run_until_out_of_keys(c.keys + "ca");
    EXPECT_EQ(work_area(session), to_the_bottom(c.rows, c.size.y));
    // c.rows starts on row 4 and ends with the verdict line and the prompt. With 8 rows, the
    // verdict line is row 10 and the cursor is at column 10 of row 11.
    const auto line_row = static_cast<std::uint32_t>(c.rows.size()) + 2;  // the verdict line's row on the screen
    session.expect_row_colour(line_row, 1, static_cast<std::uint32_t>(c.line.size()), c.colour);
    EXPECT_EQ(session.screen.cursor(), (Point{10, line_row + 1}));
    // Only the letter rows are checked here, up to the row before the blank one.
    for (std::uint32_t y = 4; y < line_row - 1; ++y) {
      for (std::uint32_t x = 1; x <= c.size.x; ++x) {
        const std::uint8_t attr = session.screen.cell(x, y).attr;
        ASSERT_TRUE(attr == WORK || attr == c.paint) << "column " << x << ", row " << y;
      }
    }
  }
}

// Where the letters, a blank row, the verdict line and the prompt do not fit,
// the verdict line alone leads the work area; a resize chooses again.
TEST(MainRoutine, BigFallsBackToTheVerdictLineWhereTheLettersDoNotFit) {
  struct Case {
    const char* name;
    Point size;
    std::string keys;
  };
  // 45 columns are one short of GOOD's 46 cells, and BAD, though only 34 cells wide, falls back
  // there too. A height of 10 leaves 7 rows, one short of 5 + 3. The "dog" checked first must not
  // show: the verdict line alone leads.
  const std::vector<Case> cases = {
      {"GOOD one column too narrow", {45, 25}, "cat\r"},
      {"BAD where GOOD is one column too narrow", {45, 25}, "xyzzy\r"},
      {"one row too low", {80, 10}, "cat\r"},
      {"no work area", {80, 3}, "cat\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session session(c.size);
    session.options.big = true;
    session.run_until_out_of_keys("dog\r" + c.keys);
    // With three rows or fewer the session runs in rows 1 to 3, so the verdict line is on row 1.
    const std::uint32_t first = c.size.y > 3 ? 4 : 1;
    const std::string line = c.keys == "cat\r" ? "GOOD   cat" : " BAD   xyzzy";
    EXPECT_EQ(session.screen.text(first), line);
    session.expect_row_colour(first, 1, static_cast<std::uint32_t>(line.size()), c.keys == "cat\r" ? GOOD_COLOUR : BAD_COLOUR);
    EXPECT_EQ(session.screen.text(first + 1), "check>");
    for (std::uint32_t y = first + 2; y <= c.size.y; ++y) EXPECT_EQ(session.screen.text(y), "") << y;
  }

  Session narrower;
  narrower.options.big = true;
  // Narrowed to 40 columns after a large GOOD, the letters go, and the verdict line and the typed
  // "do" move to rows 4 and 5.
  narrower.screen.backend.feed("cat\rdo");
  narrower.screen.backend.feed_resize({40, 20});
  narrower.run_until_out_of_keys("");
  EXPECT_EQ(narrower.screen.text(4), "GOOD   cat");
  EXPECT_EQ(narrower.screen.text(5), "check> do");
  EXPECT_EQ(narrower.screen.cursor(), (Point{10, 5}));

  Session wide_again;
  wide_again.options.big = true;
  wide_again.screen.backend.feed("cat\rdo");
  wide_again.screen.backend.feed_resize({40, 20});
  wide_again.screen.backend.feed_resize({80, 25});
  wide_again.run_until_out_of_keys("g");
  // Widened back, the letters return at scale 1 from column 18. The verdict line moves to row 10
  // and the prompt to 11, where the "g" typed afterwards completes "dog".
  expect_big_word(wide_again, BIG_GOOD, 18, GOOD_PAINT);
  EXPECT_EQ(wide_again.screen.text(10), "GOOD   cat");
  EXPECT_EQ(wide_again.screen.text(11), "check> dog");
  EXPECT_EQ(wide_again.screen.cursor(), (Point{11, 11}));

  Session larger;
  larger.options.big = true;
  larger.screen.backend.feed("cat\rdo");
  larger.screen.backend.feed_resize({160, 50});
  larger.run_until_out_of_keys("");
  // Resized to 160 by 50 while the letters show, they are drawn again at scale 3.
  EXPECT_EQ(work_area(larger),
            to_the_bottom(joined({from_column(tall(BIG_GOOD_3, 3), 12), {"", "GOOD   cat", "check> do"}}), 50));
}

// The large word stays whole or is not drawn: the rows counted for the verdict
// line, the prompt and the exit question a blank line brings are the rows they
// take at the window's width, wrapped as the console wraps them.
TEST(MainRoutine, BigLettersAreShownWholeOrNotAtAll) {
  // q1 and q2 are the question wrapped at 50 columns and trimmed. Its first 50 characters end in
  // the space after "any", and the other 17 follow.
  const std::string q1 = "Do you want to end the program? ('y' for yes, any";
  const std::string q2 = "other key for no)";
  // Eighteen "cat"s make 71 characters. Their verdict, "GOOD  " plus 18 copies of " cat", is 78
  // characters and wraps once at 70 columns.
  const std::string long_line = "cat cat cat cat cat cat cat cat cat cat cat cat cat cat cat cat cat cat";
  struct Case {
    const char* what;
    Point size;
    std::vector<std::variant<std::string, Point>> steps;
    std::vector<std::string> rows;  // from row 4 to the bottom
  };
  // The room needed is 5 rows of letters, one blank row, the verdict line's rows and the rows of
  // what waits below it at this width. At 50 by 11 that is 5 + 1 + 1 + 2 = 9 against 8 rows; at 50
  // by 12 it fits. At 68 columns the question takes one row, so 8 fit in 8. A 72-character prompt
  // or a 78-character verdict wrapped at 70 columns costs an extra row the same way.
  const Case cases[] = {
      {"the exit question wraps at 50 columns: no room for the letters at 11 rows",
       {50, 11},
       {"cat dog\r\r"},
       {"GOOD   cat dog", q1, q2, "", "", "", "", ""}},
      {"one row more: the letters, the verdict line and the question wrapped",
       {50, 12},
       {"cat dog\r\r"},
       joined({from_column(BIG_GOOD, 3), {"", "GOOD   cat dog", q1, q2}})},
      {"answered no, then asked again: the question starts on the same row",
       {50, 12},
       {"cat dog\r\rn\r"},
       joined({from_column(BIG_GOOD, 3), {"", "GOOD   cat dog", q1, q2}})},
      {"the question on one row at 68 columns",
       {68, 11},
       {"cat dog\r\r"},
       joined({from_column(BIG_GOOD, 12), {"", "GOOD   cat dog", QUESTION}})},
      {"a prompt that wraps after the window is made narrower",
       {80, 11},
       {"cat dog\r" + std::string(65, 'a'), Point{70, 11}},
       {"GOOD   cat dog", "check> " + std::string(63, 'a'), "aa", "", "", "", "", ""}},
      {"a verdict line that wraps after the window is made narrower",
       {80, 11},
       {long_line + "\r", Point{70, 11}},
       {"GOOD   cat cat cat cat cat cat cat cat cat cat cat cat cat cat cat cat", " cat cat", "check>", "", "",
        "", "", ""}},
      {"the same with a row more: the letters above the two rows",
       {80, 12},
       {long_line + "\r", Point{70, 12}},
       joined({from_column(BIG_GOOD, 13),
               {"", "GOOD   cat cat cat cat cat cat cat cat cat cat cat cat cat cat cat cat", " cat cat", "check>"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session session(c.size);
    session.options.big = true;
    for (const auto& step : c.steps) {
      if (const auto* keys = std::get_if<std::string>(&step)) {
        session.screen.backend.feed(*keys);
      } else {
        session.screen.backend.feed_resize(std::get<Point>(step));
      }
    }
    session.run_until_out_of_keys("");
    EXPECT_EQ(work_area(session), c.rows);
  }
}

TEST(MainRoutine, BigLettersGoWithTheRestWhenTheTimeIsUp) {
  Session session;
  session.options.clear_after = std::chrono::seconds(10);
  session.options.big = true;
  session.screen.backend.feed("cat\rdo");
  session.screen.backend.feed_quiet(std::chrono::seconds(10));
  session.screen.backend.feed_resize({60, 20});  // after the clear: nothing comes back
  session.run_until_out_of_keys("");
  // At ten seconds the letters and the verdict go together; the typed "do" is on row 4 with the
  // cursor after it.
  EXPECT_EQ(session.screen.text(4), "check> do");
  for (std::uint32_t y = 5; y <= 20; ++y) EXPECT_EQ(session.screen.text(y), "") << y;
  session.expect_row_colour(5, 1, 60, WORK);
  EXPECT_EQ(session.screen.cursor(), (Point{10, 4}));
}


// ---- --confirm: the other player judges ---------------------------------------

const std::string CHECK_THE_SPELLING = "Other player, check the spelling: TAB to judge, BACKSPACE to change the line.";
constexpr std::uint8_t CAPITALS = 0x0F;      // white on black
constexpr std::uint8_t CAPITALS_PAINT = 0xFF;  // white on bright white

// Keys, sizes the window takes and quiet times, in order.
using Step = std::variant<std::string, Point, std::chrono::milliseconds>;

// Keys are queued as typed, a Point as a resize, and a duration as quiet time on the back end's
// clock.
void feed_steps(Session& session, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    if (const auto* keys = std::get_if<std::string>(&step)) {
      session.screen.backend.feed(*keys);
    } else if (const auto* size = std::get_if<Point>(&step)) {
      session.screen.backend.feed_resize(*size);
    } else {
      session.screen.backend.feed_quiet(std::get<std::chrono::milliseconds>(step));
    }
  }
}

std::vector<std::string> records(const Session& session) {
  // A missing log file counts as no records, so cases that logged nothing do not depend on whether
  // the file was created.
  if (!std::filesystem::exists(session.dir / "zavcheck.log")) return {};
  return test_support::log_records(session.logged());
}

TEST(MainRoutine, ConfirmShowsTheLineInCapitalsUntilTabJudgesIt) {
  using namespace std::string_literals;
  using std::chrono::seconds;
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::string> rows;  // from row 4; the rows below blank
    Point cursor;
    std::vector<std::string> logged;
  };
  // With confirm, Enter shows the line in capitals with the instruction below and writes nothing
  // until Tab. The cursor waits at column 78, after the 77-character instruction. Backspace brings
  // the line back as typed, with its spaces and case, for more editing; a blank line skips the
  // confirmation and asks at once.
  const Case cases[] = {
      {"the capitals and the line for the other player; no record yet", {"cat dog\r"},
       {"CAT DOG", CHECK_THE_SPELLING}, {78, 5}, {}},
      {"Tab judges: the verdict where the line was typed", {"cat dog\r\t"}, {"GOOD   cat dog", "check>"}, {8, 5},
       {"GOOD   cat dog"}},
      {"no other key is taken, an extended Tab or Backspace neither", {"cat xyzzy\ry\r x\x1b\0\t\0\b"s},
       {"CAT XYZZY", CHECK_THE_SPELLING}, {78, 5}, {}},
      {"Backspace: the line back as typed", {"Cat  dog\r\b"}, {"check> Cat  dog"}, {16, 4}, {}},
      {"changed, then judged", {"Cat  dog\r\bs\r\t"}, {"GOOD   cat dogs", "check>"}, {8, 5}, {"GOOD   cat dogs"}},
      {"a blank line asks at once", {"  \r"}, {QUESTION}, {68, 4}, {}},
      {"below the verdicts before", {"cat\r\txyzzy\r\tdog\r"}, {"GOOD   cat", " BAD   xyzzy", "DOG", CHECK_THE_SPELLING},
       {78, 7}, {"GOOD   cat", " BAD   xyzzy*"}},
      {"Ctrl+L shows it again and judges nothing", {"cat\r\x0c"}, {"CAT", CHECK_THE_SPELLING}, {78, 5}, {}},
      {"a resize keeps it among the rows kept, wrapped",
       {"cat\r\tdog\r", Point{40, 12}},
       {"GOOD   cat", "DOG", CHECK_THE_SPELLING.substr(0, 40), CHECK_THE_SPELLING.substr(40)}, {38, 7},
       {"GOOD   cat"}},
      {"and judged after it, every row of it blanked",
       {"cat\r\tdog\r", Point{40, 12}, "\t"}, {"GOOD   cat", "GOOD   dog", "check>"}, {8, 6},
       {"GOOD   cat", "GOOD   dog"}},
      {"--clear-after: the verdict before goes, the capitals move up and wait",
       {"cat\r\tdog\r", seconds(10), seconds(3600)}, {"DOG", CHECK_THE_SPELLING}, {78, 5}, {"GOOD   cat"}},
      {"and the time counts from the verdict",
       {"cat\r\tdog\r", seconds(3600), "\t", seconds(9)}, {"GOOD   dog", "check>"}, {8, 5},
       {"GOOD   cat", "GOOD   dog"}},
      {"which then goes", {"cat\r\tdog\r", seconds(3600), "\t", seconds(10)}, {"check>"}, {8, 4},
       {"GOOD   cat", "GOOD   dog"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session session;
    session.options.confirm = true;
    // clear_after is set in every case, but only the cases with quiet times reach it. An hour of
    // quiet leaves the capitals waiting, and the ten seconds count from the verdict that Tab
    // brings.
    session.options.clear_after = seconds(10);
    feed_steps(session, c.steps);
    session.run_until_out_of_keys("");
    const std::uint32_t height = session.screen.shown().height();
    EXPECT_EQ(work_area(session), to_the_bottom(c.rows, height));
    EXPECT_EQ(session.screen.cursor(), c.cursor);
    EXPECT_EQ(records(session), c.logged);
    // No key in these cases rings the bell.
    EXPECT_EQ(session.screen.backend.bells(), 0);
    for (std::uint32_t y = 4; y <= height; ++y) {
      // Rows holding the capitals must be white on black across their text.
      if (session.screen.text(y).starts_with("CAT") || session.screen.text(y) == "DOG") {
        session.expect_row_colour(y, 1, static_cast<std::uint32_t>(session.screen.text(y).size()), CAPITALS);
      }
    }
  }
}

// The capitals' large letters at scale 1 and 2.
const std::vector<std::string> BIG_CAT = {
    "  ########    ######    ##########",
    "##          ##      ##      ##    ",
    "##          ##########      ##    ",
    "##          ##      ##      ##    ",
    "  ########  ##      ##      ##    ",
};
const std::vector<std::string> BIG_DOG = {
    "########      ######      ########",
    "##      ##  ##      ##  ##        ",
    "##      ##  ##      ##  ##  ######",
    "##      ##  ##      ##  ##      ##",
    "########      ######      ######  ",
};
const std::vector<std::string> BIG_CAT_2 = {
    "    ################        ############        ####################",
    "####                    ####            ####            ####        ",
    "####                    ####################            ####        ",
    "####                    ####            ####            ####        ",
    "    ################    ####            ####            ####        ",
};
const std::vector<std::string> BIG_DOG_2 = {
    "################            ############            ################",
    "####            ####    ####            ####    ####                ",
    "####            ####    ####            ####    ####    ############",
    "####            ####    ####            ####    ####            ####",
    "################            ############            ############    ",
};

// With --big the capitals are alone in the work area, large where they fit:
// words whole, as many to a band as fit, as large as the window allows.
TEST(MainRoutine, ConfirmWithBigShowsTheWordsInLargeLetters) {
  using std::chrono::seconds;
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::string> rows;  // from row 4; the rows below blank
  };
  // At 80 columns CAT and DOG go in separate bands, each centred at column 24 ((80 - 34) / 2 + 1),
  // with one blank row between. At 100 by 30, scale 2 makes each word 68 cells wide from column
  // 17, with two blank rows between. CATSXYZ at scale 1 would need 7 * 10 + 6 * 2 = 82 cells, so
  // only the capitals show.
  const Case cases[] = {
      {"two bands at 80 columns, the verdict before gone",
       {"xyzzy\r\tcat dog\r"},
       joined({from_column(BIG_CAT, 24), {""}, from_column(BIG_DOG, 24), {"", "CAT DOG", CHECK_THE_SPELLING}})},
      {"a word wider than the window: the capitals alone", {"catsxyz\r"}, {"CATSXYZ", CHECK_THE_SPELLING}},
      {"a resize chooses again: scale 2 at 100 by 30",
       {"cat dog\r", Point{100, 30}},
       joined({from_column(tall(BIG_CAT_2, 2), 17), {"", ""}, from_column(tall(BIG_DOG_2, 2), 17),
               {"", "CAT DOG", CHECK_THE_SPELLING}})},
      {"and none at 30 columns",
       {"cat dog\r", Point{30, 25}},
       {"CAT DOG", CHECK_THE_SPELLING.substr(0, 30), CHECK_THE_SPELLING.substr(30, 30), CHECK_THE_SPELLING.substr(60)}},
      {"Tab: the large verdict", {"cat dog\r\t"},
       joined({from_column(BIG_GOOD, 18), {"", "GOOD   cat dog", "check>"}})},
      {"Backspace: the line alone, the verdict before not brought back", {"xyzzy\r\tcat dog\r\b"}, {"check> cat dog"}},
      {"one word: scale 2; --clear-after: the confirmation waits", {"xyzzy\r\tcat\r", seconds(3600)},
       joined({from_column(tall(BIG_CAT_2, 2), 7), {"", "CAT", CHECK_THE_SPELLING}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session session;
    session.options.confirm = true;
    session.options.big = true;
    session.options.clear_after = seconds(10);
    feed_steps(session, c.steps);
    session.run_until_out_of_keys("");
    EXPECT_EQ(work_area(session), to_the_bottom(c.rows, session.screen.shown().height()));
    for (std::uint32_t y = 4; y <= session.screen.shown().height(); ++y) {
      for (std::uint32_t x = 1; x <= session.screen.shown().width(); ++x) {
        const std::uint8_t attr = session.screen.cell(x, y).attr;
        // The only painted cells allowed are the capitals' white and GOOD's green.
        if ((attr & 0x80) != 0) {
          ASSERT_TRUE(attr == CAPITALS_PAINT || attr == GOOD_PAINT) << "column " << x << ", row " << y;
        }
      }
    }
  }
}

// A space or letter refused because the line is full rings the bell with
// --confirm, so that the one typing knows the line was cut; never without it.
TEST(MainRoutine, ConfirmRingsTheBellForAKeyRefusedByAFullLine) {
  struct Case {
    const char* what;
    bool confirm;
    Point size;
    std::string keys;
    int bells;
  };
  // At 80 columns the line holds 72 letters, and each letter or space refused past that rings
  // once. Digits, punctuation and an extended key are ignored without a bell. At 8 columns the
  // limit is 0, so both letters ring.
  const Case cases[] = {
      {"a full line of 72 rings nothing", true, {80, 25}, std::string(72, 'a'), 0},
      {"each key past it rings once", true, {80, 25}, std::string(72, 'a') + "b c", 3},
      {"a key that is no letter or space is ignored as ever", true, {80, 25}, std::string(72, 'a') + "1,\0H", 0},
      {"after Backspace one more fits", true, {80, 25}, std::string(72, 'a') + "\bbc", 1},
      {"a window of 8 columns takes none", true, {8, 10}, "ab", 2},
      {"without --confirm, silence", false, {80, 25}, std::string(75, 'a'), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session session(c.size);
    session.options.confirm = c.confirm;
    session.run_until_out_of_keys(c.keys);
    EXPECT_EQ(session.screen.backend.bells(), c.bells);
  }
}

// ---- --lock: the director's unlock word ----------------------------------------

const std::string CHOOSE = "Unlock word to end the program (4 to 15 letters):";
// Each entry begins after its prompt and one space: column 51 for CHOOSE and column 22 for REPEAT.
const std::string REPEAT = "The same word again:";

// Rows 1 and down, trimmed, until the first blank row; and whether a text
// stands anywhere on the screen.
std::vector<std::string> screen_rows(const Session& session) {
  std::vector<std::string> rows;
  // The lock's questions and refusals sit at the top of an otherwise blank screen, so reading
  // stops at the first blank row.
  for (std::uint32_t y = 1; y <= session.screen.shown().height() && !session.screen.text(y).empty(); ++y) {
    rows.push_back(session.screen.text(y));
  }
  return rows;
}
bool anywhere(const Session& session, const std::string& text) {
  for (std::uint32_t y = 1; y <= session.screen.shown().height(); ++y) {
    // Every row is searched, so no letter run of the unlock word may appear anywhere on the
    // screen.
    if (session.screen.row(y).find(text) != std::string::npos) return true;
  }
  return false;
}

// Before the banner: the word typed twice, each letter a star; a word too
// short or a second one that differs asks again, saying why.
TEST(MainRoutine, LockAsksForTheUnlockWordTwiceBeforeTheBanner) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::string> rows;  // from row 1 to the first blank one
    Point cursor;
  };
  // A refusal takes row 1 and moves CHOOSE to row 2. After an accepted first word, REPEAT goes
  // below it. At 40 columns the rows are cut, not wrapped, and the second entry draws its 3 stars
  // again, leaving the cursor at 25.
  const Case cases[] = {
      {"asked first", {""}, {CHOOSE}, {51, 1}},
      {"a star for each letter", {"Secret"}, {CHOOSE + " ******"}, {57, 1}},
      {"too short", {"abc\r"}, {"The unlock word has 4 to 15 letters. Choose it again.", CHOOSE}, {51, 2}},
      {"nothing at all", {"\r"}, {"The unlock word has 4 to 15 letters. Choose it again.", CHOOSE}, {51, 2}},
      {"then once more", {"Secret\r"}, {CHOOSE + " ******", REPEAT}, {22, 2}},
      {"two that differ", {"Secret\rsecret\r"}, {"The two words were not the same. Choose the word again.", CHOOSE},
       {51, 2}},
      {"a resize keeps the rows, cut at the new width, and the entry draws itself again", {"Secret\rSec", Point{40, 10}},
       {"Unlock word to end the program (4 to 15", REPEAT + " ***"}, {25, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session session;
    session.options.lock = true;
    feed_steps(session, c.steps);
    session.run_until_out_of_keys("");
    EXPECT_EQ(screen_rows(session), c.rows);
    EXPECT_EQ(session.screen.cursor(), c.cursor);
    EXPECT_FALSE(anywhere(session, "ecre")) << "a letter of the word on the screen";
    EXPECT_FALSE(std::filesystem::exists(session.dir / "zavcheck.log")) << "the log opened before the banner";
  }

  Session agreed;
  agreed.options.lock = true;
  // Once the word is typed the same twice, the banner follows and the work area shows only the
  // prompt.
  agreed.run_until_out_of_keys("Secret\rSecret\r");
  expect_laid_out(agreed, {80, 25});
  EXPECT_EQ(work_area(agreed), to_the_bottom({"check>"}, 25));
}

// After yes at the exit question only the unlock word ends the run; anything
// else is refused for two seconds on the console's clock, the keys typed
// meanwhile dropped, and the prompt comes back.
TEST(MainRoutine, LockEndsTheRunOnlyWithTheUnlockWord) {
  using std::chrono::milliseconds;
  using std::chrono::seconds;
  const std::string chosen = "Secret\rSecret\r";
  struct Case {
    const char* what;
    std::vector<Step> steps;  // after the word was chosen
    std::vector<std::string> rows;  // from row 4; the rows below blank
  };
  // After yes, the unlock prompt takes the question's row. A wrong word shows the refusal through
  // 1999 ms, and the prompt returns at 2 seconds. "Secret" typed during the refusal is dropped
  // rather than taken as the word, and a resize draws the refusal again.
  const Case cases[] = {
      {"yes asks for the word", {"cat\r\ry"}, {"GOOD   cat", "Unlock word:"}},
      {"as stars", {"cat\r\rySec"}, {"GOOD   cat", "Unlock word: ***"}},
      {"no: as without the lock", {"cat\r\rn"}, {"GOOD   cat", "check>"}},
      {"a wrong word is refused", {"cat\r\rysecret\r", milliseconds(1999)},
       {"GOOD   cat", "That is not the unlock word."}},
      {"for two seconds, then the prompt", {"cat\r\rysecret\r", seconds(2)}, {"GOOD   cat", "check>"}},
      {"keys typed meanwhile are dropped", {"cat\r\rysecret\r", milliseconds(500), "Secret\r", seconds(2)},
       {"GOOD   cat", "check>"}},
      {"a resize meanwhile shows the refusal again", {"cat\r\rysecret\r", Point{60, 10}},
       {"GOOD   cat", "That is not the unlock word."}},
      {"Ctrl+C and Ctrl+Z type nothing", {"cat\r\ry\x03\x1a"}, {"GOOD   cat", "Unlock word:"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session session;
    session.options.lock = true;
    session.screen.backend.feed(chosen);
    feed_steps(session, c.steps);
    session.run_until_out_of_keys("");
    EXPECT_EQ(work_area(session), to_the_bottom(c.rows, session.screen.shown().height()));
    EXPECT_EQ(records(session), std::vector<std::string>{"GOOD   cat"}) << "the word typed is never checked";
    EXPECT_FALSE(anywhere(session, "ecre"));
  }

  Session ended;
  ended.options.lock = true;
  ended.screen.backend.feed(chosen + "cat\r\rywrong\r");
  ended.screen.backend.feed_quiet(seconds(2));
  // After the wrong word and its 2-second refusal come a blank line, yes, a Ctrl+C that types
  // nothing, and the right word. They end the run with 0, and every fed key is used.
  EXPECT_EQ(ended.run("\ry\x03Secret\r"), 0);
  EXPECT_EQ(ended.screen.backend.keys_left(), 0u);
  for (std::uint32_t y = 1; y <= 25; ++y) EXPECT_EQ(ended.screen.text(y), "") << y;
  const std::string log = ended.logged();
  EXPECT_EQ(records(ended), std::vector<std::string>{"GOOD   cat"});
  // Neither the right word nor the wrong one reaches the log.
  EXPECT_EQ(log.find("ecre"), std::string::npos);
  EXPECT_EQ(log.find("wrong"), std::string::npos);
}

// With --big the letters keep their room: the unlock prompt and its refusal
// take the exit question's row.
TEST(MainRoutine, LockWithBigKeepsTheLettersWhole) {
  Session session({50, 12});
  session.options.lock = true;
  session.options.big = true;
  session.run_until_out_of_keys("Secret\rSecret\rcat dog\r\rysecret\r");
  // At 50 by 12 the letters keep their 9 rows. The refusal replaces the wrapped question's second
  // row, so the letters stay whole.
  EXPECT_EQ(work_area(session), joined({from_column(BIG_GOOD, 3), {"", "GOOD   cat dog", "Do you want to end the program? ('y' for yes, any",
                                                                    "That is not the unlock word."}}));
}

}  // namespace
}  // namespace zavcheck
