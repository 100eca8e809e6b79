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

// The letters and NODEEND flags of a window of nodes (sibling_scan.h).
using Bits = SiblingBits (*)(const std::uint32_t*, unsigned char);

// The same answer as scan_nodes without a branch on every node: the letters and
// NODEEND flags of a window of WIDTH nodes are compared at once with BITS. The list
// ends at its first NODEEND: ends ^ (ends - 1) keeps the nodes up to and with it (all
// of them when there is none), and the lowest match among those is the node found.
// Windows go on while the list does and they fit in the table, then the nodes one by
// one, whose checked reads also stop a list that runs off the table's end.
template <std::uint32_t WIDTH, Bits BITS>
[[gnu::always_inline]] inline std::uint32_t scan_windows(const Nodes& nodes, std::uint32_t N, unsigned char c) {
  for (; nodes.in_table(N, WIDTH); N += WIDTH) {
    const SiblingBits bits = BITS(nodes.from(N), c);
    if (const std::uint32_t hit = bits.match & (bits.ends ^ (bits.ends - 1)); hit != 0) {
      return N + static_cast<std::uint32_t>(std::countr_zero(hit));
    }
    if (bits.ends != 0) return 0;
  }
  return scan_nodes(nodes, N, c);
}

// VALID's windows, and the baseline walk's: the lists of the first letters hold most
// of the alphabet, and one window reads a list of up to 16 nodes, which is nearly
// every list a walk meets.
constexpr std::uint32_t WIDE = 16;
[[gnu::always_inline]] inline std::uint32_t scan_wide(const Nodes& nodes, std::uint32_t N, unsigned char c) {
  return scan_windows<WIDE, sibling_bits<WIDE>>(nodes, N, c);
}

// One walk waits for each read of the table, many of which miss the first caches; the
// reads of different words do not depend on each other, so while one waits the
// others go on.
constexpr std::size_t WALKS_SIDE_BY_SIDE = 16;

// A walk under way: the node word of the letter before NEXT, read inside the table,
// whose child list has been asked for ahead. The zero that ends the word, where its
// answer goes, is the NEXT of the walk that reads it all; a walk that ends before
// looks for it, which only a word not listed does.
struct Walk {
  char* next;
  std::uint32_t word;
};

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

// The words of a run, taken one after another.
template <Count COUNT>
class Words {
 public:
  Words(std::span<char> run, Nodes nodes, Beginnings beginnings)
      : at_(run.data()), end_(run.data() + run.size()), nodes_(nodes), beginnings_(beginnings) {}

  // Starts the walk of the next word that needs one into WALK; the words that need
  // none get their answer here. False when no word is left.
  [[gnu::always_inline]] bool take(Walk& walk) {
    for (;;) {
      char* const word = at_;
      char* const zero = find_zero(word, end_);
      if (zero == end_) return false;  // no word, or bytes without the zero of one
      at_ = zero + 1;
      const char answer = zero - word < 3 ? start_at_root(word, walk) : start_at_fourth(word, zero - word, walk);
      if (answer == UNDER_WAY) return true;
      *zero = answer;
    }
  }

 private:
  // What the starts below give for a word whose walk goes on.
  static constexpr char UNDER_WAY = '\0';

  // A word of one or two bytes: its first letter's node, found by position. Each start
  // reads its node with a check, so that a step reads it again from the cache without
  // one, and asks for its child list.
  [[gnu::always_inline]] char start_at_root(char* word, Walk& walk) const {
    const unsigned first = alphabet_place(word[0]);
    if (first >= 26) return NOT_LISTED;
    walk = {word + 1, nodes_[first]};
    nodes_.prefetch(child_of(walk.word));
    return UNDER_WAY;
  }

  // A word of LENGTH bytes, three or more: the index gives the node of its third
  // letter and the letters of that node's child list, in which the fourth letter's
  // node lies as many nodes on as the list has letters before it. The lists near the
  // root are the longest, and the steps through them the dearest. A word of three
  // letters has its answer here.
  [[gnu::always_inline]] char start_at_fourth(char* word, std::ptrdiff_t length, Walk& walk) const {
    const unsigned first = alphabet_place(word[0]), second = alphabet_place(word[1]), third = alphabet_place(word[2]);
    Beginning entry;
    // A word with a byte other than a to z is not listed, wherever that byte is.
    if (first >= 26 || second >= 26 || third >= 26 || !beginnings_.find<COUNT>(first, second, third, entry)) {
      return NOT_LISTED;
    }
    if (length == 3) return has_wordend(entry.word) ? LISTED : NOT_LISTED;
    const unsigned fourth = alphabet_place(word[3]);
    if (!holds(entry.next_letters, fourth)) return NOT_LISTED;
    walk = {word + 4, nodes_[child_of(entry.word) + place_in<COUNT>(entry.next_letters, fourth)]};
    nodes_.prefetch(child_of(walk.word));
    return UNDER_WAY;
  }

  char* at_;
  char* const end_;
  // Copies, so that the writes of answers, which may alias any memory, do not make
  // the compiler read them again.
  const Nodes nodes_;
  const Beginnings beginnings_;
};

// The walks of every word of RUN, one letter of each in turn; a walk that has its
// answer gives its place to the next word at once.
template <Count COUNT, std::uint32_t (*SCAN)(const Nodes&, std::uint32_t, unsigned char)>
[[gnu::always_inline]] inline void walk_words(const Nodes nodes, const Beginnings beginnings, std::span<char> run) {
  Words<COUNT> words(run, nodes, beginnings);
  char* const run_end = run.data() + run.size();
  std::array<Walk, WALKS_SIDE_BY_SIDE> walks;
  std::size_t under_way = 0;
  while (under_way < walks.size() && words.take(walks[under_way])) ++under_way;
  while (under_way > 0) {
    // The walks still under way move down over those that ended; a walk that ends
    // leaves its place to the next word, which takes its first step in the next round.
    std::size_t kept = 0;
    for (std::size_t k = 0; k < under_way; ++k) {
      Walk walk = walks[k];
      const auto c = static_cast<unsigned char>(*walk.next);
      std::uint32_t N = 0;
      if (c == 0) {  // the word is read: it ends at this node, or it is not listed
        *walk.next = has_wordend(walk.word) ? LISTED : NOT_LISTED;
      } else if (child_of(walk.word) != 0 && (N = SCAN(nodes, child_of(walk.word), c)) != 0) {
        // The list the next letter is looked up in; the scan has read the node found.
        walk.word = *nodes.from(N);
        nodes.prefetch(child_of(walk.word));
        ++walk.next;
        walks[kept++] = walk;
        continue;
      } else {  // the beginning read so far is followed by no letter, or not by C
        *find_zero(walk.next, run_end) = NOT_LISTED;
      }
      if (words.take(walks[kept])) ++kept;  // a place already read in this round
    }
    under_way = kept;
  }
}

// The walk with the baseline's instructions: windows of 16 nodes with SSE2, and the
// count of bits by bit operations.
void walk_words_portable(const Nodes& nodes, const Beginnings& beginnings, std::span<char> run) {
  walk_words<count_portable, scan_wide>(nodes, beginnings, run);
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] inline std::uint32_t scan_narrow(const Nodes& nodes, std::uint32_t N, unsigned char c) {
  return scan_windows<8, sibling_bits_avx2<8>>(nodes, N, c);
}

// The walk where the processor has AVX2 and counts bits in one instruction: one read of
// 8 nodes compares all of them at once, and 8 nodes hold nearly every list below the
// fourth letter. On the words of bench/compare.sh's batch text it takes about a tenth
// less time than the baseline walk, half of it for the windows and half for the count.
[[gnu::target("avx2,popcnt")]] void walk_words_avx2(const Nodes& nodes, const Beginnings& beginnings,
                                                    std::span<char> run) {
  walk_words<count_popcnt, scan_narrow>(nodes, beginnings, run);
}
#endif

}  // namespace

bool walk(std::span<const std::uint32_t> table, const char* W) { return walk_word<scan_wide>(Nodes(table), W); }

void walk_run(std::span<const std::uint32_t> table, std::span<const std::uint32_t> beginnings, std::span<char> run) {
#if defined(__x86_64__)
  // Asked once: the program's target is the baseline x86-64, which has neither.
  static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
  if (avx2) return walk_words_avx2(Nodes(table), Beginnings(beginnings), run);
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
