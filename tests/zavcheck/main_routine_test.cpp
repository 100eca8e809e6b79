#include "zavcheck/main_routine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "console_fixture.h"
#include "temp_dir.h"
#include "zavcheck/text.h"

namespace zavcheck {
namespace {

using console::OutOfKeys;
using console::Point;
using testing::MemoryConsole;
using testing::read_bytes;
using testing::TempDir;

constexpr std::uint8_t BANNER = 0x1E;        // yellow on blue
constexpr std::uint8_t BAND = 0x17;          // the band's blank edge, cleared before the yellow
constexpr std::uint8_t WORK = 0x07;          // light grey on black
constexpr std::uint8_t GOOD_COLOUR = 0x0A;   // light green on black
constexpr std::uint8_t BAD_COLOUR = 0x0D;    // light magenta on black
constexpr std::uint8_t ALERT_COLOUR = 0x0C;  // light red on black

struct Session {
  explicit Session(Point size = {80, 25}) : screen(size), log(dir.file("zavcheck.log")) {}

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
  std::string logged() const { return read_bytes(dir.file("zavcheck.log")); }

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
  EXPECT_EQ(log.size(), 22 + std::string("GOOD   cat\r\n").size()) << log;  // blank lines leave no trace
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
  EXPECT_EQ(session.screen.cell(254, 3).attr, BANNER);
  EXPECT_EQ(session.screen.cell(255, 1).attr, BAND);
  EXPECT_EQ(session.screen.cell(256, 1).attr, WORK);  // outside the band
  EXPECT_EQ(session.screen.row(3).substr(0, 254), PADCENTER(INSTRUCTION_LINE, 254));
  EXPECT_EQ(session.screen.cursor(), (Point{8, 4}));
}

TEST(MainRoutine, ALogThatCannotBeOpenedShowsTheAlertAndEnds) {
  Session session;
  std::filesystem::create_directory(session.dir.file("zavcheck.log"));
  session.run_until_out_of_keys("");
  EXPECT_EQ(session.screen.text(4), "");
  EXPECT_EQ(session.screen.text(5), std::string(ALERT_HEAD) + std::string(ALERT_LINE_1));
  session.expect_row_colour(5, 1, 6, ALERT_COLOUR);
  session.expect_row_colour(5, 7, 80, WORK);
  EXPECT_EQ(session.screen.text(6), ALERT_LINE_2);
  EXPECT_EQ(session.screen.cursor(), (Point{61, 6}));

  Session ended;
  std::filesystem::create_directory(ended.dir.file("zavcheck.log"));
  EXPECT_EQ(ended.run("x"), 0);  // any one key
  EXPECT_EQ(ended.screen.backend.keys_left(), 0u);
  for (std::uint32_t y = 1; y <= 25; ++y) EXPECT_EQ(ended.screen.text(y), "") << y;
  EXPECT_TRUE(std::filesystem::is_directory(ended.dir.file("zavcheck.log")));
}

}  // namespace
}  // namespace zavcheck
