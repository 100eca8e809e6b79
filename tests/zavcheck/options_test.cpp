// The command line as the program reads it: the values a run starts with.
// What each argument prints, through the built program, is in tests/pipes.

#include "zavcheck/options.h"

#include <gtest/gtest.h>

#include <span>

#include <optional>
#include <string>
#include <vector>

#include "zav/lexicons.h"
#include "zav/word_list.h"
#include "zavcheck/about.h"

namespace zavcheck {
namespace {

// The accepted forms of --clear-after and --big; the refused ones are usage
// errors, run through the program.
TEST(Options, ClearAfterTakesAWholeNumberOfSecondsAndBigStandsAlone) {
  struct Good {
    std::vector<const char*> args;
    std::optional<int> seconds;
    bool big;
  };
  const std::vector<Good> good = {
      {{"zavcheck", "--clear-after", "1"}, 1, false},
      {{"zavcheck", "--clear-after", "3600"}, 3600, false},
      {{"zavcheck", "--clear-after", "0010"}, 10, false},
      {{"zavcheck", "--big"}, std::nullopt, true},
      {{"zavcheck", "--big", "--clear-after", "10"}, 10, true},
      {{"zavcheck", "--clear-after", "10", "--big"}, 10, true},
      {{"zavcheck", "--clear-after", "5", "--clear-after", "7"}, 7, false},
      {{"zavcheck", "--clear-after=10"}, 10, false},
      {{"zavcheck", "--clear-after=5", "--big", "--clear-after", "8"}, 8, true},
  };
  for (const Good& c : good) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const Request request = read_command_line(c.args);
    EXPECT_TRUE(request.check);
    EXPECT_EQ(request.console.big, c.big);
    ASSERT_EQ(request.console.clear_after.has_value(), c.seconds.has_value());
    if (c.seconds) {
      EXPECT_EQ(request.console.clear_after->count(), *c.seconds);
    }
  }
  EXPECT_FALSE(read_command_line(std::vector<const char*>{"zavcheck"}).console.big);
  EXPECT_FALSE(read_command_line(std::vector<const char*>{"zavcheck"}).console.clear_after);
}

TEST(Options, TheLogIsTheDefaultFileThePathGivenOrNone) {
  struct Case {
    std::vector<const char*> args;
    std::optional<std::string> log;
  };
  const std::vector<Case> cases = {
      {{"zavcheck"}, "zavcheck.log"},
      {{"zavcheck", "--log", "/tmp/t.log"}, "/tmp/t.log"},
      {{"zavcheck", "--log=t.log"}, "t.log"},
      {{"zavcheck", "--log=a=b.log"}, "a=b.log"},
      {{"zavcheck", "--log", "--no-log"}, "--no-log"},  // a value, as for any option that takes one
      {{"zavcheck", "--no-log"}, std::nullopt},
      {{"zavcheck", "--big", "--no-log", "--clear-after", "3"}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const Request request = read_command_line(c.args);
    EXPECT_TRUE(request.check);
    EXPECT_EQ(request.log, c.log);
  }
}

TEST(Options, ConfirmAndLockStandAlone) {
  const Request both = read_command_line(std::vector<const char*>{"zavcheck", "--lock", "--big", "--confirm"});
  EXPECT_TRUE(both.check);
  EXPECT_TRUE(both.console.confirm);
  EXPECT_TRUE(both.console.lock);
  EXPECT_TRUE(both.console.big);
  const Request neither = read_command_line(std::vector<const char*>{"zavcheck", "--big"});
  EXPECT_FALSE(neither.console.confirm);
  EXPECT_FALSE(neither.console.lock);
  EXPECT_FALSE(read_command_line(std::vector<const char*>{"zavcheck", "--confirm=yes"}).check);
  EXPECT_FALSE(read_command_line(std::vector<const char*>{"zavcheck", "--lock", "word"}).check);
}

TEST(Options, WithoutArgumentsTheCheckerRuns) {
  // A program may be started with no name at all (argc 0): that too is no argument.
  for (const std::vector<const char*>& argv : {std::vector<const char*>{}, {"zavcheck"}}) {
    EXPECT_TRUE(read_command_line(argv).check);
  }
}

// --key-codes stands alone, like --help; without a terminal the program
// writes the refusal it carries.
TEST(Options, KeyCodesStandsAloneAndCarriesItsRefusal) {
  const Request alone = read_command_line(std::vector<const char*>{"zavcheck", "--key-codes"});
  EXPECT_TRUE(alone.key_codes);
  EXPECT_FALSE(alone.check);
  EXPECT_EQ(alone.fd, 2);
  EXPECT_EQ(alone.text, "zavcheck: --key-codes needs a terminal: standard input and output must both be one\n");
  EXPECT_EQ(alone.status, 2);
  for (const std::vector<const char*>& args : {std::vector<const char*>{"zavcheck", "--key-codes", "--big"},
                                               {"zavcheck", "--big", "--key-codes"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const Request refused = read_command_line(args);
    EXPECT_FALSE(refused.key_codes);
    EXPECT_FALSE(refused.check);
    EXPECT_EQ(refused.status, 2);
  }
  EXPECT_EQ(usage_text().find("--key-codes"), std::string::npos);
}

// --lexicon chooses the lexicon of a run, folds accents (the default's too, when it
// is named), and gives a lexicon other than the default its own log, which --log
// and --no-log override wherever they stand.
TEST(Options, ALexiconChosenFoldsAccentsAndHasItsOwnLog) {
  const std::span<const zav::Lexicon> lexicons = zav::lexicons();
  const std::string first = lexicons.front().name;
  const std::string last = lexicons.back().name;
  const std::string last_log = lexicons.size() > 1 ? "zavcheck-" + last + ".log" : "zavcheck.log";
  struct Case {
    std::vector<std::string> args;
    const zav::Lexicon* lexicon;
    std::optional<std::string> log;
  };
  const std::vector<Case> cases = {
      {{}, nullptr, "zavcheck.log"},
      {{"--big"}, nullptr, "zavcheck.log"},
      {{"--lexicon", first}, &lexicons.front(), "zavcheck.log"},
      {{"--lexicon", last}, &lexicons.back(), last_log},
      {{"--lexicon=" + last, "--big"}, &lexicons.back(), last_log},
      {{"--lexicon", first, "--lexicon", last}, &lexicons.back(), last_log},
      {{"--lexicon", last, "--log", "t.log"}, &lexicons.back(), "t.log"},
      {{"--log=t.log", "--lexicon", last}, &lexicons.back(), "t.log"},
      {{"--no-log", "--lexicon", last}, &lexicons.back(), std::nullopt},
      {{"--lexicon", last, "--no-log", "--log", "u.log"}, &lexicons.back(), "u.log"},
      {{"--log", "--lexicon"}, nullptr, "--lexicon"},  // a value, as for any option that takes one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    std::vector<const char*> argv = {"zavcheck"};
    for (const std::string& arg : c.args) argv.push_back(arg.c_str());
    const Request request = read_command_line(argv);
    EXPECT_TRUE(request.check);
    EXPECT_EQ(request.lexicon, c.lexicon);
    EXPECT_EQ(request.console.fold_accents, c.lexicon != nullptr);
    EXPECT_EQ(request.log, c.log);
  }
}

// --version and --word-list answer for the lexicon --lexicon names, before or after
// them; --lexicons lists every lexicon whatever is in use.
TEST(Options, VersionAndWordListAnswerForTheLexiconNamed) {
  const zav::Lexicon& last = zav::lexicons().back();
  const std::vector<std::vector<const char*>> version = {{"zavcheck", "--lexicon", last.name, "--version"},
                                                         {"zavcheck", "--version", "--lexicon", last.name}};
  for (const std::vector<const char*>& argv : version) {
    const Request request = read_command_line(argv);
    EXPECT_FALSE(request.check);
    EXPECT_EQ(request.status, 0);
    EXPECT_EQ(request.text.substr(0, request.text.find("\nLexicons: ")),
              "zavcheck " ZAVCHECK_VERSION "\n" + notice_line(last) + "\nWord list SHA-256: " + last.sha256);
  }
  const Request words = read_command_line(std::vector<const char*>{"zavcheck", "--word-list", "--lexicon", last.name});
  EXPECT_FALSE(words.check);
  EXPECT_EQ(words.text.size(), zav::list_words(last.table).size());
  EXPECT_EQ(&zav::lexicon_in_use(), &zav::lexicons().front());  // reading the command line chooses nothing
}

TEST(Options, AnUnknownLexiconOrNoneIsRefusedWithTheNamesTheProgramHas) {
  std::string names;
  for (const zav::Lexicon& lexicon : zav::lexicons()) names += std::string(names.empty() ? "" : ", ") + lexicon.name;
  const struct {
    std::vector<const char*> args;
    std::string text;
  } cases[] = {
      {{"zavcheck", "--lexicon"}, "zavcheck: --lexicon takes the name of a lexicon: " + names},
      {{"zavcheck", "--lexicon="}, "zavcheck: --lexicon takes the name of a lexicon: " + names},
      {{"zavcheck", "--lexicon", "klingon"}, "zavcheck: unknown lexicon 'klingon'; this program has " + names},
      {{"zavcheck", "--word-list", "--lexicon=xx"}, "zavcheck: unknown lexicon 'xx'; this program has " + names},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const Request request = read_command_line(c.args);
    EXPECT_FALSE(request.check);
    EXPECT_EQ(request.fd, 2);
    EXPECT_EQ(request.status, 2);
    EXPECT_EQ(request.text, c.text + "\nTry 'zavcheck --help' for more information.\n");
  }
}

}  // namespace
}  // namespace zavcheck
