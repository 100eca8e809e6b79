/*
 * Tests zavgen's three checks against the hand-worked table and list: check_table on the table's
 * layout rules, check_spells on the words a table spells against a list, and check_beginnings on
 * the index of beginnings. A broken case copies a good table or index, changes it in one place
 * through its breaking function, and expects the exact fault text back; std::nullopt means the
 * check found nothing. Each parameterised suite names its tests after the case's name field.
 */
#include <gtest/gtest.h>

#include <functional>
#include <variant>
#include <string>

#include "hand_list.h"
#include "zav/zav.h"
#include "zavgen/dawg.h"

namespace {

using zav::NODEEND;
using zav::NODEMASK;
using zav::WORDEND;

// Every broken case below starts from this table, so it must pass untouched.
TEST(CheckTable, AcceptsTheHandWorkedTable) { EXPECT_EQ(zavgen::check_table(HAND_TABLE), std::nullopt); }

// One case: breaking changes the copy in place and fault is the exact message expected. The name
// becomes part of the test's name, so it may hold only letters, digits and underscores. Used for
// tables and for indexes alike.
struct Broken {
  const char* name;
  std::function<void(std::vector<std::uint32_t>&)> breaking;
  const char* fault;
};

// Names the case in test output.
void PrintTo(const Broken& param, std::ostream* out) { *out << param.name; }

// The node word WORD with another child index, or another letter.
constexpr std::uint32_t FLAGS = WORDEND | NODEEND;
// Keeps the letter, WORDEND and NODEEND and replaces only the child index.
void set_child(std::uint32_t& word, std::uint32_t child) {
  word = zav::node_word(zav::letter_of(word), word & FLAGS, child);
}
// Keeps the flags and the child and replaces only the letter, which need not be a to z: 'S' gives
// the code 0x53 of LetterOutsideAToZ.
void set_letter(std::uint32_t& word, char letter) {
  word = zav::node_word(static_cast<unsigned char>(letter), word & FLAGS, zav::child_of(word));
}

// Each breaks one rule of the hand-worked table and nothing the checker looks at before it.
const Broken BROKEN[] = {
    {"TooSmallForTheRootList", [](auto& t) { t.resize(25); },
     "the table has 25 nodes, fewer than the root list's 26"},
    {"LetterOutsideAToZ", [](auto& t) { set_letter(t[31], 'S'); }, "node 31: letter code 0x53 outside a to z"},
    {"RootLetterOutOfPlace", [](auto& t) { set_letter(t[3], 'e'); },
     "node 3: letter e in the root list where d belongs"},
    {"RootListEndsEarly", [](auto& t) { t[5] |= NODEEND; }, "node 5: NODEEND before node 25 in the root list"},
    {"RootListDoesNotEnd", [](auto& t) { t[25] &= ~NODEEND; }, "node 25: NODEEND missing in the root list"},
    {"LastListDoesNotEnd", [](auto& t) { t[40] &= ~NODEEND; }, "node 40, the table's last, lacks NODEEND"},
    {"LetterTwiceInAList", [](auto& t) { set_letter(t[30], 'e'); },
     "node 30: letter e does not come after e, the node before it in its list"},
    {"LettersDescend", [](auto& t) { set_letter(t[29], 'j'); },
     "node 30: letter i does not come after j, the node before it in its list"},
    {"PathEndsWithoutAWord", [](auto& t) { t[31] &= ~WORDEND; }, "node 31: neither children nor WORDEND"},
    {"ChildInTheRootList", [](auto& t) { set_child(t[32], 5); }, "node 32: child index 5 points into the root list"},
    {"ChildPastTheEnd", [](auto& t) { set_child(t[40], 41); },
     "node 40: child index 41 is past the table's last node 40"},
    {"ChildInsideAList", [](auto& t) { set_child(t[32], 30); },
     "node 32: child index 30 is not the first node of a list"},
    {"ChildListIsItsOwn", [](auto& t) { set_child(t[29], 29); },
     "node 29: child list at 29 does not lie before the node's own list at 29"},
    {"ChildListLaterThanItsParent", [](auto& t) { set_child(t[33], 34); },
     "node 33: child list at 34 does not lie before the node's own list at 33"},
    {"ListStoredTwice", [](auto& t) { t[38] = t[26]; }, "the lists at nodes 26 and 38 are equal"},
    {"ListNobodyReaches", [](auto& t) { t.push_back(zav::node_word('x', WORDEND | NODEEND, 0)); },
     "the list at node 41 is not reachable from the root list"},
    {"ChainNobodyReaches",
     [](auto& t) {
       // Node 41 is a one-node list reached only from node 42, which nothing reaches; the fault
       // names 42, so 41, which has a parent, is not the one reported.
       t.push_back(zav::node_word('x', WORDEND | NODEEND, 0));
       t.push_back(zav::node_word('x', NODEEND, 41));
     },
     "the list at node 42 is not reachable from the root list"},
};

class CheckTableBroken : public testing::TestWithParam<Broken> {};

// A copy per case, so HAND_TABLE stays whole for the others.
TEST_P(CheckTableBroken, NamesTheBrokenRule) {
  std::vector<std::uint32_t> table = HAND_TABLE;
  GetParam().breaking(table);
  EXPECT_EQ(zavgen::check_table(table), GetParam().fault);
}

// Each case's name becomes the test's suffix, as in
// Rules/CheckTableBroken.NamesTheBrokenRule/LetterOutsideAToZ.
INSTANTIATE_TEST_SUITE_P(Rules, CheckTableBroken, testing::ValuesIn(BROKEN),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST(CheckTable, RefusesAListBeginningPastTheLargestChildIndex) {
  std::vector<std::uint32_t> table = HAND_TABLE;
  // The hand table holds nodes 0 to 40, so padding starts at 41; each padding node is a one-node
  // list, so the last list begins at NODEMASK + 1, one past the largest index a child field holds.
  table.resize(NODEMASK + 2, zav::node_word('x', WORDEND | NODEEND, 0));
  EXPECT_EQ(zavgen::check_table(table), "the list at node 4194304 begins past node 4194303, the largest child index");
  // A list at node 4194303 is in reach; what is wrong then is the padding itself.
  table.resize(NODEMASK + 1);
  EXPECT_EQ(zavgen::check_table(table), "the lists at nodes 41 and 42 are equal");
}

// fault is the exact message expected, or nullptr when the list matches the table.
struct Mismatch {
  const char* name;
  const char* list;
  const char* fault;
};

// Names the case in test output.
void PrintTo(const Mismatch& param, std::ostream* out) { *out << param.name; }

// Each list is HAND_LIST with one change: walking dropped, yaks dropped, or zoo added; the message
// names the first word at which table and list part.
const Mismatch MISMATCHES[] = {
    {"Same", HAND_LIST, nullptr},
    {"WordMissingFromTheList", "a\njump\njumped\njumping\njumps\nwalk\nwalked\nwalks\nyak\nyaks\n",
     "the table spells \"walking\" where the list has \"walks\""},
    {"TableSpellsMore", "a\njump\njumped\njumping\njumps\nwalk\nwalked\nwalking\nwalks\nyak\n",
     "the table spells \"yaks\" after the list's last word"},
    {"TableSpellsLess", "a\njump\njumped\njumping\njumps\nwalk\nwalked\nwalking\nwalks\nyak\nyaks\nzoo\n",
     "the table lacks \"zoo\" and the words after it"},
};

class CheckSpells : public testing::TestWithParam<Mismatch> {};

TEST_P(CheckSpells, ComparesTheTablesWordsWithTheList) {
  const auto fault = zavgen::check_spells(HAND_TABLE, GetParam().list);
  // Kept apart because a std::string cannot be built from a null pointer.
  if (GetParam().fault == nullptr) {
    EXPECT_EQ(fault, std::nullopt);
  } else {
    EXPECT_EQ(fault, GetParam().fault);
  }
}

// The walk keeps its path in room that grows with the depth.
TEST(CheckSpellsLongWords, FollowsWordsOfAnyLength) {
  // Words of 2, 100 and 1000 letters, made into a table by zavgen::build rather than by hand.
  const std::string list = "ab\n" + std::string(100, 'c') + "\n" + std::string(1000, 'd') + "\n";
  const auto made = zavgen::build(list);
  ASSERT_TRUE(std::holds_alternative<zavgen::Built>(made));
  const auto& table = std::get<zavgen::Built>(made).table;
  EXPECT_EQ(zavgen::check_spells(table, list), std::nullopt);
  // Without the 1000-letter word in the list, the whole word must come back in the fault text.
  EXPECT_EQ(zavgen::check_spells(table, "ab\n" + std::string(100, 'c') + "\n"),
            "the table spells \"" + std::string(1000, 'd') + "\" after the list's last word");
}

INSTANTIATE_TEST_SUITE_P(Lists, CheckSpells, testing::ValuesIn(MISMATCHES),
                         [](const auto& instance) { return std::string(instance.param.name); });

// The place of the pair of two letters in an index, and a letter's bit in a set.
std::size_t pair(char first, char second) { return 2 * static_cast<std::size_t>((first - 'a') * 26 + (second - 'a')); }
// Bit c - 'a' of a 32-bit set: letter('a') is 1, letter('n') is 1 << 13.
std::uint32_t letter(char c) { return std::uint32_t{1} << (c - 'a'); }

TEST(CheckBeginnings, AcceptsTheIndexOfTheHandWorkedTable) {
  EXPECT_EQ(zavgen::check_beginnings(zavgen::beginnings_of(HAND_TABLE), HAND_TABLE, HAND_LIST), std::nullopt);
}

// The index of the hand list holds the pairs, then the entries of jum, wal and yak.
constexpr std::size_t JUM = zav::PAIR_WORDS;

// Each breaks the index of the hand-worked table in one way.
const Broken BROKEN_INDEXES[] = {
    {"EntryMissing", [](auto& index) { index.resize(index.size() - 2); },
     "the index of beginnings holds 1356 words, not the 1358 that the list's 3 beginnings of three letters take"},
    {"ThirdLetterAdded", [](auto& index) { index[pair('j', 'u')] |= letter('n'); },
     "the index of beginnings gives \"ju\" the third letters \"mn\" where the list has \"m\""},
    {"PairWithoutWords", [](auto& index) { index[pair('a', 'a')] = letter('b'); },
     "the index of beginnings gives \"aa\" the third letters \"b\" where the list has none"},
    {"EntriesOutOfPlace", [](auto& index) { index[pair('w', 'a') + 1] = 0; },
     "the index of beginnings puts the entries of \"wa\" after 0 others, not 1"},
    {"NodeWordOfAnotherBeginning", [](auto& index) { index[JUM] = HAND_TABLE[36]; },
     "the index of beginnings gives \"jum\" the node word 0x6C400023 where the table has 0x6D400020"},
    {"WordEndLost", [](auto& index) { index[JUM + 4] &= ~WORDEND; },
     "the index of beginnings gives \"yak\" the node word 0x6B400026 where the table has 0x6BC00026"},
    {"NextLetterAdded", [](auto& index) { index[JUM + 1] |= letter('s'); },
     "the index of beginnings gives \"jum\" the next letters \"ps\" where the list has \"p\""},
};

class CheckBeginningsBroken : public testing::TestWithParam<Broken> {};

// 1358 words less the 6 that jum, wal and yak take, two each, leave 1352 for the 676 pairs of two
// words; EntryMissing cuts 1358 to 1356. So JUM + 4 is yak's node word and JUM + 1 the next
// letters of jum.
TEST_P(CheckBeginningsBroken, NamesTheFault) {
  std::vector<std::uint32_t> index = zavgen::beginnings_of(HAND_TABLE);
  GetParam().breaking(index);
  EXPECT_EQ(zavgen::check_beginnings(index, HAND_TABLE, HAND_LIST), GetParam().fault);
}

INSTANTIATE_TEST_SUITE_P(Faults, CheckBeginningsBroken, testing::ValuesIn(BROKEN_INDEXES),
                         [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
