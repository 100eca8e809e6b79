// Line mode over a long input, through the built program: every line gets one
// output line, every line with a word one whole record, in order, nothing lost. The
// long run, with its memory use, is a benchmark; this is its short version.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "log_records.h"
#include "program_run.h"
#include "files.h"
#include "temp_dir.h"

namespace zavcheck {
namespace {

using test_support::read_file;
using test_support::TempDir;
using test_support::Finished;
using test_support::run_program;

constexpr int WORDS = 100'000;
constexpr int WORDS_A_LINE = 8;

std::vector<std::string> listed_words() {
  std::ifstream in(ZAV_WORDS_FILE);
  std::vector<std::string> words;
  for (std::string word; std::getline(in, word);) words.push_back(word);
  return words;
}

// Input lines, the log's records they must give and the output lines, in order.
struct Soak {
  std::string input;
  std::vector<std::string> records;
  std::vector<std::string> shown;  // one a line: the record without its marks, or empty for a blank line
};

// Words from the list, one in 40 replaced by one that is not in it, and now and
// then a blank line; the same every time.
Soak make_soak(const std::vector<std::string>& listed) {
  const std::unordered_set<std::string> known(listed.begin(), listed.end());
  std::mt19937 random(20250704);  // its raw outputs are fixed by the standard, unlike its distributions
  const auto below = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  const auto absent_word = [&] {
    for (;;) {
      std::string word(4 + below(7), 'a');
      for (char& c : word) c = static_cast<char>('a' + below(26));
      if (!known.contains(word)) return word;
    }
  };
  Soak soak;
  for (int done = 0; done < WORDS; done += WORDS_A_LINE) {
    if (below(100) == 0) {
      soak.input += below(2) == 0 ? "\n" : "  \t \n";
      soak.shown.emplace_back();
    }
    std::string line, record;
    bool good = true;
    for (int k = 0; k < WORDS_A_LINE; ++k) {
      const bool listed_one = below(40) != 0;
      const std::string word = listed_one ? listed[below(listed.size())] : absent_word();
      line += (k > 0 ? " " : "") + word;
      record += " " + word + (listed_one ? "" : "*");
      good = good && listed_one;
    }
    soak.input += line + "\n";
    soak.records.push_back((good ? "GOOD  " : " BAD  ") + record);
    std::erase(record, '*');
    soak.shown.push_back((good ? "GOOD  " : " BAD  ") + record);
  }
  return soak;
}

// Splits at `end`; a last piece without it is kept and reported.
std::vector<std::string> split(const std::string& text, const std::string& end) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(end, start)) != std::string::npos; start = at + end.size())
    pieces.push_back(text.substr(start, at - start));
  EXPECT_EQ(start, text.size()) << "ends inside a line: " << text.substr(start);
  return pieces;
}

TEST(Soak, HundredThousandWordsInLineMode) {
  const std::vector<std::string> listed = listed_words();
  ASSERT_GT(listed.size(), 1000U) << ZAV_WORDS_FILE;
  const Soak soak = make_soak(listed);
  ASSERT_GT(std::count_if(soak.records.begin(), soak.records.end(), [](const std::string& r) { return r[0] == 'G'; }),
            0)
      << "the input needs GOOD lines as well as BAD ones";

  TempDir dir;
  const Finished run = run_program(dir, soak.input);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "");

  const std::vector<std::string> log = test_support::log_records(read_file(dir / "zavcheck.log"));
  ASSERT_EQ(log.size(), soak.records.size());
  for (std::size_t i = 0; i < log.size(); ++i) ASSERT_EQ(log[i], soak.records[i]) << "record " << i + 1;
  const std::vector<std::string> shown = split(run.out, "\n");
  ASSERT_EQ(shown.size(), soak.shown.size());
  for (std::size_t i = 0; i < shown.size(); ++i) ASSERT_EQ(shown[i], soak.shown[i]) << "line " << i + 1;
}

}  // namespace
}  // namespace zavcheck
