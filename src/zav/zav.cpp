#include "zav/zav.h"

#include <array>
#include <bit>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/fatal.h"
#include "zav/nodes.h"
#include "zav/sibling_scan.h"
#include "zav/walks.h"

namespace zav {

void fatal_outside_table(std::uint32_t N, std::size_t size) {
  common::fatal("word graph: node " + std::to_string(N) + " is outside the table of " +
                std::to_string(size) + " nodes");
}

namespace {

// The window's width: the lists of the first letters hold most of the alphabet, and
// one window reads a list of up to 16 nodes, which is nearly every list a walk meets.
constexpr std::uint32_t WIDE = 16;

// Looks for C in the WIDE nodes from AT, which lie in the table: true when the list's
// answer is among them, its node word in WORD, or 0 when the list ends without C; false
// when the list goes on past them. Bit operations bound the list: the first NODEEND
// ends it, and no NODEEND leaves every node in it.
[[gnu::always_inline]] inline bool find_in_window(const std::uint32_t* at, unsigned char c, std::uint32_t& word) {
  const SiblingBits bits = sibling_bits<WIDE>(at, c);
  const std::uint32_t in_list = bits.ends ^ (bits.ends - 1);  // up to and with the first NODEEND
  if (const std::uint32_t hit = bits.match & in_list; hit != 0) {
    word = at[std::countr_zero(hit)];
    return true;
  }
  word = 0;
  return bits.ends != 0;
}

// The same answer as scan_nodes without a branch on every node: the letters and
// NODEEND flags of a window of nodes are compared at once. Windows go on while they
// fit in the table, then the nodes one by one, whose checked reads also stop a list
// that runs off the table's end.
[[gnu::always_inline]] inline std::uint32_t scan_windows(const Nodes& nodes, std::uint32_t N, unsigned char c) {
  for (std::uint32_t word = 0; nodes.in_table(N, WIDE); N += WIDE) {
    if (find_in_window(nodes.from(N), c, word)) return word;
  }
  return scan_nodes(nodes, N, c);
}

// The number of set bits of SET, of at most 26 bits, without the popcnt instruction
// that the program's baseline target lacks.
[[gnu::always_inline]] inline std::uint32_t count_portable(std::uint32_t set) {
  set -= (set >> 1) & 0x55555555u;
  set = (set & 0x33333333u) + ((set >> 2) & 0x33333333u);
  set = (set + (set >> 4)) & 0x0F0F0F0Fu;
  return (set * 0x01010101u) >> 24;
}

// The packed lists, where a letter's node lies as many words after its list's set of
// letters as the list has letters before it: found without a scan.
class Lists {
 public:
  explicit Lists(std::span<const std::uint32_t> lists) : lists_(lists) {}

  // The node word of C in the list at PLACE (0 being the empty list), or 0 when the
  // list lacks C. PLACE is a child index, at most NODEMASK: the place of a letter's
  // node cannot wrap.
  template <std::uint32_t (*COUNT)(std::uint32_t)>
  [[gnu::always_inline]] std::uint32_t find(std::uint32_t place, unsigned char c) const {
    const unsigned letter = c - unsigned{'a'};  // a byte below a wraps to a large number
    if (letter >= 26) return 0;                 // before any read: such a word cannot begin
    const std::uint32_t set = lists_[place];
    if ((set >> letter & 1) == 0) return 0;
    return lists_[place + 1 + COUNT(set & ((std::uint32_t{1} << letter) - 1))];
  }

  // Asks for the list at PLACE to be brought into the cache; reads nothing.
  void prefetch(std::uint32_t place) const { lists_.prefetch(place); }

 private:
  Nodes lists_;  // whose reads are checked as the table's
};

// One walk waits for each read of the table, many of which miss the first caches; the
// reads of different words do not depend on each other, so while one waits the
// others go on.
constexpr std::size_t WALKS_SIDE_BY_SIDE = 16;

// A walk under way: the node word of the letter before NEXT, found in the lists. The
// zero that ends the word, where its answer goes, is the NEXT of the walk that reads
// it all; a walk that ends before looks for it, which only a word not listed does.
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
template <std::uint32_t (*COUNT)(std::uint32_t)>
class Words {
 public:
  Words(std::span<char> run, AfterThree after_three)
      : at_(run.data()), end_(run.data() + run.size()), after_three_(after_three) {}

  // Starts the walk of the next word that needs one into WALK; the words that need
  // none (not beginning with a to z, or with three letters that begin no listed word)
  // get their answer here. False when no word is left.
  [[gnu::always_inline]] bool take(const Lists& lists, Walk& walk) {
    for (;;) {
      char* const word = at_;
      char* const zero = find_zero(word, end_);
      if (zero == end_) return false;  // no word, or bytes without the zero of one
      at_ = zero + 1;
      // A word's first three letters are one read of the index: the lists near the
      // root are long, and the steps through them the dearest.
      if (zero - word >= 3) {
        const unsigned first = alphabet_place(word[0]), second = alphabet_place(word[1]),
                       third = alphabet_place(word[2]);
        if (first < 26 && second < 26 && third < 26) {
          walk = {word + 3, after_three_[(first * 26 + second) * 26 + third]};
          if (walk.word != 0) {
            lists.prefetch(child_of(walk.word));
            return true;
          }
          *zero = NOT_LISTED;
          continue;
        }
      }
      walk = {word + 1, lists.find<COUNT>(ROOT_LIST, static_cast<unsigned char>(word[0]))};
      if (walk.word != 0) {
        lists.prefetch(child_of(walk.word));
        return true;
      }
      *zero = NOT_LISTED;
    }
  }

 private:
  char* at_;
  char* const end_;
  AfterThree after_three_;
};

// The walks of every word of RUN, one letter of each in turn; a walk that has its
// answer gives its place to the next word at once.
template <std::uint32_t (*COUNT)(std::uint32_t)>
[[gnu::always_inline]] inline void walk_words(const Lists& lists, AfterThree after_three, std::span<char> run) {
  Words<COUNT> words(run, after_three);
  char* const run_end = run.data() + run.size();
  std::array<Walk, WALKS_SIDE_BY_SIDE> walks;
  std::size_t under_way = 0;
  while (under_way < walks.size() && words.take(lists, walks[under_way])) ++under_way;
  while (under_way > 0) {
    // The walks still under way move down over those that ended; a walk that ends
    // leaves its place to the next word, which takes its first step in the next round.
    std::size_t kept = 0;
    for (std::size_t k = 0; k < under_way; ++k) {
      Walk walk = walks[k];
      const auto c = static_cast<unsigned char>(*walk.next);
      if (c == 0) {  // the word is read: it ends at this node, or it is not listed
        *walk.next = has_wordend(walk.word) ? LISTED : NOT_LISTED;
      } else if ((walk.word = lists.find<COUNT>(child_of(walk.word), c)) != 0) {  // no children: the empty list
        lists.prefetch(child_of(walk.word));  // the list the next letter is looked up in
        ++walk.next;
        walks[kept++] = walk;
        continue;
      } else {  // the beginning read so far is followed by no letter, or not by C
        *find_zero(walk.next, run_end) = NOT_LISTED;
      }
      if (words.take(lists, walks[kept])) ++kept;  // a place already read in this round
    }
    under_way = kept;
  }
}

void walk_words_portable(const Lists& lists, AfterThree after_three, std::span<char> run) {
  walk_words<count_portable>(lists, after_three, run);
}

[[gnu::target("popcnt")]] std::uint32_t count_popcnt(std::uint32_t set) {
  return static_cast<std::uint32_t>(__builtin_popcount(set));
}

// The same walk where the processor counts bits in one instruction.
[[gnu::target("popcnt")]] void walk_words_popcnt(const Lists& lists, AfterThree after_three, std::span<char> run) {
  walk_words<count_popcnt>(lists, after_three, run);
}

}  // namespace

bool walk(std::span<const std::uint32_t> table, const char* W) { return walk_word<scan_windows>(Nodes(table), W); }

void walk_run(std::span<const std::uint32_t> lists, AfterThree after_three, std::span<char> run) {
  // The count in one instruction is a tenth faster than the portable one (bench/lookup.sh).
  static const bool popcnt = __builtin_cpu_supports("popcnt");
  (popcnt ? walk_words_popcnt : walk_words_portable)(Lists(lists), after_three, run);
}

void walk_run_portable(std::span<const std::uint32_t> lists, AfterThree after_three, std::span<char> run) {
  walk_words_portable(Lists(lists), after_three, run);
}

bool VALID(const char* W) { return walk(std::span(DAWG, DAWG_SIZE), W); }

void VALID_RUN(std::span<char> run) {
  walk_run(std::span(DAWG_LISTS, DAWG_LISTS_SIZE), AfterThree(DAWG_AFTER_THREE, AFTER_THREE_SIZE), run);
}

}  // namespace zav
