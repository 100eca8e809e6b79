#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "hand_list.h"
#include "zav/zav.h"
#include "zavgen/dawg.h"
#include "zavgen/properties.h"

namespace {

zavgen::Built build(std::string_view list) {
  auto made = zavgen::build(list);
  EXPECT_TRUE(std::holds_alternative<zavgen::Built>(made)) << std::get<zavgen::ListFault>(made).what;
  return std::get<zavgen::Built>(std::move(made));
}

std::vector<std::uint32_t> table_of(std::string_view list) { return build(list).table; }

TEST(Build, LaysOutTheHandWorkedTableNodeForNode) {
  const auto table = table_of(HAND_LIST);
  ASSERT_EQ(table.size(), HAND_TABLE.size());
  for (std::size_t n = 0; n < table.size(); ++n) {
    EXPECT_EQ(table[n], HAND_TABLE[n]) << "node " << n << ": 0x" << std::hex << table[n];
  }
}

// The hand list's beginnings of three letters are jum, wal and yak: the pairs ju, wa
// and ya each hold one third letter, and the entries follow in that order.
TEST(Build, LaysOutTheHandWorkedIndexOfBeginnings) {
  std::vector<std::uint32_t> expected(zav::PAIR_WORDS, 0);
  const auto pair = [](char first, char second) { return 2 * static_cast<std::size_t>((first - 'a') * 26 + (second - 'a')); };
  const auto letter = [](char c) { return std::uint32_t{1} << (c - 'a'); };
  expected[pair('j', 'u')] = letter('m');
  expected[pair('w', 'a')] = letter('l');
  expected[pair('y', 'a')] = letter('k');
  // The number of entries before each pair's own.
  for (std::size_t p = pair('j', 'u') + 2; p < zav::PAIR_WORDS; p += 2) expected[p + 1] = 1;
  for (std::size_t p = pair('w', 'a') + 2; p < zav::PAIR_WORDS; p += 2) expected[p + 1] = 2;
  for (std::size_t p = pair('y', 'a') + 2; p < zav::PAIR_WORDS; p += 2) expected[p + 1] = 3;
  // The node word of each third letter (nodes 33, 36 and 39) and the letters of its child list.
  for (const std::uint32_t word : {HAND_TABLE[33], letter('p'), HAND_TABLE[36], letter('k'), HAND_TABLE[39], letter('s')}) {
    expected.push_back(word);
  }
  EXPECT_EQ(zavgen::beginnings_of(HAND_TABLE), expected);
}

TEST(Build, ReadsALastLineWithoutLineEnd) {
  std::string list = HAND_LIST;
  list.pop_back();
  const zavgen::Built built = build(list);
  EXPECT_EQ(built.table, HAND_TABLE);
  EXPECT_EQ(built.words, 11u);
}

TEST(Build, GivesEveryRootLetterItsNodeWhenNoWordBeginsWithIt) {
  const auto table = table_of("mm\n");
  ASSERT_EQ(table.size(), 27u);
  for (std::uint32_t n = 0; n < 26; ++n) {
    const std::uint32_t flags = n == 25 ? zav::NODEEND : 0;
    const std::uint32_t child = n == 12 ? 26 : 0;
    EXPECT_EQ(table[n], zav::node_word(static_cast<unsigned char>('a' + n), flags, child)) << "node " << n;
  }
  EXPECT_EQ(table[26], zav::node_word('m', zav::WORDEND | zav::NODEEND, 0));
}

// A single word of N letters needs a chain of N - 1 distinct one-node lists, the list
// after the first letter placed last, at node 26 + N - 2: past 4,194,303 for the
// shortest word that does not fit.
TEST(Build, RefusesAListThatWouldBeginPastTheLargestChildIndex) {
  const auto made = zavgen::build(std::string(zav::NODEMASK - 26 + 3, 'q'));
  ASSERT_TRUE(std::holds_alternative<zavgen::ListFault>(made));
  EXPECT_EQ(std::get<zavgen::ListFault>(made).line, 0u);
  EXPECT_EQ(std::get<zavgen::ListFault>(made).what,
            "the table needs a list to begin past node 4194303, the largest child index");
}

TEST(Build, CountsWordsLengthsAndBeginnings) {
  const zavgen::Built built = build(HAND_LIST);
  EXPECT_EQ(built.words, 11u);
  EXPECT_EQ(built.shortest, 1u);
  EXPECT_EQ(built.longest, 7u);
  // a; j ju jum jump jumpe jumped jumpi jumpin jumping jumps; the same under w; y ya yak yaks
  EXPECT_EQ(built.beginnings, 25u);
}

TEST(Properties, DescribeTheHandWorkedTable) {
  const std::string expected =
      "| Property | Value |\n"
      "|---|---|\n"
      "| node words | 41 |\n"
      "| sibling lists | 14: the root list and 13 others |\n"
      "| word lengths | 1 to 7 letters; 1 word of one letter |\n"
      "| nodes with `WORDEND` | 8, of which 3 have children |\n"
      "| nodes without children | 27, of which 5 with `WORDEND` and 22 root nodes of letters that begin "
      "no word |\n"
      "| nodes with a child index | 14 |\n"
      "| lists that are the child list of more than one node | 1, holding 3 nodes |\n"
      "| most shared list | the 3-node list at nodes 29 to 31 (letters e, i, s), child list of 2 nodes |\n"
      "| list lengths | 1 to 26 nodes, 2.9 on average; 12 lists of one node, 0 of two, 1 of three; 1 list "
      "holds all 26 letters (the root list) |\n"
      "| largest child index | 40 (the child list of y, the last list of the table, node 40); the field can "
      "hold up to 4,194,303 |\n"
      "| smallest child index of a root node | 34 (the child list of j) |\n"
      "| nodes that the same words need as a tree without sharing | 25 |\n";
  EXPECT_EQ(zavgen::format_properties(zavgen::properties_of(build(HAND_LIST))), expected);
}

TEST(Properties, DescribeAOneNodeListByItsNode) {
  // Both b's are the one list at 26; no root node carries WORDEND.
  const char* list = "ab\ncb\n";
  const std::string text = zavgen::format_properties(zavgen::properties_of(build(list)));
  EXPECT_NE(text.find("| most shared list | the one-node list at node 26 (letter b, `WORDEND`, `NODEEND`, "
                      "no children), child list of 2 nodes |\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("| word lengths | 2 to 2 letters; no word of one letter (no root node carries `WORDEND`) |"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("| largest child index | 26 (the child list of a, c, the last list of the table, node 26)"),
            std::string::npos)
      << text;
}

// Ten lists of all 26 letters, told apart by which of their nodes end a word, and
// every node followed by s: the list of that s has 260 parents, more than a byte counts.
TEST(Properties, CountListsWithManyParentsExactly) {
  std::string list;
  for (int k = 1; k <= 10; ++k) {
    for (int j = 0; j < 26; ++j) {
      const std::string word = std::string("b") + static_cast<char>('a' + k - 1) + static_cast<char>('a' + j);
      if ((k >> (j % 4) & 1) != 0) list += word + "\n";
      list += word + "s\n";
    }
  }
  const std::string text = zavgen::format_properties(zavgen::properties_of(build(list)));
  EXPECT_NE(text.find("| most shared list | the one-node list at node 26 (letter s, `WORDEND`, `NODEEND`, "
                      "no children), child list of 260 nodes |\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("| lists that are the child list of more than one node | 1, holding 1 node |\n"),
            std::string::npos)
      << text;
}

}  // namespace
