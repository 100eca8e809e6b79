// Line mode over a long input, through the built program: every non-blank line
// gets one whole record and one verdict, in order, nothing lost on the way. The
// long run, with its memory use, is a benchmark; this is its short version.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <regex>
#include <string>
#include <unordered_set>
#include <vector>

#include "temp_dir.h"

extern char** environ;

namespace zavcheck {
namespace {

using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;

constexpr int WORDS = 100'000;
constexpr int WORDS_A_LINE = 8;

std::vector<std::string> listed_words() {
  std::ifstream in(ZAV_WORDS_FILE);
  std::vector<std::string> words;
  for (std::string word; std::getline(in, word);) words.push_back(word);
  return words;
}

// Input lines and the log's records they must give, in order.
struct Soak {
  std::string input;
  std::vector<std::string> records;
  int lines = 0;  // non-blank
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
    if (below(100) == 0) soak.input += below(2) == 0 ? "\n" : "  \t \n";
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
    ++soak.lines;
  }
  return soak;
}

struct ProgramRun {
  std::string out;
  std::string err;
  int status = -1;  // exit code, or -1 when a signal ended the program
};

ProgramRun run_program(const TempDir& dir, const std::string& input) {
  const std::string in_name = dir.file(".stdin"), out_name = dir.file(".stdout"),
                    err_name = dir.file(".stderr");
  write_bytes(in_name, input);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.path().c_str());
  posix_spawn_file_actions_addopen(&actions, 0, in_name.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  char* argv[] = {const_cast<char*>(ZAVCHECK_BINARY), nullptr};
  pid_t pid = -1;
  EXPECT_EQ(posix_spawn(&pid, ZAVCHECK_BINARY, &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  int wstatus = 0;
  EXPECT_EQ(::waitpid(pid, &wstatus, 0), pid);
  return {read_bytes(out_name), read_bytes(err_name), WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1};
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
  const ProgramRun run = run_program(dir, soak.input);
  EXPECT_EQ(run.status, 1);  // some BAD
  EXPECT_EQ(run.err, "");

  static const std::regex stamp(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d   )");
  const std::vector<std::string> log = split(read_bytes(dir.file("zavcheck.log")), "\r\n");
  const std::vector<std::string> shown = split(run.out, "\n");
  ASSERT_EQ(log.size(), static_cast<std::size_t>(soak.lines));
  ASSERT_EQ(shown.size(), log.size());
  for (std::size_t i = 0; i < log.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1));
    ASSERT_GT(log[i].size(), 22U) << log[i];
    ASSERT_TRUE(std::regex_match(log[i].substr(0, 22), stamp)) << log[i];
    const std::string record = log[i].substr(22);
    ASSERT_EQ(record, soak.records[i]);
    std::string without_marks = record;
    std::erase(without_marks, '*');
    ASSERT_EQ(shown[i], without_marks);
  }
}

}  // namespace
}  // namespace zavcheck
