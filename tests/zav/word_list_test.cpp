// The words read back from a table: the hand-made one, each lexicon's, and
// broken ones that must end the run rather than print a wrong list.
#include "zav/word_list.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/fatal.h"
#include "files.h"
#include "hand_list.h"
#include "lexicon_lists.h"
#include "zav/lexicons.h"
#include "zav/table.h"

namespace {

TEST(ListWords, ReadsTheHandTableBackAsItsList) {
  EXPECT_EQ(zav::list_words(HAND_TABLE), HAND_LIST);
}

TEST(ListWords, ReadsEachLexiconsTableBackAsTheListItWasMadeFrom) {
  for (const test_support::LexiconList& lexicon : test_support::LEXICON_LISTS) {
    const std::string words = zav::list_words(zav::find_lexicon(lexicon.name)->table);
    // Compared whole but reported briefly: the lists are large.
    EXPECT_TRUE(words == test_support::read_file(lexicon.words))
        << lexicon.name << ": the walk read back " << words.size() << " bytes";
  }
}

// The root list a to z without children, but for the letters given.
std::vector<std::uint32_t> root_list() {
  std::vector<std::uint32_t> table;
  for (unsigned char letter = 'a'; letter <= 'z'; ++letter) {
    table.push_back(zav::node_word(letter, letter == 'z' ? zav::NODEEND : zav::WORDEND, 0));
  }
  return table;
}

TEST(ListWords, EndsTheRunOnABrokenTable) {
  std::vector<std::uint32_t> past_the_end = root_list();
  past_the_end[1] = zav::node_word('b', 0, 26);
  std::vector<std::uint32_t> cycle = root_list();
  cycle[0] = zav::node_word('a', 0, 26);
  cycle.push_back(zav::node_word('b', zav::NODEEND | zav::WORDEND, 26));
  const struct {
    const std::vector<std::uint32_t>& table;
    const char* report;
  } cases[] = {{past_the_end, "node 26 is outside the table of 26 nodes"}, {cycle, "a cycle below node 26"}};
  for (const auto& broken : cases) {
    EXPECT_EXIT(
        {
          common::set_fatal_report_fd(STDERR_FILENO);
          zav::list_words(broken.table);
        },
        testing::ExitedWithCode(217), std::string("^zavcheck: word graph: ") + broken.report);
  }
}

}  // namespace
