#include "zavgen/dawg.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "zav/beginnings.h"

namespace zavgen {
namespace {

using zav::child_of;
using zav::has_nodeend;
using zav::has_wordend;
using zav::letter_of;
using zav::node_word;
using zav::NODEEND;
using zav::NODEMASK;
using zav::WORDEND;

using Nodes = std::span<const std::uint32_t>;

// The list that begins at node START of TABLE, up to and with its NODEEND node, which
// must lie in TABLE.
Nodes list_from(Nodes table, std::size_t start) {
  std::size_t end = start;
  while (!has_nodeend(table[end])) ++end;
  return table.subspan(start, end - start + 1);
}

// Whether node N, below the root list, is the first of its list.
bool opens_list(Nodes table, std::size_t n) { return n >= ROOT_SIZE && has_nodeend(table[n - 1]); }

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
  // The hash's top bits, in the bits of a slot above a list's start.
  static std::uint32_t tag(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32) & ~NODEMASK; }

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
      place(start, hash(list_from(table, start)));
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

bool is_letter(char c) { return c >= FIRST_LETTER && c <= LAST_LETTER; }

// The faults of a list, each with the text that names it.

// The length of the UTF-8 sequence at the start of TEXT, or 0 when it is not one.
std::size_t utf8_length(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
  if (length == 0 || text.size() < length) return 0;
  for (std::size_t n = 1; n < length; ++n) {
    if ((static_cast<unsigned char>(text[n]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

// The character at the start of TEXT as people know it: itself when it can be
// shown, its name when it is white space or a control character, its code point
// when it is UTF-8, its byte otherwise (a list in another encoding).
std::string character_name(std::string_view text) {
  const auto code = static_cast<unsigned char>(text[0]);
  switch (code) {
    case ' ': return "a space";
    case '\t': return "a tab";
    case '\r': return "a carriage return";
    case '\0': return "a NUL byte";
    default: break;
  }
  if (code < 0x20 || code == 0x7F) return describe("the control character 0x%02X", static_cast<unsigned>(code));
  if (code < 0x7F) return describe("the character '%c'", text[0]);
  if (const std::size_t length = utf8_length(text)) {
    std::uint32_t point = code & (0x7F >> length);
    for (std::size_t n = 1; n < length; ++n) point = point << 6 | (static_cast<unsigned char>(text[n]) & 0x3F);
    return describe("the character '%.*s' (U+%04X)", static_cast<int>(length), text.data(), static_cast<unsigned>(point));
  }
  return describe("the byte 0x%02X (not UTF-8)", static_cast<unsigned>(code));
}

// TEXT begins with the character that is not a letter a to z.
ListFault character_outside_letters(std::size_t line, std::string_view text) {
  std::string what = character_name(text) + " outside a to z";
  if (text[0] == '\r') what += ": the list has Windows line endings: convert it with dos2unix or tr -d '\\r'";
  return {line, what};
}

ListFault empty_line(std::size_t line) { return {line, "empty line"}; }

ListFault duplicate_line(std::size_t line, std::string_view word) {
  return {line, "duplicate of the line before: \"" + std::string(word) + '"'};
}

ListFault out_of_order(std::size_t line, std::string_view word, std::string_view before) {
  return {line, "out of order: \"" + std::string(word) + "\" after \"" + std::string(before) + '"'};
}

ListFault no_words() { return {0, "the list holds no words"}; }

ListFault list_past_largest_child_index() {
  return {0, describe("the table needs a list to begin past node %u, the largest child index",
                      static_cast<unsigned>(NODEMASK))};
}

// A line of letters as read: its word, and how many leading letters that shares with
// the word of the line before.
struct Line {
  std::string_view word;
  std::size_t common;
};

// The fault of line LINE, READ after the word BEFORE, if its place breaks a rule: an
// empty word, BEFORE again, or a word that does not come after BEFORE.
std::optional<ListFault> order_fault(std::size_t line, const Line& read, std::string_view before) {
  const std::string_view word = read.word;
  const std::size_t common = read.common;
  if (word.empty()) return empty_line(line);
  if (common == word.size() && common == before.size()) return duplicate_line(line, word);
  // Before BEFORE: a beginning of it, or lower at the first letter that differs.
  if (common == word.size() || (common < before.size() && word[common] < before[common])) {
    return out_of_order(line, word, before);
  }
  return std::nullopt;
}

// Reads LIST in one pass and hands each line that breaks no rule to TAKE, which gives a
// fault to stop at or nothing to go on; the first fault, of a line, of the whole list
// or TAKE's, ends the reading. Each line is compared with the word before it as it is
// read, and only the letters after the beginning they share are checked.
template <typename Take>
std::optional<ListFault> read_lines(std::string_view list, Take take) {
  std::string_view before;
  std::size_t line = 1;
  for (std::size_t at = 0; at < list.size(); ++line) {
    const std::size_t common = common_beginning(before, list.substr(at));
    std::size_t end = at + common;
    while (end < list.size() && is_letter(list[end])) ++end;
    if (end < list.size() && list[end] != '\n') return character_outside_letters(line, list.substr(end));
    const Line read{list.substr(at, end - at), common};
    if (auto fault = order_fault(line, read, before)) return fault;
    if (auto fault = take(read)) return fault;
    before = read.word;
    at = end + 1;
  }
  if (line == 1) return no_words();
  return std::nullopt;
}

// Makes the table of words handed over in ascending order. The lists of the path to
// the last word, the root list first, stay open: their nodes in one stack, each list
// from its begin to the next one's. A node's child list is the list after its own,
// and the node is the last of its list. A list that no later word can add to is
// closed: it shares the equal list placed before, or is placed itself.
class GraphMaker {
 public:
  explicit GraphMaker(std::size_t list_size) : placed_(list_size / 32) {
    // A table never has more nodes than the list has letters, and the root list: with
    // room for all of them it never moves, and only the nodes written cost memory.
    table_.assign(ROOT_SIZE, 0);
    table_.reserve(ROOT_SIZE + list_size);
  }

  // Adds the word of READ, which comes after the word added before it. False when a
  // list it closes cannot be placed.
  bool add(const Line& read) {
    while (begins_.size() > read.common + 1) {
      if (!close_list()) return false;
    }
    for (std::size_t depth = read.common; depth < read.word.size(); ++depth) {
      if (depth == begins_.size()) begins_.push_back(pending_.size());
      pending_.push_back(node_word(static_cast<unsigned char>(read.word[depth]), 0, 0));
    }
    pending_.back() |= WORDEND;
    return true;
  }

  // Closes the lists still open and fills in the root list. False when a list cannot
  // be placed.
  bool finish() {
    while (begins_.size() > 1) {
      if (!close_list()) return false;
    }
    // The root list keeps every letter, found by position, whether a word begins with it or not.
    const auto first = static_cast<unsigned char>(FIRST_LETTER);
    for (std::uint32_t n = 0; n < ROOT_SIZE; ++n) table_[n] = node_word(static_cast<unsigned char>(first + n), 0, 0);
    for (const std::uint32_t word : pending_) table_[std::uint32_t{letter_of(word)} - first] = word;
    table_[ROOT_SIZE - 1] |= NODEEND;
    return true;
  }

  std::vector<std::uint32_t>& table() { return table_; }

 private:
  // The deepest open list is closed: it shares the equal one placed before, or is
  // placed, and its index goes to the node above it. False when it cannot be placed.
  bool close_list() {
    const std::size_t begin = begins_.back();
    begins_.pop_back();
    pending_.back() |= NODEEND;
    const Nodes nodes = std::span(pending_).subspan(begin);
    const std::uint64_t hash = ListSet::hash(nodes);
    std::uint32_t start = 0;
    if (const auto shared = placed_.find(table_, nodes, hash)) {
      start = *shared;
    } else {
      start = static_cast<std::uint32_t>(table_.size());
      if (start > NODEMASK) return false;
      table_.insert(table_.end(), nodes.begin(), nodes.end());
      placed_.add(table_, start, hash);
    }
    pending_.resize(begin);
    pending_.back() |= start;
    return true;
  }

  std::vector<std::uint32_t> table_;
  // English words need about one list for every 32 bytes of the list; more only grow the set.
  ListSet placed_;
  std::vector<std::uint32_t> pending_;
  std::vector<std::size_t> begins_{0};
};

// Adds the word of READ to BUILT's figures.
void count_word(Built& built, const Line& read) {
  const std::size_t length = read.word.size();
  // In ascending order every word adds the letters after the beginning it shares with the word before.
  built.beginnings += length - read.common;
  built.shortest = built.words == 0 ? length : std::min(built.shortest, length);
  built.longest = std::max(built.longest, length);
  ++built.words;
}

// The rules of a table. Each names what breaks it first, or gives nothing, and may
// rely on the rules checked before it.
using Fault = std::optional<std::string>;

Fault root_list_fits(Nodes table) {
  if (table.size() >= ROOT_SIZE) return std::nullopt;
  return describe("the table has %zu nodes, fewer than the root list's 26", table.size());
}

Fault letters_a_to_z(Nodes table) {
  for (std::size_t n = 0; n < table.size(); ++n) {
    const unsigned char letter = letter_of(table[n]);
    if (!is_letter(static_cast<char>(letter))) {
      return describe("node %zu: letter code 0x%02X outside a to z", n, static_cast<unsigned>(letter));
    }
  }
  return std::nullopt;
}

// Nodes 0 to 25 hold a to z in order, and only node 25 carries NODEEND.
Fault root_list_in_place(Nodes table) {
  for (std::uint32_t n = 0; n < ROOT_SIZE; ++n) {
    const char letter = static_cast<char>(FIRST_LETTER + n);
    const char found = static_cast<char>(letter_of(table[n]));
    if (found != letter) {
      return describe("node %u: letter %c in the root list where %c belongs", static_cast<unsigned>(n), found, letter);
    }
    if (has_nodeend(table[n]) != (n == ROOT_SIZE - 1)) {
      return describe("node %u: NODEEND %s in the root list", static_cast<unsigned>(n),
                      n == ROOT_SIZE - 1 ? "missing" : "before node 25");
    }
  }
  return std::nullopt;
}

Fault last_node_ends_a_list(Nodes table) {
  if (has_nodeend(table.back())) return std::nullopt;
  return describe("node %zu, the table's last, lacks NODEEND", table.size() - 1);
}

// The last list begins last of all, so it alone needs to be in reach of a child index.
Fault lists_within_child_reach(Nodes table) {
  std::size_t last = table.size() - 1;
  while (last > ROOT_SIZE && !opens_list(table, last)) --last;
  if (last <= NODEMASK) return std::nullopt;
  return describe("the list at node %zu begins past node %u, the largest child index", last,
                  static_cast<unsigned>(NODEMASK));
}

// The list at START is not in SEEN, the lists before it, and is added to it.
Fault list_stored_once(Nodes table, ListSet& seen, std::uint32_t start) {
  const Nodes list = list_from(table, start);
  const std::uint64_t hash = ListSet::hash(list);
  if (const auto equal = seen.find(table, list, hash)) {
    return describe("the lists at nodes %u and %u are equal", *equal, start);
  }
  seen.add(table, start, hash);
  return std::nullopt;
}

// Node N, inside a list below the root list, comes after the node before it.
Fault letter_after_the_one_before(Nodes table, std::size_t n) {
  if (letter_of(table[n]) > letter_of(table[n - 1])) return std::nullopt;
  return describe("node %zu: letter %c does not come after %c, the node before it in its list", n,
                  letter_of(table[n]), letter_of(table[n - 1]));
}

// Below the root list, a path ends only on a word.
Fault childless_ends_a_word(Nodes table, std::size_t n) {
  if (n < ROOT_SIZE || child_of(table[n]) != 0 || has_wordend(table[n])) return std::nullopt;
  return describe("node %zu: neither children nor WORDEND", n);
}

// The root list is no child list: child index 0 means no children.
Fault child_outside_root_list(Nodes table, std::size_t n) {
  const std::uint32_t child = child_of(table[n]);
  if (child == 0 || child >= ROOT_SIZE) return std::nullopt;
  return describe("node %zu: child index %u points into the root list", n, child);
}

Fault child_inside_table(Nodes table, std::size_t n) {
  const std::uint32_t child = child_of(table[n]);
  if (child < table.size()) return std::nullopt;
  return describe("node %zu: child index %u is past the table's last node %zu", n, child, table.size() - 1);
}

Fault child_opens_a_list(Nodes table, std::size_t n) {
  const std::uint32_t child = child_of(table[n]);
  if (child == 0 || opens_list(table, child)) return std::nullopt;
  return describe("node %zu: child index %u is not the first node of a list", n, child);
}

// Below the root list, a node's child list lies wholly before the node's own list,
// which begins at OWN: so the graph has no cycle.
Fault child_list_before_own(Nodes table, std::size_t n, std::uint32_t own) {
  const std::uint32_t child = child_of(table[n]);
  if (n < ROOT_SIZE || child < own) return std::nullopt;
  return describe("node %zu: child list at %u does not lie before the node's own list at %u", n, child, own);
}

// The rules of single lists and nodes, node by node, so that the first broken node is
// the one named.
Fault nodes_and_lists_sound(Nodes table) {
  std::size_t lists = 0;
  for (const std::uint32_t word : table) lists += has_nodeend(word);
  ListSet seen(lists);
  std::uint32_t own = 0;  // the first node of the list that node N is in
  for (std::size_t n = 0; n < table.size(); ++n) {
    if (opens_list(table, n)) {
      own = static_cast<std::uint32_t>(n);
      if (auto fault = list_stored_once(table, seen, own)) return fault;
    } else if (n >= ROOT_SIZE) {
      if (auto fault = letter_after_the_one_before(table, n)) return fault;
    }
    if (auto fault = childless_ends_a_word(table, n)) return fault;
    if (auto fault = child_outside_root_list(table, n)) return fault;
    if (auto fault = child_inside_table(table, n)) return fault;
    if (auto fault = child_opens_a_list(table, n)) return fault;
    if (auto fault = child_list_before_own(table, n, own)) return fault;
  }
  return std::nullopt;
}

// Child lists lie before the lists that point to them, so one pass from the last list
// down meets every list after all the lists that can point to it.
Fault every_list_reachable(Nodes table) {
  std::vector<bool> reached(table.size(), false);
  auto reach_from = [&](std::size_t start) {
    for (std::size_t n = start;; ++n) {
      reached[child_of(table[n])] = true;
      if (has_nodeend(table[n])) return;
    }
  };
  reach_from(0);
  for (std::size_t start = table.size() - 1; start >= ROOT_SIZE; --start) {
    if (!opens_list(table, start)) continue;
    if (!reached[start]) return describe("the list at node %zu is not reachable from the root list", start);
    reach_from(start);
  }
  return std::nullopt;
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
  GraphMaker graph(list.size());
  auto fault = read_lines(list, [&](const Line& read) -> std::optional<ListFault> {
    if (!graph.add(read)) return list_past_largest_child_index();
    count_word(built, read);
    return std::nullopt;
  });
  if (fault) return std::move(*fault);
  if (!graph.finish()) return list_past_largest_child_index();
  built.table = std::move(graph.table());
  return built;
}

std::optional<std::string> check_table(std::span<const std::uint32_t> table) {
  for (const auto rule : {root_list_fits, letters_a_to_z, root_list_in_place, last_node_ends_a_list,
                          lists_within_child_reach, nodes_and_lists_sound, every_list_reachable}) {
    if (auto fault = rule(table)) return fault;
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
    word[depth] = static_cast<char>(letter_of(node));
    if (has_wordend(node)) {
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
    while (has_nodeend(table[path[depth]])) {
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

namespace {

// The letters of the list at START of TABLE as a set (bit L for the letter a + L), and
// the node of each in NODE_OF. TABLE must have passed check_table.
std::uint32_t list_letters(Nodes table, std::uint32_t start, std::array<std::uint32_t, ROOT_SIZE>& node_of) {
  std::uint32_t set = 0;
  for (std::uint32_t n = start;; ++n) {
    const unsigned letter = letter_of(table[n]) - unsigned{FIRST_LETTER};
    set |= std::uint32_t{1} << letter;
    node_of[letter] = n;
    if (has_nodeend(table[n])) return set;
  }
}

// The letters of SET, a to z, as a word.
std::string letters_of(std::uint32_t set) {
  std::string letters;
  for (unsigned letter = 0; letter < ROOT_SIZE; ++letter) {
    if ((set >> letter & 1) != 0) letters += static_cast<char>(FIRST_LETTER + letter);
  }
  return letters.empty() ? "none" : '"' + letters + '"';
}

std::string beginning(std::initializer_list<unsigned> letters) {
  std::string text = "\"";
  for (const unsigned letter : letters) text += static_cast<char>(FIRST_LETTER + letter);
  return text + '"';
}

}  // namespace

std::vector<std::uint32_t> beginnings_of(std::span<const std::uint32_t> table) {
  std::vector<std::uint32_t> index(zav::PAIR_WORDS, 0);
  std::array<std::uint32_t, ROOT_SIZE> seconds{}, thirds{}, fourths{};
  std::uint32_t entries = 0;
  for (unsigned first = 0; first < ROOT_SIZE; ++first) {
    const std::uint32_t after_first = child_of(table[first]);
    const std::uint32_t second_letters = after_first == 0 ? 0 : list_letters(table, after_first, seconds);
    for (unsigned second = 0; second < ROOT_SIZE; ++second) {
      const std::size_t pair = 2 * (first * ROOT_SIZE + second);
      index[pair + 1] = entries;
      if ((second_letters >> second & 1) == 0) continue;
      const std::uint32_t after_second = child_of(table[seconds[second]]);
      if (after_second == 0) continue;
      const std::uint32_t third_letters = list_letters(table, after_second, thirds);
      index[pair] = third_letters;
      for (std::uint32_t letters = third_letters; letters != 0; letters &= letters - 1) {
        const std::uint32_t word = table[thirds[static_cast<std::size_t>(std::countr_zero(letters))]];
        index.push_back(word);
        index.push_back(child_of(word) == 0 ? 0 : list_letters(table, child_of(word), fourths));
        ++entries;
      }
    }
  }
  return index;
}

std::optional<std::string> check_beginnings(std::span<const std::uint32_t> index, std::span<const std::uint32_t> table,
                                            std::string_view list) {
  // What the list says: the third letters after each two, and for each three that
  // begin a word the letters after them.
  std::vector<std::uint32_t> thirds(zav::TWO_LETTER_PAIRS, 0), fourths(zav::TWO_LETTER_PAIRS * ROOT_SIZE, 0);
  std::vector<bool> begun(zav::TWO_LETTER_PAIRS * ROOT_SIZE, false);
  std::size_t beginnings = 0;
  for (std::string_view rest = list; !rest.empty();) {
    const std::string_view word = take_line(rest);
    if (word.size() < 3) continue;
    const auto place = [&](std::size_t at) { return static_cast<unsigned>(word[at] - FIRST_LETTER); };
    const std::size_t pair = place(0) * ROOT_SIZE + place(1), three = pair * ROOT_SIZE + place(2);
    thirds[pair] |= std::uint32_t{1} << place(2);
    if (!begun[three]) ++beginnings;
    begun[three] = true;
    if (word.size() > 3) fourths[three] |= std::uint32_t{1} << place(3);
  }
  // The layout, before any entry is read: the size, and each pair's set and count of
  // the entries before its own.
  const std::size_t size = zav::PAIR_WORDS + 2 * beginnings;
  if (index.size() != size) {
    return describe("the index of beginnings holds %zu words, not the %zu that the list's %zu beginnings of three "
                    "letters take",
                    index.size(), size, beginnings);
  }
  std::size_t before = 0;
  for (std::size_t pair = 0; pair < zav::TWO_LETTER_PAIRS; ++pair) {
    const auto first = static_cast<unsigned>(pair / ROOT_SIZE), second = static_cast<unsigned>(pair % ROOT_SIZE);
    if (index[2 * pair] != thirds[pair]) {
      return "the index of beginnings gives " + beginning({first, second}) + " the third letters " +
             letters_of(index[2 * pair]) + " where the list has " + letters_of(thirds[pair]);
    }
    if (index[2 * pair + 1] != before) {
      return "the index of beginnings puts the entries of " + beginning({first, second}) + " after " +
             std::to_string(index[2 * pair + 1]) + " others, not " + std::to_string(before);
    }
    before += static_cast<std::size_t>(std::popcount(thirds[pair]));
  }
  // Every entry as the walk reads it, against the list and against the node of its
  // three letters in TABLE, which must have passed check_table and check_spells: so
  // the beginnings that the list has are in the table.
  const zav::Beginnings reads(index);
  std::array<std::uint32_t, ROOT_SIZE> seconds{}, third_nodes{};
  for (unsigned first = 0; first < ROOT_SIZE; ++first) {
    for (unsigned second = 0; second < ROOT_SIZE; ++second) {
      const std::size_t pair = first * ROOT_SIZE + second;
      if (thirds[pair] != 0) {
        list_letters(table, child_of(table[first]), seconds);
        list_letters(table, child_of(table[seconds[second]]), third_nodes);
      }
      for (unsigned third = 0; third < ROOT_SIZE; ++third) {
        const std::size_t three = pair * ROOT_SIZE + third;
        // The pairs hold exactly the list's beginnings (above).
        zav::Beginning entry{};
        if (!reads.find<zav::count_portable>(first, second, third, entry)) continue;
        if (const std::uint32_t word = table[third_nodes[third]]; entry.word != word) {
          return "the index of beginnings gives " + beginning({first, second, third}) +
                 describe(" the node word 0x%08X where the table has 0x%08X", entry.word, word);
        }
        if (entry.next_letters != fourths[three]) {
          return "the index of beginnings gives " + beginning({first, second, third}) + " the next letters " +
                 letters_of(entry.next_letters) + " where the list has " + letters_of(fourths[three]);
        }
      }
    }
  }
  return std::nullopt;
}

}  // namespace zavgen
