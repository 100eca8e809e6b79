// The walks over small tables: the edge cases of a lookup, the windowed scan against
// the plain one on every path, and broken tables.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "beginnings.h"
#include "common/fatal.h"
#include "zav/walks.h"
#include "zav/zav.h"
#include "zavgen/dawg.h"

namespace {

using Table = std::vector<std::uint32_t>;

Table table_of(std::string_view list) { return std::get<zavgen::Built>(zavgen::build(list)).table; }

// The two walks, each under test.
struct Walker {
  const char* name;
  bool (*walk)(std::span<const std::uint32_t>, const char*);
};

// The index of beginnings of TABLE, as the generator makes it, or none for a table that
// fails the generator's check (whose index it would not make): the broken tables below
// are asked only words of one or two letters, which the runs walk from the root list.
Table index_of(std::span<const std::uint32_t> table) {
  return zavgen::check_table(table) ? Table{} : zavgen::beginnings_of(table);
}

// The runs' walks over TABLE and its index: as the processor allows, and with the
// baseline's instructions only.
void walk_run(std::span<const std::uint32_t> table, std::span<char> run) { zav::walk_run(table, index_of(table), run); }
void walk_run_portable(std::span<const std::uint32_t> table, std::span<char> run) {
  zav::walk_run_portable(table, index_of(table), run);
}

// A run's walk of one word, its answer read from the place of its zero.
template <void (*RUN)(std::span<const std::uint32_t>, std::span<char>)>
bool walk_as_run(std::span<const std::uint32_t> table, const char* W) {
  std::string run(W);
  run += '\0';
  RUN(table, run);
  return run.back() == zav::LISTED;
}

const Walker WALKERS[] = {{"Windows", zav::walk},
                          {"Run", walk_as_run<walk_run>},
                          {"RunPortable", walk_as_run<walk_run_portable>},
                          {"Reference", zav::walk_reference}};

// Name the cases in test output.
void PrintTo(const Walker& param, std::ostream* out) { *out << param.name; }

// "a" is a one-letter word; "jump" is a word and the beginning of others; "jumps" ends
// on the last node of the list e, i, s, "zoo" on one-node lists. In its 37 nodes only
// the list e, i, s (nodes 29 to 31, followed by the p of jump) lies far enough from
// the end for a window.
constexpr char LIST[] = "a\njump\njumped\njumping\njumps\nzoo\n";

const Table& table() {
  static const Table built = table_of(LIST);
  return built;
}

struct Case {
  const char* name;
  std::string word;
  bool valid;
};

void PrintTo(const Case& param, std::ostream* out) { *out << param.name; }

const Case CASES[] = {
    {"EmptyWord", "", false},
    {"OneLetterWord", "a", true},
    {"OneLetterRootWithoutWord", "j", false},
    {"OneLetterWithoutChildren", "b", false},
    {"ListedWord", "jumped", true},
    {"WordThatIsAlsoABeginning", "jump", true},
    {"BeginningThatIsNoWord", "jum", false},
    {"ShortBeginningThatIsNoWord", "ju", false},
    {"MatchOnTheLastNodeOfAList", "jumps", true},
    {"MatchOnOneNodeLists", "zoo", true},
    {"LetterNotInTheChildList", "jumpx", false},
    // The window over e, i, s also holds the p after the list's NODEEND.
    {"LetterOfTheNextListInTheWindow", "jumpp", false},
    {"LetterAfterANodeWithoutChildren", "jumpsa", false},
    {"LongerThanTheLongest", "jumpinged", false},
    {"UpperCaseFirst", "Jump", false},
    {"UpperCaseLater", "juMp", false},
    {"UpperCaseWhole", "JUMPS", false},
    {"DigitFirst", "1jump", false},
    {"SpaceFirst", " jump", false},
    {"HyphenLater", "jump-", false},
    {"HighByteFirst", "\xE9jump", false},
    {"HighByteLater", "jump\xE9", false},
    {"HighByteInPlaceOfALetter", std::string("jum") + static_cast<char>(0x80 | 'p'), false},
    {"LetterCodeBelowA", "jump`", false},
    {"LetterCodeAboveZ", "jump{", false},
    {"TwoWords", "jump zoo", false},
};

class Walk : public testing::TestWithParam<std::tuple<Walker, Case>> {};

TEST_P(Walk, AnswersWhetherTheWordIsListed) {
  const auto& [walker, c] = GetParam();
  EXPECT_EQ(walker.walk(table(), c.word.c_str()), c.valid);
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, Walk, testing::Combine(testing::ValuesIn(WALKERS), testing::ValuesIn(CASES)),
                         [](const auto& instance) {
                           return std::string(std::get<0>(instance.param).name) + "_" +
                                  std::get<1>(instance.param).name;
                         });

// A run's words are found 16 bytes at a time where 16 remain: every word and the
// bytes after the last zero, which are no word, at every offset from a block's
// start and at every distance from the run's end. Each word gets its answer; the
// bytes after the last zero stay as they were.
TEST(RunWalk, FindsEveryWordAtEveryOffsetAndLeavesTheBytesAfterTheLastZero) {
  const std::vector<std::pair<std::string, bool>> words = {
      {"jump", true}, {"", false}, {"jumpingjumpingjump", false}, {"a", true}, {"zoo", true},
      {"jumps", true}, {"jumpedjumpedjumpe", false}};
  for (const auto run_walk : {walk_run, walk_run_portable}) {
    for (std::size_t lead = 0; lead < 16; ++lead) {
      for (std::size_t tail = 0; tail <= 33; ++tail) {
        SCOPED_TRACE(testing::Message() << "lead " << lead << ", tail " << tail);
        std::string run(lead, 'j');  // not listed, whatever its length: it moves the others
        run += '\0';
        for (const auto& [word, listed] : words) run += word + '\0';
        const std::string after(tail, 'a');
        run += after;
        run_walk(table(), run);
        std::size_t at = lead;
        EXPECT_EQ(run[at], zav::NOT_LISTED);
        for (const auto& [word, listed] : words) {
          at += word.size() + 1;
          EXPECT_EQ(run[at], listed ? zav::LISTED : zav::NOT_LISTED) << '"' << word << '"';
        }
        EXPECT_EQ(run.substr(at + 1), after);
      }
    }
  }
}

class EitherWalk : public testing::TestWithParam<Walker> {};

// A word that cannot begin with a letter is answered before the table is read: over an
// empty table any read would end the run.
TEST_P(EitherWalk, DoesNotReadTheTableForAWordThatCannotBegin) {
  for (const char* word : {"", "A", "Zoo", "1", " ", "`a", "{a", "\x80", "\xFF"}) {
    EXPECT_FALSE(GetParam().walk({}, word)) << word;
  }
}

INSTANTIATE_TEST_SUITE_P(Walks, EitherWalk, testing::ValuesIn(WALKERS),
                         [](const auto& instance) { return std::string(instance.param.name); });

// Lists whose tables put the windows' edges everywhere: lists of every length from 1
// to 26 at every depth, windows that end inside a list, on its NODEEND and past it,
// and lists so near the table's end that no window fits.
std::string every_two_letter_word() {
  std::string list;
  for (char a = 'a'; a <= 'z'; ++a) {
    for (char b = 'a'; b <= 'z'; ++b) list += std::string{a, b, '\n'};
  }
  return list;
}

// Words of 2 to 9 letters from a fixed seed, most drawn from a few letters so that
// deep lists grow long too, and under some beginnings every letter.
std::string drawn_words() {
  std::mt19937 random(20250117);
  std::set<std::string> words;
  auto letter = [&] {
    const auto pick = random() % 100;
    return static_cast<char>(pick < 60 ? 'a' + pick % 5 : 'a' + pick % 26);
  };
  while (words.size() < 3000) {
    std::string word(2 + random() % 8, ' ');
    for (char& c : word) c = letter();
    words.insert(word);
    if (random() % 50 == 0) {
      for (char c = 'a'; c <= 'z'; ++c) words.insert(word + c);
    }
  }
  std::string list;
  for (const std::string& word : words) list += word + '\n';
  return list;
}

struct Listed {
  const char* name;
  std::function<std::string()> list;
};

void PrintTo(const Listed& param, std::ostream* out) { *out << param.name; }

const Listed LISTS[] = {
    {"JumpAndZoo", [] { return std::string(LIST); }},
    {"EveryTwoLetterWord", every_two_letter_word},
    {"DrawnWords", drawn_words},
};

class EveryPath : public testing::TestWithParam<Listed> {};

// Every scan a walk makes is of the child list of a beginning of a listed word (or of
// the root list's node of a first letter), so the beginnings followed by every byte
// take both walks through every scan the table allows.
TEST_P(EveryPath, BothWalksAnswerForEveryBeginningFollowedByEveryByte) {
  const std::string list = GetParam().list();
  const Table table = table_of(list);
  std::vector<std::string_view> words;
  for (std::string_view rest = list; !rest.empty();) words.push_back(zavgen::take_line(rest));
  std::size_t wrong = 0;
  auto listed = [&](const std::string& word) { return std::binary_search(words.begin(), words.end(), word); };
  std::deque<std::string> asked;  // for the walk of all of them side by side; a deque keeps them in place
  auto expect = [&](const std::string& word) {
    const bool windows = zav::walk(table, word.c_str());
    const bool reference = zav::walk_reference(table, word.c_str());
    if ((windows != listed(word) || reference != listed(word)) && ++wrong <= 10) {
      ADD_FAILURE() << '"' << word << "\": listed " << listed(word) << ", walk " << windows << ", reference "
                    << reference;
    }
    asked.push_back(word);
  };
  auto followed = [&](std::string_view beginning) {
    std::string word(beginning);
    expect(word);
    word += ' ';
    for (int byte = 1; byte <= 0xFF; ++byte) {
      word.back() = static_cast<char>(byte);
      expect(word);
    }
  };
  followed("");
  for_each_beginning(words, followed);
  EXPECT_EQ(wrong, 0u);
  // The runs start a word at its fourth letter from the index of beginnings: every
  // three letters, and each followed by every letter, beginnings of listed words or not.
  std::deque<std::string> three_letters;
  for (char a = 'a'; a <= 'z'; ++a) {
    for (char b = 'a'; b <= 'z'; ++b) {
      for (char c = 'a'; c <= 'z'; ++c) {
        three_letters.push_back({a, b, c});
        for (char d = 'a'; d <= 'z'; ++d) three_letters.push_back({a, b, c, d});
      }
    }
  }

  // The same words walked side by side as one run: each gets its own word's answer in
  // place of its zero, whatever the walks beside it do.
  for (const auto run_walk : {walk_run, walk_run_portable}) {
    for (const auto* words_of_run : {&asked, &three_letters}) {
      std::string run;
      for (const std::string& word : *words_of_run) run += word + '\0';
      run_walk(table, run);
      std::size_t at = 0;
      for (const std::string& word : *words_of_run) {
        const char answer = run[at + word.size()];
        if (answer != (listed(word) ? zav::LISTED : zav::NOT_LISTED) && ++wrong <= 10) {
          ADD_FAILURE() << '"' << word << "\": side by side";
        }
        at += word.size() + 1;
      }
    }
  }
  EXPECT_EQ(wrong, 0u);
}

INSTANTIATE_TEST_SUITE_P(Lists, EveryPath, testing::ValuesIn(LISTS),
                         [](const auto& instance) { return std::string(instance.param.name); });

struct Broken {
  const char* name;
  std::function<Table()> table;
  const char* word;
  const char* report;  // a regular expression
};

void PrintTo(const Broken& param, std::ostream* out) { *out << param.name; }

const std::uint32_t J = 'j' - 'a';

// The table of every two-letter word: the root nodes all lead to the one list of
// a to z at nodes 26 to 51, which is scanned with windows from node 26.
Table two_letter_table() { return table_of(every_two_letter_word()); }

const Broken BROKEN[] = {
    {"RootListCutShort",
     [] {
       Table t = table();
       t.resize(J);
       return t;
     },
     "j", "node 9 is outside the table of 9 nodes"},
    {"ChildIndexPastTheEnd",
     [] {
       Table t = table();
       t[J] = (t[J] & ~zav::NODEMASK) | 37;
       return t;
     },
     "ju", "node 37 is outside the table of 37 nodes"},
    // The list after z, the last of the table: without NODEEND, a letter it lacks runs
    // the scan off the end.
    {"LastListWithoutNodeend",
     [] {
       Table t = table();
       t.back() &= ~zav::NODEEND;
       return t;
     },
     "zx", "node 37 is outside the table of 37 nodes"},
    // Windows read nodes 26 to 41 and find neither the letter nor NODEEND; the rest is
    // read node by node, off the end.
    {"LongListWithoutNodeend",
     [] {
       Table t = two_letter_table();
       t.back() &= ~zav::NODEEND;
       return t;
     },
     "a{", "node 52 is outside the table of 52 nodes"},
    // A child list that begins two nodes before the end: too near for any window.
    {"ChildListTooNearTheEnd",
     [] {
       Table t = two_letter_table();
       t.back() &= ~zav::NODEEND;
       t[0] = (t[0] & ~zav::NODEMASK) | 50;
       return t;
     },
     "ab", "node 52 is outside the table of 52 nodes"},
    {"ChildIndexFarPastTheEnd",
     [] {
       Table t = two_letter_table();
       t[0] = (t[0] & ~zav::NODEMASK) | zav::NODEMASK;
       return t;
     },
     "ab", "node 4194303 is outside the table of 52 nodes"},
};

class WalkBrokenTable : public testing::TestWithParam<std::tuple<Walker, Broken>> {};

TEST_P(WalkBrokenTable, EndsTheRunWithAReport) {
  const auto& [walker, broken] = GetParam();
  const Table t = broken.table();
  EXPECT_EXIT(
      {
        common::set_fatal_report_fd(STDERR_FILENO);
        walker.walk(t, broken.word);
      },
      testing::ExitedWithCode(217), std::string("^zavcheck: word graph: ") + broken.report);
}

INSTANTIATE_TEST_SUITE_P(Tables, WalkBrokenTable,
                         testing::Combine(testing::ValuesIn(WALKERS), testing::ValuesIn(BROKEN)),
                         [](const auto& instance) {
                           return std::string(std::get<0>(instance.param).name) + "_" +
                                  std::get<1>(instance.param).name;
                         });

// A list without NODEEND in the middle of a table runs into the next list: a broken
// table, but one that the walks read inside its bounds, and they agree on it.
TEST(WalkBrokenTable, BothWalksGiveTheSameAnswerWhereAListRunsIntoTheNext) {
  std::string list = "ab\nac\nbd\nbe\nbf\n";
  for (char c = 'a'; c <= 't'; ++c) list += std::string{'z', c, '\n'};
  Table t = table_of(list);
  // The list b, c of a at 26 and 27, the list d, e, f of b at 28 to 30, the list a to
  // t of z at 31 to 50: a window from 26 holds all three.
  ASSERT_EQ(t.size(), 51u);
  t[27] &= ~zav::NODEEND;
  for (const char* word : {"ab", "ac", "ad", "af", "ag", "at", "bd", "bf"}) {
    EXPECT_EQ(zav::walk(t, word), zav::walk_reference(t, word)) << word;
  }
  EXPECT_TRUE(zav::walk(t, "af"));   // f is found in the next list, as node by node
  EXPECT_FALSE(zav::walk(t, "ag"));  // but not past that list's NODEEND
}

// An index that leads outside itself or its table, which none that the generator
// proves does: the run ends with a report rather than read past them. The index of
// JumpAndZoo holds the pairs and then the entries of "jum" and "zoo".
TEST(RunWalkBrokenIndex, EndsTheRunWithAReport) {
  const Table whole = zavgen::beginnings_of(table());
  ASSERT_EQ(whole.size(), zav::PAIR_WORDS + 4);
  const std::size_t JU = 2 * (J * 26 + ('u' - 'a'));
  const struct {
    const char* name;
    std::function<void(Table&)> breaking;
    const char* word;
    const char* report;
  } cases[] = {
      {"NoPairs", [](Table& index) { index.clear(); }, "jump", "word 508 is outside the index of 0 words"},
      {"LastEntryCutShort", [](Table& index) { index.pop_back(); }, "zoo", "word 1355 is outside the index of 1355 words"},
      {"EntriesPastTheEnd", [&](Table& index) { index[JU + 1] = 100; }, "jump",
       "word 1552 is outside the index of 1356 words"},
      {"NodeOutsideTheTable", [](Table& index) { index[zav::PAIR_WORDS] = zav::node_word('m', 0, 42); }, "jumps",
       "node 42 is outside the table of 37 nodes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Table index = whole;
    c.breaking(index);
    for (const auto walk : {zav::walk_run, zav::walk_run_portable}) {
      std::string run = std::string(c.word) + '\0';
      EXPECT_EXIT(
          {
            common::set_fatal_report_fd(STDERR_FILENO);
            walk(table(), index, run);
          },
          testing::ExitedWithCode(217), std::string("^zavcheck: word graph: ") + c.report + "\n$");
    }
  }
}

}  // namespace
