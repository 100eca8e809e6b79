// The letters and NODEEND flags of several consecutive nodes of a sibling list at once,
// for the lookup's scan of the list: 16 nodes with SSE2 where the target has it (every
// x86-64), plain C++ elsewhere, chosen when the program is compiled.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "zav/table.h"

namespace zav {

// Bit k of MATCH is set when the letter of node k of the nodes is C, bit k of ENDS
// when node k carries NODEEND.
struct SiblingBits {
  std::uint32_t match;
  std::uint32_t ends;
};

// Reads nodes[0] to nodes[WIDTH - 1]: the caller keeps them inside the table.
template <std::uint32_t WIDTH>
SiblingBits sibling_bits_portable(const std::uint32_t* nodes, unsigned char c) {
  static_assert(WIDTH <= 32);
  SiblingBits bits{0, 0};
  for (std::uint32_t k = 0; k < WIDTH; ++k) {
    bits.match |= std::uint32_t{letter_of(nodes[k]) == c} << k;
    bits.ends |= std::uint32_t{has_nodeend(nodes[k])} << k;
  }
  return bits;
}

#if defined(__SSE2__)
template <std::uint32_t WIDTH>
SiblingBits sibling_bits_sse2(const std::uint32_t* nodes, unsigned char c) {
  static_assert(WIDTH == 16);
  // The upper halves of the node words, as 16-bit lanes: the letter in the high
  // byte, then WORDEND, NODEEND and child bits. The shift keeps each half's value,
  // so the signed pack does not saturate.
  static_assert(LETTER_SHIFT == 24 && NODEEND == 0x00400000);
  auto load = [&](std::uint32_t k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(nodes + k)); };
  auto halves = [&](std::uint32_t k) {
    return _mm_packs_epi32(_mm_srai_epi32(load(k), 16), _mm_srai_epi32(load(k + 4), 16));
  };
  const __m128i low = halves(0), high = halves(8);
  // The letters as bytes, compared with C at once.
  const __m128i letters = _mm_packus_epi16(_mm_srli_epi16(low, 8), _mm_srli_epi16(high, 8));
  const auto match = static_cast<std::uint32_t>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(letters, _mm_set1_epi8(static_cast<char>(c)))));
  // NODEEND, bit 6 of a half, shifted into its sign bit, which the signed pack keeps.
  const __m128i ends = _mm_packs_epi16(_mm_slli_epi16(low, 9), _mm_slli_epi16(high, 9));
  return {match, static_cast<std::uint32_t>(_mm_movemask_epi8(ends))};
}
#endif

template <std::uint32_t WIDTH>
SiblingBits sibling_bits(const std::uint32_t* nodes, unsigned char c) {
#if defined(__SSE2__)
  return sibling_bits_sse2<WIDTH>(nodes, c);
#else
  return sibling_bits_portable<WIDTH>(nodes, c);
#endif
}

}  // namespace zav
