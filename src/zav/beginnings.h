// The reads of the index of beginnings (its layout is in table.h), for the walk of
// many words and for the generator's proof of the index it ships: one lookup for both.
#pragma once

#include <cstdint>
#include <span>

#include "zav/nodes.h"
#include "zav/table.h"

namespace zav {

// The number of set bits of SET, of at most 26 bits, without the popcnt instruction
// that the program's baseline target lacks.
[[gnu::always_inline]] inline std::uint32_t count_portable(std::uint32_t set) {
  set -= (set >> 1) & 0x55555555u;
  set = (set & 0x33333333u) + ((set >> 2) & 0x33333333u);
  set = (set + (set >> 4)) & 0x0F0F0F0Fu;
  return (set * 0x01010101u) >> 24;
}

#if defined(__x86_64__)
// The same in one instruction, for the code built for processors that have it.
[[gnu::target("popcnt")]] inline std::uint32_t count_popcnt(std::uint32_t set) {
  return static_cast<std::uint32_t>(__builtin_popcount(set));
}
#endif

using Count = std::uint32_t (*)(std::uint32_t);

// Whether the set of letters SET holds the letter a + LETTER (any number; 26 and above
// are no letter), and the number of its letters before it: the letter's place in a
// list of the set's letters in ascending order.
[[gnu::always_inline]] inline bool holds(std::uint32_t set, unsigned letter) { return letter < 26 && (set >> letter & 1) != 0; }
template <Count COUNT>
[[gnu::always_inline]] inline std::uint32_t place_in(std::uint32_t set, unsigned letter) {
  return COUNT(set & ((std::uint32_t{1} << letter) - 1));
}

// The entry of a beginning of three letters: the node word of its third letter, and
// the letters of that node's child list.
struct Beginning {
  std::uint32_t word;
  std::uint32_t next_letters;
};

class Beginnings {
 public:
  explicit Beginnings(std::span<const std::uint32_t> index) : index_(index) {}

  // The entry of the beginning FIRST, SECOND, THIRD (each 0 to 25, a being 0) in
  // ENTRY, false when no word begins so. Every read is checked against the index's
  // size: an index that leads outside itself ends the run.
  template <Count COUNT>
  [[gnu::always_inline]] bool find(unsigned first, unsigned second, unsigned third, Beginning& entry) const {
    const std::size_t pair = 2 * (std::size_t{first} * 26 + second);
    const std::uint32_t thirds = read(pair);
    if (!holds(thirds, third)) return false;
    const std::size_t at = PAIR_WORDS + 2 * (std::size_t{read(pair + 1)} + place_in<COUNT>(thirds, third));
    entry = {read(at), read(at + 1)};
    return true;
  }

 private:
  [[gnu::always_inline]] std::uint32_t read(std::size_t at) const {
    if (at >= index_.size()) fatal_outside(Part::INDEX, at, index_.size());
    return index_[at];
  }

  std::span<const std::uint32_t> index_;
};

}  // namespace zav
