#include "zavgen/dawg.h"

#include <cstdio>
#include <unordered_set>

#include "zav/zav.h"

namespace zavgen {
namespace {

using zav::NODEEND;
using zav::NODEMASK;
using zav::WORDEND;

bool has(std::uint32_t word, std::uint32_t flag) { return (word & flag) == flag; }
std::uint32_t child_of(std::uint32_t word) { return word & NODEMASK; }
char letter_of(std::uint32_t word) { return static_cast<char>(word >> 24); }

// Sibling lists known by their first index, hashed and compared through the table
// they lie in, so that a finished list is looked up without being copied. The table
// may grow (and move) while the set is in use. Every list must end with NODEEND.
template <typename Table>
struct ListHash {
  const Table* table;
  std::size_t operator()(std::uint32_t start) const {
    std::uint64_t hash = 0;
    for (std::size_t n = start;; ++n) {
      const std::uint32_t word = (*table)[n];
      hash = (hash ^ word) * 0x9E3779B97F4A7C15u;
      if (has(word, NODEEND)) return static_cast<std::size_t>(hash ^ hash >> 32);
    }
  }
};

template <typename Table>
struct ListEqual {
  const Table* table;
  bool operator()(std::uint32_t a, std::uint32_t b) const {
    for (;; ++a, ++b) {
      const std::uint32_t word = (*table)[a];
      if (word != (*table)[b]) return false;
      if (has(word, NODEEND)) return true;
    }
  }
};

template <typename Table>
using ListSet = std::unordered_set<std::uint32_t, ListHash<Table>, ListEqual<Table>>;

template <typename Table>
ListSet<Table> list_set(const Table& table, std::size_t lists) {
  return ListSet<Table>(lists, ListHash<Table>{&table}, ListEqual<Table>{&table});
}

template <typename... Args>
std::string describe(const char* format, Args... args) {
  char text[160];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

}  // namespace

std::variant<std::vector<std::uint32_t>, std::string> build(
    std::span<const std::string_view> words) {
  std::vector<std::uint32_t> table(ROOT_SIZE, 0);
  auto placed = list_set(table, words.size() / 2);

  // The lists of the path to the last word, the root list first: their nodes in
  // one stack, each list from its begin to the next one's. A node's child list is
  // the list after its own, and the node is the last of its list.
  std::vector<std::uint32_t> pending;
  std::vector<std::size_t> begins{0};

  // The deepest open list is finished: place it, or share the equal one placed
  // before, and give its index to the node above it.
  auto finish = [&]() -> std::optional<std::string> {
    const std::size_t begin = begins.back();
    begins.pop_back();
    pending.back() |= NODEEND;
    const auto start = static_cast<std::uint32_t>(table.size());
    table.insert(table.end(), pending.begin() + static_cast<std::ptrdiff_t>(begin), pending.end());
    pending.resize(begin);
    const auto [it, is_new] = placed.insert(start);
    if (!is_new) {
      table.resize(start);
    } else if (start > NODEMASK) {
      return describe("a list would begin at node %u, past %u, the largest child index",
                      static_cast<unsigned>(start), static_cast<unsigned>(NODEMASK));
    }
    pending.back() |= *it;
    return std::nullopt;
  };

  std::string_view before;
  for (const std::string_view word : words) {
    std::size_t common = 0;
    while (common < before.size() && common < word.size() && before[common] == word[common]) {
      ++common;
    }
    while (begins.size() > common + 1) {
      if (auto fault = finish()) return *std::move(fault);
    }
    for (std::size_t depth = common; depth < word.size(); ++depth) {
      if (depth == begins.size()) begins.push_back(pending.size());
      pending.push_back(node_word(word[depth], 0, 0));
    }
    pending.back() |= WORDEND;
    before = word;
  }
  while (begins.size() > 1) {
    if (auto fault = finish()) return *std::move(fault);
  }

  // The root list keeps every letter, found by position, whether a word begins with it or not.
  for (std::uint32_t n = 0; n < ROOT_SIZE; ++n) {
    table[n] = node_word(static_cast<char>(FIRST_LETTER + n), 0, 0);
  }
  for (const std::uint32_t word : pending) table[(word >> 24) - static_cast<unsigned char>(FIRST_LETTER)] = word;
  table[ROOT_SIZE - 1] |= NODEEND;
  return table;
}

std::optional<std::string> check_table(std::span<const std::uint32_t> table) {
  const std::size_t size = table.size();
  if (size < ROOT_SIZE) return describe("the table has %zu nodes, fewer than the root list's 26", size);

  for (std::size_t n = 0; n < size; ++n) {
    const char letter = letter_of(table[n]);
    if (letter < FIRST_LETTER || letter > LAST_LETTER) {
      return describe("node %zu: letter code 0x%02X outside a to z", n,
                      static_cast<unsigned>(static_cast<unsigned char>(letter)));
    }
  }
  for (std::uint32_t n = 0; n < ROOT_SIZE; ++n) {
    const char letter = static_cast<char>(FIRST_LETTER + n);
    if (letter_of(table[n]) != letter) {
      return describe("node %u: letter %c in the root list where %c belongs", static_cast<unsigned>(n),
                      letter_of(table[n]), letter);
    }
    if (has(table[n], NODEEND) != (n == ROOT_SIZE - 1)) {
      return describe("node %u: NODEEND %s in the root list", static_cast<unsigned>(n),
                      n == ROOT_SIZE - 1 ? "missing" : "before node 25");
    }
  }
  if (!has(table[size - 1], NODEEND)) {
    return describe("node %zu, the table's last, lacks NODEEND", size - 1);
  }

  // Every node's list, known by its first node; the root list is the list at 0.
  std::vector<std::uint32_t> list_of(size, 0);
  std::vector<std::uint32_t> starts;
  for (std::size_t n = ROOT_SIZE; n < size; ++n) {
    if (has(table[n - 1], NODEEND)) {
      starts.push_back(static_cast<std::uint32_t>(n));
    } else if (letter_of(table[n]) <= letter_of(table[n - 1])) {
      return describe("node %zu: letter %c does not come after %c, the node before it in its list", n,
                      letter_of(table[n]), letter_of(table[n - 1]));
    }
    list_of[n] = starts.back();
    if (child_of(table[n]) == 0 && !has(table[n], WORDEND)) {
      return describe("node %zu: neither children nor WORDEND", n);
    }
  }
  for (std::size_t n = 0; n < size; ++n) {
    const std::uint32_t child = child_of(table[n]);
    if (child == 0) continue;
    if (child < ROOT_SIZE) return describe("node %zu: child index %u points into the root list", n, child);
    if (child >= size) {
      return describe("node %zu: child index %u is past the table's last node %zu", n, child, size - 1);
    }
    if (!has(table[child - 1], NODEEND)) {
      return describe("node %zu: child index %u is not the first node of a list", n, child);
    }
    if (n >= ROOT_SIZE && child >= list_of[n]) {
      return describe("node %zu: child list at %u does not lie before the node's own list at %u", n,
                      child, list_of[n]);
    }
  }

  auto seen = list_set(table, starts.size());
  for (const std::uint32_t start : starts) {
    const auto [it, is_new] = seen.insert(start);
    if (!is_new) return describe("the lists at nodes %u and %u are equal", *it, start);
  }

  // Child lists lie before the lists that point to them, so one pass from the last
  // list down marks every list that the root list reaches.
  std::vector<bool> reached(size, false);
  auto reach_from = [&](std::size_t start) {
    for (std::size_t n = start;; ++n) {
      reached[child_of(table[n])] = true;
      if (has(table[n], NODEEND)) return;
    }
  };
  reach_from(0);
  for (auto start = starts.rbegin(); start != starts.rend(); ++start) {
    if (!reached[*start]) return describe("the list at node %u is not reachable from the root list", *start);
    reach_from(*start);
  }
  return std::nullopt;
}

std::optional<std::string> check_spells(std::span<const std::uint32_t> table,
                                        std::span<const std::string_view> words) {
  // A depth-first walk in letter order meets the words in ascending order. PATH holds
  // the node at each depth, WORD their letters.
  std::vector<std::uint32_t> path{0};
  std::string word;
  std::size_t next = 0;
  while (!path.empty()) {
    const std::uint32_t node = table[path.back()];
    word.push_back(letter_of(node));
    if (has(node, WORDEND)) {
      if (next == words.size()) return "the table spells \"" + word + "\" past the list's last word";
      if (word != words[next]) {
        return "the table spells \"" + word + "\" where the list has \"" + std::string(words[next]) + '"';
      }
      ++next;
    }
    if (child_of(node) != 0) {
      path.push_back(child_of(node));
      continue;
    }
    // No children: go on with the next node of the deepest list not yet done.
    while (!path.empty() && has(table[path.back()], NODEEND)) {
      path.pop_back();
      word.pop_back();
    }
    if (!path.empty()) {
      ++path.back();
      word.pop_back();
    }
  }
  if (next != words.size()) {
    return "the table lacks \"" + std::string(words[next]) + "\" and the words after it";
  }
  return std::nullopt;
}

}  // namespace zavgen
