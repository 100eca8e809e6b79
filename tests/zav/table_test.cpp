// The program's own table against the word list it was made from.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "zav/zav.h"
#include "zavgen/dawg.h"

namespace {

class ProgramTable : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::ifstream in(ZAV_WORDS_PATH, std::ios::binary);
    ASSERT_TRUE(in) << ZAV_WORDS_PATH;
    std::stringstream text;
    text << in.rdbuf();
    list_ = new std::string(text.str());
    words_ = new std::vector<std::string_view>;
    std::string_view rest = *list_;
    while (!rest.empty()) words_->push_back(zavgen::take_line(rest));
  }
  static void TearDownTestSuite() {
    delete words_;
    delete list_;
  }

  static bool listed(std::string_view word) { return std::binary_search(words_->begin(), words_->end(), word); }

  static std::string* list_;
  static std::vector<std::string_view>* words_;
};

std::string* ProgramTable::list_ = nullptr;
std::vector<std::string_view>* ProgramTable::words_ = nullptr;

TEST_F(ProgramTable, MeetsEveryRuleOfTheFormat) {
  EXPECT_EQ(zavgen::check_table(std::span(zav::DAWG, zav::DAWG_SIZE)), std::nullopt);
}

TEST_F(ProgramTable, CarriesTheNameAndSizeOfItsList) {
  EXPECT_STREQ(zav::WORDLIST_NAME, ZAV_WORDS_NAME);
  EXPECT_STREQ(zav::WORDLIST_RIGHTS, ZAV_WORDS_RIGHTS);
  EXPECT_EQ(zav::WORDLIST_WORDS, words_->size());
}

TEST_F(ProgramTable, AcceptsEveryListedWord) {
  std::string word;
  std::size_t rejected = 0;
  for (const std::string_view listed_word : *words_) {
    word = listed_word;
    if (!zav::VALID(word.c_str())) {
      if (++rejected <= 10) ADD_FAILURE() << "rejected: " << word;
    }
  }
  EXPECT_EQ(rejected, 0u);
}

// Every word one letter away from a listed word, changed, added or taken out, is
// rejected unless it is listed itself. A fixed sample of listed words keeps it quick.
TEST_F(ProgramTable, RejectsEveryNeighbourOfASampleThatIsNotListed) {
  constexpr std::size_t SAMPLE = 2500;
  const std::size_t step = std::max<std::size_t>(1, words_->size() / SAMPLE);
  std::size_t tried = 0;
  std::size_t wrong = 0;
  auto expect = [&](const std::string& word) {
    ++tried;
    if (zav::VALID(word.c_str()) != listed(word) && ++wrong <= 10) {
      ADD_FAILURE() << "\"" << word << "\": VALID says " << !listed(word);
    }
  };
  for (std::size_t n = 0; n < words_->size(); n += step) {
    const std::string word((*words_)[n]);
    for (std::size_t at = 0; at <= word.size(); ++at) {
      for (char letter = 'a'; letter <= 'z'; ++letter) {
        expect(word.substr(0, at) + letter + word.substr(at));
        if (at < word.size() && letter != word[at]) expect(word.substr(0, at) + letter + word.substr(at + 1));
      }
      if (at < word.size()) expect(word.substr(0, at) + word.substr(at + 1));
    }
  }
  EXPECT_EQ(wrong, 0u) << "of " << tried;
}

}  // namespace
