#include "zavgen/dawg.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <utility>

namespace zavgen {
namespace {

using zav::NODEEND;
using zav::NODEMASK;
using zav::WORDEND;

// Sibling lists below the root list, known by their first index, found by their
// contents without copying them. Open addressing in one array of 32-bit slots, small
// enough to stay in the cache: a slot holds a list's start, which a child index can
// hold, and above it ten bits of the list's hash, so that most other lists are passed
// over without reading the table. 0, the root list, marks a free slot.
class ListSet {
 public:
  // Room for LISTS lists before it grows; at most three quarters of the slots are used.
  explicit ListSet(std::size_t lists) : slots_(std::bit_ceil(lists + lists / 3 + 2), 0), mask_(slots_.size() - 1) {}

  static std::uint64_t hash(std::span<const std::uint32_t> list) {
    std::uint64_t hash = 0;
    for (const std::uint32_t word : list) hash = (hash ^ word) * 0x9E3779B97F4A7C15u;
    // The product's low bits see only the low bits of the node words: fold the high bits down.
    hash ^= hash >> 32;
    hash *= 0xD6E8FEB86659FD93u;
    return hash ^ hash >> 32;
  }

  // The start of the list in TABLE equal to LIST, whose hash is HASH, if there is one.
  std::optional<std::uint32_t> find(std::span<const std::uint32_t> table, std::span<const std::uint32_t> list,
                                    std::uint64_t hash) const {
    for (std::size_t slot = hash & mask_;; slot = (slot + 1) & mask_) {
      const std::uint32_t held = slots_[slot];
      if (held == 0) return std::nullopt;
      if ((held & ~NODEMASK) == tag(hash) && same(table, held & NODEMASK, list)) return held & NODEMASK;
    }
  }

  // Adds the list at START (at most NODEMASK) in TABLE, whose hash is HASH; no equal
  // list may be in the set.
  void add(std::span<const std::uint32_t> table, std::uint32_t start, std::uint64_t hash) {
    place(start, hash);
    if (++size_ * 4 > slots_.size() * 3) grow(table);
  }

 private:
  static std::uint32_t tag(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 54) << 22; }

  // Whether the list at START holds LIST's nodes. It stops at the first difference,
  // and LIST has NODEEND on its last node only, so it never reads past the end of the
  // list at START.
  static bool same(std::span<const std::uint32_t> table, std::uint32_t start, std::span<const std::uint32_t> list) {
    for (std::size_t n = 0; n < list.size(); ++n) {
      if (table[start + n] != list[n]) return false;
    }
    return true;
  }

  void place(std::uint32_t start, std::uint64_t hash) {
    std::size_t slot = hash & mask_;
    while (slots_[slot] != 0) slot = (slot + 1) & mask_;
    slots_[slot] = tag(hash) | start;
  }

  void grow(std::span<const std::uint32_t> table) {
    const std::vector<std::uint32_t> old = std::exchange(slots_, std::vector<std::uint32_t>(slots_.size() * 2, 0));
    mask_ = slots_.size() - 1;
    for (const std::uint32_t held : old) {
      if (held == 0) continue;
      const std::uint32_t start = held & NODEMASK;
      std::uint32_t end = start;
      while (!has(table[end], NODEEND)) ++end;
      place(start, hash(table.subspan(start, end - start + 1)));
    }
  }

  std::vector<std::uint32_t> slots_;
  std::size_t mask_;
  std::size_t size_ = 0;
};

// The number of leading characters A and B share, compared eight at a time where
// both have them.
std::size_t common_beginning(std::string_view a, std::string_view b) {
  const std::size_t limit = std::min(a.size(), b.size());
  std::size_t common = 0;
  for (; common + 8 <= limit; common += 8) {
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    std::memcpy(&x, a.data() + common, 8);
    std::memcpy(&y, b.data() + common, 8);
    if (x == y) continue;
    // The first differing byte is the lowest one that differs in memory order.
    if constexpr (std::endian::native == std::endian::little) {
      return common + static_cast<std::size_t>(std::countr_zero(x ^ y)) / 8;
    }
    break;
  }
  while (common < limit && a[common] == b[common]) ++common;
  return common;
}

template <typename... Args>
std::string describe(const char* format, Args... args) {
  char text[160];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

}  // namespace

std::string_view take_line(std::string_view& text) {
  const std::size_t end = text.find('\n');
  const std::string_view line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  return line;
}

std::variant<Built, ListFault> build(std::string_view list) {
  Built built;
  // A table never has more nodes than the list has letters, and the root list: with
  // room for all of them it never moves, and only the nodes written cost memory.
  std::vector<std::uint32_t>& table = built.table;
  table.assign(ROOT_SIZE, 0);
  table.reserve(ROOT_SIZE + list.size());
  // English words need about one list for every 32 bytes of the list; more only grow the set.
  ListSet placed(list.size() / 32);

  // The lists of the path to the last word, the root list first: their nodes in
  // one stack, each list from its begin to the next one's. A node's child list is
  // the list after its own, and the node is the last of its list.
  std::vector<std::uint32_t> pending;
  std::vector<std::size_t> begins{0};

  // The deepest open list is finished: share the equal one placed before, or place
  // it, and give its index to the node above it. False when it cannot be placed.
  auto finish = [&]() {
    const std::size_t begin = begins.back();
    begins.pop_back();
    pending.back() |= NODEEND;
    const std::span<const std::uint32_t> nodes = std::span(pending).subspan(begin);
    const std::uint64_t hash = ListSet::hash(nodes);
    std::uint32_t start = 0;
    if (const auto shared = placed.find(table, nodes, hash)) {
      start = *shared;
    } else {
      start = static_cast<std::uint32_t>(table.size());
      if (start > NODEMASK) return false;
      table.insert(table.end(), nodes.begin(), nodes.end());
      placed.add(table, start, hash);
    }
    pending.resize(begin);
    pending.back() |= start;
    return true;
  };
  const ListFault too_large{0, describe("the table needs a list to begin past node %u, the largest child index",
                                        static_cast<unsigned>(NODEMASK))};

  // One pass over the text: each line is compared with the word before it as it is
  // read, and only the letters after the beginning they share are checked.
  const char* const text = list.data();
  std::string_view before;
  for (std::size_t line = 1, at = 0; at < list.size(); ++line) {
    const std::size_t common = common_beginning(before, list.substr(at));
    std::size_t end = at + common;
    for (; end < list.size() && text[end] != '\n'; ++end) {
      if (text[end] < FIRST_LETTER || text[end] > LAST_LETTER) {
        return ListFault{line, describe("character 0x%02X outside a to z",
                                        static_cast<unsigned>(static_cast<unsigned char>(text[end])))};
      }
    }
    const std::string_view word(text + at, end - at);
    at = end + 1;
    if (word.empty()) return ListFault{line, "empty line"};
    if (common == word.size() && common == before.size()) {
      return ListFault{line, "duplicate of the line before: \"" + std::string(word) + '"'};
    }
    if (common == word.size() || (common < before.size() && word[common] < before[common])) {
      return ListFault{line, "out of order: \"" + std::string(word) + "\" after \"" + std::string(before) + '"'};
    }

    while (begins.size() > common + 1) {
      if (!finish()) return too_large;
    }
    for (std::size_t depth = common; depth < word.size(); ++depth) {
      if (depth == begins.size()) begins.push_back(pending.size());
      pending.push_back(node_word(word[depth], 0, 0));
    }
    pending.back() |= WORDEND;

    // In ascending order every word adds the letters after the beginning it shares with the word before.
    built.beginnings += word.size() - common;
    built.shortest = built.words == 0 ? word.size() : std::min(built.shortest, word.size());
    built.longest = std::max(built.longest, word.size());
    ++built.words;
    before = word;
  }
  if (built.words == 0) return ListFault{0, "the list holds no words"};
  while (begins.size() > 1) {
    if (!finish()) return too_large;
  }

  // The root list keeps every letter, found by position, whether a word begins with it or not.
  for (std::uint32_t n = 0; n < ROOT_SIZE; ++n) table[n] = node_word(static_cast<char>(FIRST_LETTER + n), 0, 0);
  for (const std::uint32_t word : pending) table[(word >> 24) - static_cast<unsigned char>(FIRST_LETTER)] = word;
  table[ROOT_SIZE - 1] |= NODEEND;
  return built;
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
  if (!has(table[size - 1], NODEEND)) return describe("node %zu, the table's last, lacks NODEEND", size - 1);
  // The last list begins last of all.
  std::size_t last = size - 1;
  while (last > ROOT_SIZE && !has(table[last - 1], NODEEND)) --last;
  if (last > NODEMASK) {
    return describe("the list at node %zu begins past node %u, the largest child index", last,
                    static_cast<unsigned>(NODEMASK));
  }

  std::size_t lists = 0;
  for (const std::uint32_t word : table) lists += has(word, NODEEND);
  ListSet seen(lists);
  std::uint32_t own = 0;  // the first node of the list that node N is in
  for (std::size_t n = 0; n < size; ++n) {
    if (n >= ROOT_SIZE) {
      if (has(table[n - 1], NODEEND)) {
        own = static_cast<std::uint32_t>(n);
        std::size_t end = n;
        while (!has(table[end], NODEEND)) ++end;
        const auto list = table.subspan(n, end - n + 1);
        const std::uint64_t hash = ListSet::hash(list);
        if (const auto equal = seen.find(table, list, hash)) {
          return describe("the lists at nodes %u and %u are equal", *equal, own);
        }
        seen.add(table, own, hash);
      } else if (letter_of(table[n]) <= letter_of(table[n - 1])) {
        return describe("node %zu: letter %c does not come after %c, the node before it in its list", n,
                        letter_of(table[n]), letter_of(table[n - 1]));
      }
    }
    const std::uint32_t child = child_of(table[n]);
    if (child == 0) {
      if (n >= ROOT_SIZE && !has(table[n], WORDEND)) return describe("node %zu: neither children nor WORDEND", n);
      continue;
    }
    if (child < ROOT_SIZE) return describe("node %zu: child index %u points into the root list", n, child);
    if (child >= size) return describe("node %zu: child index %u is past the table's last node %zu", n, child, size - 1);
    if (!has(table[child - 1], NODEEND)) {
      return describe("node %zu: child index %u is not the first node of a list", n, child);
    }
    if (n >= ROOT_SIZE && child >= own) {
      return describe("node %zu: child list at %u does not lie before the node's own list at %u", n, child, own);
    }
  }

  // Child lists lie before the lists that point to them, so one pass from the last
  // list down meets every list after all the lists that can point to it.
  std::vector<bool> reached(size, false);
  auto reach_from = [&](std::size_t start) {
    for (std::size_t n = start;; ++n) {
      reached[child_of(table[n])] = true;
      if (has(table[n], NODEEND)) return;
    }
  };
  reach_from(0);
  for (std::size_t start = size - 1; start >= ROOT_SIZE; --start) {
    if (!has(table[start - 1], NODEEND)) continue;
    if (!reached[start]) return describe("the list at node %zu is not reachable from the root list", start);
    reach_from(start);
  }
  return std::nullopt;
}

std::optional<std::string> check_spells(std::span<const std::uint32_t> table, std::string_view list) {
  // A depth-first walk in letter order meets the words in the list's order. PATH holds
  // the node at each depth down to DEPTH, WORD their letters; the next listed word
  // begins at AT.
  std::vector<std::uint32_t> path(16);
  std::string word(16, ' ');
  std::size_t depth = 0;
  std::size_t at = 0;
  for (;;) {
    const std::uint32_t node = table[path[depth]];
    word[depth] = letter_of(node);
    if (has(node, WORDEND)) {
      const std::string_view spelled(word.data(), depth + 1);
      const std::size_t end = at + spelled.size();
      if (at >= list.size()) return "the table spells \"" + std::string(spelled) + "\" after the list's last word";
      if (end > list.size() || std::memcmp(list.data() + at, spelled.data(), spelled.size()) != 0 ||
          (end < list.size() && list[end] != '\n')) {
        std::string_view rest = list.substr(at);
        return "the table spells \"" + std::string(spelled) + "\" where the list has \"" +
               std::string(take_line(rest)) + '"';
      }
      at = end + 1;
    }
    if (child_of(node) != 0) {
      if (++depth == path.size()) {
        path.resize(2 * depth);
        word.resize(2 * depth);
      }
      path[depth] = child_of(node);
      continue;
    }
    // Go on with the next node of the deepest list not yet done.
    while (has(table[path[depth]], NODEEND)) {
      if (depth == 0) {
        if (at < list.size()) {
          std::string_view rest = list.substr(at);
          return "the table lacks \"" + std::string(take_line(rest)) + "\" and the words after it";
        }
        return std::nullopt;
      }
      --depth;
    }
    ++path[depth];
  }
}

}  // namespace zavgen
