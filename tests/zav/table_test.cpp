// Each lexicon's table against the word list it was made from, and the lexicons of
// the program as the build lists them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "common/sha256.h"
#include "files.h"
#include "lexicon_lists.h"
#include "zav/lexicons.h"
#include "zav/sibling_scan.h"
#include "zav/walks.h"
#include "zav/zav.h"
#include "zavgen/dawg.h"

namespace {

using test_support::LEXICON_LISTS;
using test_support::LexiconList;

TEST(Lexicons, AreTheBuildsInItsOrderTheFirstInUse) {
  const std::span<const zav::Lexicon> lexicons = zav::lexicons();
  ASSERT_EQ(lexicons.size(), std::size(LEXICON_LISTS));
  for (std::size_t k = 0; k < lexicons.size(); ++k) {
    EXPECT_STREQ(lexicons[k].name, LEXICON_LISTS[k].name);
    EXPECT_EQ(zav::find_lexicon(LEXICON_LISTS[k].name), &lexicons[k]);
  }
  EXPECT_EQ(&zav::lexicon_in_use(), &lexicons.front());
  for (const char* name : {"", "xx", "EN", "en "}) EXPECT_EQ(zav::find_lexicon(name), nullptr) << '"' << name << '"';
}

// The lexicon of each instance, in use: VALID and VALID_RUN walk its table.
class LexiconTable : public testing::TestWithParam<LexiconList> {
 protected:
  void SetUp() override {
    lexicon_ = zav::find_lexicon(GetParam().name);
    ASSERT_NE(lexicon_, nullptr) << GetParam().name;
    zav::use_lexicon(*lexicon_);
    list_ = test_support::read_file(GetParam().words);
    std::string_view rest = list_;
    while (!rest.empty()) words_.push_back(zavgen::take_line(rest));
  }

  bool listed(std::string_view word) const { return std::binary_search(words_.begin(), words_.end(), word); }
  std::span<const std::uint32_t> table() const { return lexicon_->table; }

  const zav::Lexicon* lexicon_ = nullptr;
  std::string list_;
  std::vector<std::string_view> words_;
};

// VALID_RUN's answers for WORDS, all of them looked up as one run.
template <typename Words>
std::vector<bool> run_answers(const Words& words) {
  std::string run;
  for (const auto& word : words) (run += word) += '\0';
  zav::VALID_RUN(run);
  std::vector<bool> answers;
  std::size_t at = 0;
  for (const auto& word : words) {
    at += word.size();
    answers.push_back(run[at++] == zav::LISTED);
  }
  return answers;
}

TEST_P(LexiconTable, MeetsEveryRuleOfTheFormat) { EXPECT_EQ(zavgen::check_table(table()), std::nullopt); }

TEST_P(LexiconTable, CarriesTheFactsOfItsList) {
  EXPECT_STREQ(lexicon_->banner, GetParam().banner);
  EXPECT_STREQ(lexicon_->rights, GetParam().rights);
  EXPECT_STREQ(lexicon_->title, GetParam().title);
  EXPECT_STREQ(lexicon_->licence, GetParam().licence);
  EXPECT_EQ(lexicon_->words, words_.size());
  common::Sha256 hash;
  hash.add(list_);
  EXPECT_EQ(lexicon_->sha256, hash.hex_digest());
}

TEST_P(LexiconTable, CarriesTheIndexOfItsBeginningsProvenAgainstItsList) {
  const std::span<const std::uint32_t> index = lexicon_->beginnings;
  EXPECT_EQ(zavgen::check_spells(table(), list_), std::nullopt);
  EXPECT_EQ(zavgen::check_beginnings(index, table(), list_), std::nullopt);
  const std::vector<std::uint32_t> made = zavgen::beginnings_of(table());
  EXPECT_TRUE(std::equal(index.begin(), index.end(), made.begin(), made.end()));
}

// Beside the table, the program holds only data derived from it that is small against it.
TEST_P(LexiconTable, KeepsTheIndexUnderATenthOfTheTable) {
  EXPECT_LE(lexicon_->beginnings.size() * 10, table().size());
}

TEST_P(LexiconTable, AcceptsEveryListedWord) {
  const std::vector<bool> answers = run_answers(words_);
  const auto rejected_in_run = std::count(answers.begin(), answers.end(), false);
  EXPECT_EQ(rejected_in_run, 0);

  std::string word;
  std::size_t rejected = 0;
  for (const std::string_view listed_word : words_) {
    word = listed_word;
    if (!zav::VALID(word.c_str()) || !zav::walk_reference(table(), word.c_str())) {
      if (++rejected <= 10) ADD_FAILURE() << "rejected: " << word;
    }
  }
  EXPECT_EQ(rejected, 0u);
}

// One beginning of a word for every list below the root list: the letters of a path
// from the root list to the node whose child list it is. A list is scanned alike
// whichever path leads to it, so these paths followed by a byte try every scan of a
// list that a word can cause.
std::vector<std::string> one_path_to_every_list(std::span<const std::uint32_t> table) {
  std::vector<std::string> paths;
  std::vector<bool> seen(table.size(), false);
  std::string path;
  auto below = [&](auto& self, std::uint32_t start) -> void {
    for (std::uint32_t n = start;; ++n) {
      const std::uint32_t child = zav::child_of(table[n]);
      path.push_back(static_cast<char>(zav::letter_of(table[n])));
      if (child != 0 && !seen[child]) {
        seen[child] = true;
        paths.push_back(path);
        self(self, child);
      }
      path.pop_back();
      if (zav::has_nodeend(table[n])) return;
    }
  };
  below(below, 0);
  return paths;
}

TEST_P(LexiconTable, LookupsAnswerAsThePlainWalkOnEveryListForAnyLetter) {
  ASSERT_EQ(zavgen::check_table(table()), std::nullopt);
  std::string bytes = "\x01 AZ`{\x7F\x80\xE1\xFA\xFF";
  for (char letter = 'a'; letter <= 'z'; ++letter) bytes += letter;
  const std::vector<std::string> paths = one_path_to_every_list(table());
  std::size_t lists = 0;
  for (const std::uint32_t word : table()) lists += zav::has_nodeend(word);
  ASSERT_EQ(paths.size(), lists - 1);  // all but the root list, which no path leads to

  std::vector<std::string> asked;
  for (std::string word : paths) {
    word += ' ';
    for (const char byte : bytes) {
      word.back() = byte;
      asked.push_back(word);
    }
  }
  const std::vector<bool> in_run = run_answers(asked);
  std::size_t wrong = 0;
  for (std::size_t k = 0; k < asked.size(); ++k) {
    const bool valid = zav::VALID(asked[k].c_str());
    const bool reference = zav::walk_reference(table(), asked[k].c_str());
    if ((valid != reference || in_run[k] != reference) && ++wrong <= 10) {
      ADD_FAILURE() << '"' << asked[k] << "\": VALID says " << valid << ", VALID_RUN " << in_run[k];
    }
  }
  EXPECT_EQ(wrong, 0u);
}

// The windows' bits against the plain C++ ones (which stand in where SSE2 is missing)
// on every window of the table, for the letters that lists hold and bytes that none
// does.
template <std::uint32_t WIDTH>
void expect_plain_bits(std::span<const std::uint32_t> nodes, zav::SiblingBits (*bits)(const std::uint32_t*, unsigned char)) {
  std::size_t wrong = 0;
  for (std::size_t n = 0; n + WIDTH <= nodes.size(); ++n) {
    for (const int c : {int{'a'}, int{'e'}, int{'s'}, int{'z'}, 0x80 | 's', 0xFF}) {
      const auto letter = static_cast<unsigned char>(c);
      const zav::SiblingBits got = bits(&nodes[n], letter);
      const zav::SiblingBits plain = zav::sibling_bits_portable<WIDTH>(&nodes[n], letter);
      if ((got.match != plain.match || got.ends != plain.ends) && ++wrong <= 10) {
        ADD_FAILURE() << "node " << n << ", letter " << c;
      }
    }
  }
  EXPECT_EQ(wrong, 0u);
}

#if defined(__SSE2__)
TEST_P(LexiconTable, Sse2SiblingBitsMatchThePlainOnes) { expect_plain_bits<16>(table(), zav::sibling_bits_sse2<16>); }
#endif

// Every word one letter away from a listed word, changed, added or taken out, is
// rejected by each lookup unless it is listed itself. A fixed sample of listed words keeps it quick.
TEST_P(LexiconTable, RejectsEveryNeighbourOfASampleThatIsNotListed) {
  constexpr std::size_t SAMPLE = 2500;
  const std::size_t step = std::max<std::size_t>(1, words_.size() / SAMPLE);
  std::vector<std::string> asked;
  auto expect = [&](const std::string& word) { asked.push_back(word); };
  for (std::size_t n = 0; n < words_.size(); n += step) {
    const std::string word(words_[n]);
    for (std::size_t at = 0; at <= word.size(); ++at) {
      for (char letter = 'a'; letter <= 'z'; ++letter) {
        expect(word.substr(0, at) + letter + word.substr(at));
        if (at < word.size() && letter != word[at]) expect(word.substr(0, at) + letter + word.substr(at + 1));
      }
      if (at < word.size()) expect(word.substr(0, at) + word.substr(at + 1));
    }
  }
  const std::vector<bool> in_run = run_answers(asked);
  std::size_t wrong = 0;
  for (std::size_t k = 0; k < asked.size(); ++k) {
    const std::string& word = asked[k];
    const bool valid = zav::VALID(word.c_str());
    const bool reference = zav::walk_reference(table(), word.c_str());
    if ((valid != listed(word) || reference != listed(word) || in_run[k] != listed(word)) && ++wrong <= 10) {
      ADD_FAILURE() << "\"" << word << "\": VALID says " << valid << ", VALID_RUN " << in_run[k]
                    << ", the plain walk " << reference;
    }
  }
  EXPECT_EQ(wrong, 0u) << "of " << asked.size();
}

INSTANTIATE_TEST_SUITE_P(Build, LexiconTable, testing::ValuesIn(LEXICON_LISTS),
                         [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
