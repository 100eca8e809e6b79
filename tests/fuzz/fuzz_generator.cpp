// Any byte string as a word list. The generator names a fault exactly when a line of
// the list breaks a rule of a list's text (a character outside a to z, an empty line,
// a line not after the one before it, no line at all), at the first such line;
// otherwise it makes a table that passes its own checks and spells the listed words,
// and an index of beginnings that passes its check against the list, and the walks
// over the table, and the runs over the table and its index, find every listed word
// and no other word made from them: a beginning, a letter added, changed or taken out,
// a capital.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zav/walks.h"
#include "zav/zav.h"
#include "zavgen/dawg.h"

namespace {

[[noreturn]] void fail(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "fuzz_generator: %s %.*s\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

// The list's lines: the text cut at every line end, a last line without one counted.
std::vector<std::string_view> lines_of(std::string_view list) {
  std::vector<std::string_view> lines;
  while (!list.empty()) {
    const std::size_t end = std::min(list.find('\n'), list.size());
    lines.push_back(list.substr(0, end));
    list.remove_prefix(std::min(end + 1, list.size()));
  }
  return lines;
}

// The line (from 1) at which the list first breaks a rule, 0 when it has no line, or
// nothing when it is a list.
std::optional<std::size_t> first_broken_line(const std::vector<std::string_view>& lines) {
  if (lines.empty()) return 0;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string_view line = lines[n];
    if (line.empty() || line.find_first_not_of("abcdefghijklmnopqrstuvwxyz") != line.npos ||
        (n > 0 && line <= lines[n - 1])) {
      return n + 1;
    }
  }
  return std::nullopt;
}

// The words that walks over the table are asked for: every listed word and words
// made from it.
std::vector<std::string> asked(const std::vector<std::string_view>& words) {
  std::vector<std::string> asked;
  auto more = [&](std::string word) { asked.push_back(std::move(word)); };
  for (std::size_t n = 0; n < words.size(); ++n) {
    const std::string word(words[n]);
    more(word);
    more(word.substr(0, word.size() - 1));
    more(word.substr(1));
    more(word + 'a');
    more(word + 'z');
    std::string capital = word;
    capital.back() = static_cast<char>(capital.back() - 'a' + 'A');
    more(capital);
    // Every letter at every place in the first words; later ones, the next letter.
    for (std::size_t at = 0; at < word.size(); ++at) {
      std::string changed = word;
      for (char letter = 'a'; letter <= 'z'; ++letter) {
        if (n >= 16 && letter != 'a' + (word[at] - 'a' + 1) % 26) continue;
        changed[at] = letter;
        more(changed);
      }
    }
  }
  return asked;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view list(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string_view> lines = lines_of(list);
  const std::optional<std::size_t> broken = first_broken_line(lines);
  const auto result = zavgen::build(list);

  if (const auto* fault = std::get_if<zavgen::ListFault>(&result)) {
    if (fault->what.empty()) fail("a fault without a name");
    if (!broken) fail("a fault in a list that breaks no rule:", fault->what);
    if (fault->line != *broken) fail("the fault is named at another line than the first broken one:", fault->what);
    return 0;
  }
  if (broken) fail("no fault named for a list that breaks a rule at line", std::to_string(*broken));

  const zavgen::Built& built = std::get<zavgen::Built>(result);
  if (const auto fault = zavgen::check_table(built.table)) fail("the table fails its check:", *fault);
  if (const auto fault = zavgen::check_spells(built.table, list)) fail("the table spells other words:", *fault);
  if (built.words != lines.size()) fail("the table counts another number of words");

  const std::set<std::string_view> words(lines.begin(), lines.end());
  const std::vector<std::string> questions = asked(lines);
  for (const std::string& word : questions) {
    const bool listed = words.contains(word);
    if (zav::walk(built.table, word.c_str()) != listed) fail("the walk answers wrongly for", word);
    if (zav::walk_reference(built.table, word.c_str()) != listed) fail("the plain walk answers wrongly for", word);
  }

  // All the words asked as one run, each answered in place of its zero.
  const std::vector<std::uint32_t> index = zavgen::beginnings_of(built.table);
  if (const auto fault = zavgen::check_beginnings(index, built.table, list)) fail("the index fails its check:", *fault);
  std::string words_of_run;
  for (const std::string& word : questions) words_of_run += word + '\0';
  for (const auto walk_run : {zav::walk_run, zav::walk_run_portable}) {
    std::string run = words_of_run;
    walk_run(built.table, index, run);
    std::size_t at = 0;
    for (const std::string& word : questions) {
      at += word.size();
      if ((run[at] == zav::LISTED) != words.contains(word)) fail("the run answers wrongly for", word);
      ++at;
    }
  }
  return 0;
}
