#include "zav/zav.h"

#include <array>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "zav/beginnings.h"
#include "zav/lexicons.h"
#include "zav/nodes.h"
#include "zav/sibling_scan.h"
#include "zav/walks.h"

namespace zav {
namespace {

// The same answer as scan_nodes without a branch on every node: the letters and
// NODEEND flags of a window of 16 nodes are compared at once (sibling_scan.h). The
// lists of the first letters hold most of the alphabet, and one window reads a list of
// up to 16 nodes, which is nearly every list a walk meets. The list ends at its first
// NODEEND: ends ^ (ends - 1) keeps the nodes up to and with it (all of them when there
// is none), and the lowest match among those is the node found. Windows go on while
// the list does and they fit in the table, then the nodes one by one, whose checked
// reads also stop a list that runs off the table's end.
constexpr std::uint32_t WIDE = 16;
[[gnu::always_inline]] inline std::uint32_t scan_wide(const Nodes& nodes, std::uint32_t N, unsigned char c) {
  for (; nodes.in_table(N, WIDE); N += WIDE) {
    const SiblingBits bits = sibling_bits<WIDE>(nodes.from(N), c);
    if (const std::uint32_t hit = bits.match & (bits.ends ^ (bits.ends - 1)); hit != 0) {
      return N + static_cast<std::uint32_t>(std::countr_zero(hit));
    }
    if (bits.ends != 0) return 0;
  }
  return scan_nodes(nodes, N, c);
}

// The walks of a group go side by side: one walk waits for each read of the table,
// many of which miss the first caches; the reads of different words do not depend on
// each other, so while one waits the others go on.
constexpr std::size_t WALKS_SIDE_BY_SIDE = 16;

// The first zero byte from AT on, or END when there is none before it. Most words are
// shorter than 16 bytes: with SSE2 one comparison finds their end, where a loop over
// the bytes would be mispredicted at the end of every word.
[[gnu::always_inline]] inline char* find_zero(char* at, const char* end) {
#if defined(__SSE2__)
  for (; end - at >= 16; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const auto zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
    if (zeros != 0) return at + std::countr_zero(zeros);
  }
#endif
  while (at != end && *at != '\0') ++at;
  return at;
}

// A byte's place in the alphabet, a being 0; 26 or more for any byte but a to z.
[[gnu::always_inline]] inline unsigned alphabet_place(char c) { return static_cast<unsigned char>(c) - unsigned{'a'}; }

// The node word of the last of the first three or four letters of WORD (four when
// WORD has them), through the index, which gives the node of the third letter and the
// letters of that node's child list, in which the fourth letter's node lies as many
// nodes on as the list has letters before it: the lists near the root are the longest,
// and the steps through them the dearest. 0 when no listed word begins so.
template <Count COUNT>
[[gnu::always_inline]] inline std::uint32_t node_from_index(const Nodes& nodes, const Beginnings& beginnings,
                                                            const char* word, bool fourth_too) {
  const unsigned first = alphabet_place(word[0]), second = alphabet_place(word[1]), third = alphabet_place(word[2]);
  Beginning entry;
  // A word with a byte other than a to z is not listed, wherever that byte is.
  if (first >= 26 || second >= 26 || third >= 26 || !beginnings.find<COUNT>(first, second, third, entry)) return 0;
  if (!fourth_too) return entry.word;
  const unsigned fourth = alphabet_place(word[3]);
  if (!holds(entry.next_letters, fourth)) return 0;
  return nodes[child_of(entry.word) + place_in<COUNT>(entry.next_letters, fourth)];
}

// Up to WALKS_SIDE_BY_SIDE words of one length, whose walks have reached the node of
// their fourth letter. They are walked together, a letter of each in turn: every walk
// has a letter at each step and all end at the same one, so that no step asks whether
// its word has ended, which no branch predictor can know.
struct Group {
  std::array<char*, WALKS_SIDE_BY_SIDE> words;
  std::array<std::uint32_t, WALKS_SIDE_BY_SIDE> nodes;  // each walk's node word, read inside the table
  std::size_t size = 0;
};

// Walks the words of GROUP, of LENGTH letters each, from their fifth letter, puts each
// answer in place of its word's zero and empties the group. A word whose next letter
// is not found has its answer at once, and the group's last walk takes its place.
[[gnu::always_inline]] inline void walk_group(const Nodes& nodes, Group& group, std::size_t length) {
  std::size_t size = group.size;
  for (std::size_t at = 4; at < length; ++at) {
    for (std::size_t k = 0; k < size;) {
      const std::uint32_t child = child_of(group.nodes[k]);
      std::uint32_t N = 0;
      if (child == 0 || (N = scan_wide(nodes, child, static_cast<unsigned char>(group.words[k][at]))) == 0) {
        group.words[k][length] = NOT_LISTED;
        --size;
        group.words[k] = group.words[size];
        group.nodes[k] = group.nodes[size];
        continue;  // the walk moved here takes its step
      }
      // The scan has read the node found; its child list is asked for ahead.
      group.nodes[k] = *nodes.from(N);
      nodes.prefetch(child_of(group.nodes[k]));
      ++k;
    }
  }
  for (std::size_t k = 0; k < size; ++k) {
    group.words[k][length] = has_wordend(group.nodes[k]) ? LISTED : NOT_LISTED;
  }
  group.size = 0;
}

// Longer words are few, and are walked one at a time.
constexpr std::size_t LONGEST_GROUPED = 31;

// The walks of every word of RUN. A word of four to LONGEST_GROUPED letters that some
// listed word begins with joins the group of its length, which is walked when it is
// full; the groups left are walked at the end of the run.
template <Count COUNT>
[[gnu::always_inline]] inline void walk_words(const Nodes nodes, const Beginnings beginnings, std::span<char> run) {
  std::array<Group, LONGEST_GROUPED + 1> groups;
  char* const end = run.data() + run.size();
  for (char* word = run.data();;) {
    char* const zero = find_zero(word, end);
    if (zero == end) break;  // no word, or bytes without the zero of one
    const std::ptrdiff_t length = zero - word;
    if (length < 3 || length > static_cast<std::ptrdiff_t>(LONGEST_GROUPED)) {
      *zero = walk_word<scan_wide>(nodes, word) ? LISTED : NOT_LISTED;
    } else if (const std::uint32_t node = node_from_index<COUNT>(nodes, beginnings, word, length > 3); length == 3) {
      *zero = has_wordend(node) ? LISTED : NOT_LISTED;
    } else if (node == 0) {
      *zero = NOT_LISTED;
    } else {
      Group& group = groups[static_cast<std::size_t>(length)];
      group.words[group.size] = word;
      group.nodes[group.size] = node;
      nodes.prefetch(child_of(node));
      if (++group.size == WALKS_SIDE_BY_SIDE) walk_group(nodes, group, static_cast<std::size_t>(length));
    }
    word = zero + 1;
  }
  for (std::size_t length = 4; length <= LONGEST_GROUPED; ++length) {
    if (groups[length].size != 0) walk_group(nodes, groups[length], length);
  }
}

// The walk with the baseline's instructions: the windows with SSE2, and the count of
// bits by bit operations.
void walk_words_portable(const Nodes& nodes, const Beginnings& beginnings, std::span<char> run) {
  walk_words<count_portable>(nodes, beginnings, run);
}

#if defined(__x86_64__)
// The same walk where the processor has AVX2, BMI1, BMI2 and popcnt: compiled for them,
// the same windows take fewer instructions, and a count of bits is one. On the words of
// bench/compare.sh's batch text it takes a fifth less time than the baseline walk;
// windows of 8 nodes in one AVX2 read, or 16 in two, or in one AVX-512 read, were slower.
[[gnu::target("avx2,bmi,bmi2,popcnt")]] void walk_words_avx2_bmi(const Nodes& nodes, const Beginnings& beginnings,
                                                                 std::span<char> run) {
  walk_words<count_popcnt>(nodes, beginnings, run);
}
#endif

}  // namespace

bool walk(std::span<const std::uint32_t> table, const char* W) { return walk_word<scan_wide>(Nodes(table), W); }

void walk_run(std::span<const std::uint32_t> table, std::span<const std::uint32_t> beginnings, std::span<char> run) {
#if defined(__x86_64__)
  // Asked once: the program's target is the baseline x86-64, which has none of them.
  static const bool extended = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                               __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
  if (extended) return walk_words_avx2_bmi(Nodes(table), Beginnings(beginnings), run);
#endif
  walk_words_portable(Nodes(table), Beginnings(beginnings), run);
}

void walk_run_portable(std::span<const std::uint32_t> table, std::span<const std::uint32_t> beginnings,
                       std::span<char> run) {
  walk_words_portable(Nodes(table), Beginnings(beginnings), run);
}

bool VALID(const char* W) { return walk(lexicon_in_use().table, W); }

void VALID_RUN(std::span<char> run) {
  const Lexicon& lexicon = lexicon_in_use();
  walk_run(lexicon.table, lexicon.beginnings, run);
}

}  // namespace zav
