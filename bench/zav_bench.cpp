// VALID, VALID_RUN and VALID's plain walk against std::unordered_set,
// absl::flat_hash_set, a sorted vector with binary search, a marisa-trie and Hunspell::spell, all over the same
// fixed shuffled mix of queries: half listed words, a quarter random letter strings
// with the list's length distribution, a quarter listed words with one letter changed,
// added or taken out that are not listed. The containers and the trie hold the word
// list the program was built with, and every pass checks that they accept exactly its
// words; Hunspell has a lexicon of its own (en_US, with affixes), so its count of
// accepted queries is reported, not checked.
//
//   build/release/bench/zav_bench [--benchmark_repetitions=5 ...]
//
// The counter "lookup" is the time of one lookup, "accepted" the queries accepted.
#include <absl/container/flat_hash_set.h>
#include <benchmark/benchmark.h>
#include <hunspell.hxx>
#include <marisa.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "zav/lexicons.h"
#include "zav/walks.h"
#include "zav/zav.h"
#include "zavgen/dawg.h"

namespace {

constexpr std::size_t QUERIES = 200000;

struct Mix {
  std::string list;                       // the word list's text
  std::vector<std::string_view> words;    // into LIST, sorted
  std::string text;                       // the queries, each followed by a zero byte
  std::vector<std::string_view> queries;  // into TEXT
  std::size_t accepted = 0;               // how many queries are listed words

  bool listed(std::string_view word) const { return std::binary_search(words.begin(), words.end(), word); }
};

Mix make_mix() {
  Mix mix;
  std::ifstream in(ZAV_WORDS_PATH, std::ios::binary);
  std::stringstream list;
  list << in.rdbuf();
  mix.list = list.str();
  std::string_view rest = mix.list;
  while (!rest.empty()) mix.words.push_back(zavgen::take_line(rest));

  std::mt19937_64 random(20240615);
  auto below = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  auto letter = [&] { return static_cast<char>('a' + below(26)); };
  auto any_word = [&] { return std::string(mix.words[below(mix.words.size())]); };

  std::vector<std::string> queries;
  queries.reserve(QUERIES);
  while (queries.size() < QUERIES / 2) queries.push_back(any_word());
  while (queries.size() < QUERIES * 3 / 4) {
    std::string word(any_word().size(), ' ');
    for (char& c : word) c = letter();
    queries.push_back(word);
  }
  while (queries.size() < QUERIES) {
    std::string word = any_word();
    const std::size_t at = below(word.size() + 1);
    switch (below(3)) {
      case 0:
        if (at < word.size()) word[at] = letter();
        break;
      case 1:
        word.insert(word.begin() + static_cast<std::ptrdiff_t>(at), letter());
        break;
      default:
        if (at < word.size()) word.erase(at, 1);
    }
    if (!word.empty() && !mix.listed(word)) queries.push_back(word);
  }
  std::shuffle(queries.begin(), queries.end(), random);

  for (const std::string& query : queries) {
    mix.text += query;
    mix.text += '\0';
  }
  std::size_t at = 0;
  for (const std::string& query : queries) {
    mix.queries.emplace_back(mix.text.data() + at, query.size());
    at += query.size() + 1;
    mix.accepted += mix.listed(query);
  }
  return mix;
}

const Mix& mix() {
  static const Mix made = make_mix();
  return made;
}

// Runs COUNT, which looks up every query and counts those accepted, once an
// iteration; unless CHECKED is false, fails when it accepts another number of queries
// than the list holds.
template <typename Count>
void run_counted(benchmark::State& state, Count count, bool checked = true) {
  const Mix& m = mix();
  std::size_t accepted = 0;
  for (auto _ : state) {
    accepted = count();
    benchmark::DoNotOptimize(accepted);
    if (checked && accepted != m.accepted) {
      state.SkipWithError("wrong number of words accepted");
      break;
    }
  }
  state.counters["lookup"] = benchmark::Counter(static_cast<double>(m.queries.size()),
                                                benchmark::Counter::kIsIterationInvariantRate |
                                                    benchmark::Counter::kInvert);
  state.counters["accepted"] = static_cast<double>(accepted);
}

// The same with LOOKUP, which answers for one query.
template <typename Lookup>
void run(benchmark::State& state, Lookup lookup, bool checked = true) {
  run_counted(
      state,
      [&] {
        std::size_t accepted = 0;
        for (const std::string_view query : mix().queries) accepted += lookup(query);
        return accepted;
      },
      checked);
}

void BM_VALID(benchmark::State& state) {
  // The queries' views end at their zero bytes, which VALID reads as the words' ends.
  run(state, [](std::string_view query) { return zav::VALID(query.data()); });
}

// All the queries as one run, as the program looks up all the words of a read: each
// pass walks a fresh copy, whose zeros the answers replace.
void BM_VALID_RUN(benchmark::State& state) {
  std::string fresh;
  for (const std::string_view query : mix().queries) (fresh += query) += '\0';
  std::string run = fresh;
  run_counted(state, [&] {
    std::copy(fresh.begin(), fresh.end(), run.begin());
    zav::VALID_RUN(run);
    return static_cast<std::size_t>(std::count(run.begin(), run.end(), zav::LISTED));
  });
}

void BM_WalkReference(benchmark::State& state) {
  const std::span table = zav::lexicon_in_use().table;
  run(state, [&](std::string_view query) { return zav::walk_reference(table, query.data()); });
}

void BM_UnorderedSet(benchmark::State& state) {
  const std::unordered_set<std::string_view> set(mix().words.begin(), mix().words.end());
  run(state, [&](std::string_view query) { return set.contains(query); });
}

void BM_FlatHashSet(benchmark::State& state) {
  const absl::flat_hash_set<std::string_view> set(mix().words.begin(), mix().words.end());
  run(state, [&](std::string_view query) { return set.contains(query); });
}

void BM_SortedVector(benchmark::State& state) {
  const std::vector<std::string_view>& words = mix().words;
  run(state, [&](std::string_view query) { return std::binary_search(words.begin(), words.end(), query); });
}

void BM_MarisaTrie(benchmark::State& state) {
  marisa::Keyset keys;
  for (const std::string_view word : mix().words) keys.push_back(word.data(), word.size());
  marisa::Trie trie;
  trie.build(keys);
  marisa::Agent agent;
  run(state, [&](std::string_view query) {
    agent.set_query(query.data(), query.size());
    return trie.lookup(agent);
  });
}

void BM_HunspellSpell(benchmark::State& state) {
  Hunspell hunspell(ZAV_HUNSPELL_DICT ".aff", ZAV_HUNSPELL_DICT ".dic");
  std::string word = "word";
  // Hunspell says nothing of a dictionary it cannot read; it then knows no word at all.
  if (!hunspell.spell(word)) {
    state.SkipWithError("Hunspell did not load " ZAV_HUNSPELL_DICT ".aff and .dic");
    return;
  }
  run(
      state,
      [&](std::string_view query) {
        word = query;
        return hunspell.spell(word);
      },
      false);
}

BENCHMARK(BM_VALID);
BENCHMARK(BM_VALID_RUN);
BENCHMARK(BM_WalkReference);
BENCHMARK(BM_UnorderedSet);
BENCHMARK(BM_FlatHashSet);
BENCHMARK(BM_SortedVector);
BENCHMARK(BM_MarisaTrie);
BENCHMARK(BM_HunspellSpell);

}  // namespace

BENCHMARK_MAIN();
