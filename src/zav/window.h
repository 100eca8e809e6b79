// The letters and NODEEND flags of several consecutive nodes at once, for the lookup's
// scan of a sibling list. Chosen when the program is compiled: SSE2 where the target
// has it (every x86-64), plain C++ elsewhere.
#pragma once

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "zav/zav.h"

namespace zav {

// Bit k of MATCH is set when the letter of node k of the window is C, bit k of ENDS
// when node k carries NODEEND.
struct WindowBits {
  std::uint32_t match;
  std::uint32_t ends;
};

// Reads nodes[0] to nodes[WIDTH - 1]: the caller keeps them inside the table.
template <std::uint32_t WIDTH>
WindowBits window_portable(const std::uint32_t* nodes, unsigned char c) {
  static_assert(WIDTH <= 32);
  WindowBits bits{0, 0};
  for (std::uint32_t k = 0; k < WIDTH; ++k) {
    bits.match |= std::uint32_t{letter_of(nodes[k]) == c} << k;
    bits.ends |= std::uint32_t{has_nodeend(nodes[k])} << k;
  }
  return bits;
}

#if defined(__SSE2__)
template <std::uint32_t WIDTH>
WindowBits window_sse2(const std::uint32_t* nodes, unsigned char c) {
  static_assert(WIDTH == 4 || WIDTH == 16);
  const __m128i letters = _mm_set1_epi32(static_cast<int>(LETTERMASK));
  const __m128i letter = _mm_set1_epi32(static_cast<int>(node_word(c, 0, 0)));
  auto four = [&](std::uint32_t k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(nodes + k)); };
  // All ones in each node of the letter C.
  auto matches = [&](__m128i words) { return _mm_cmpeq_epi32(_mm_and_si128(words, letters), letter); };
  // NODEEND shifted into the sign bit, which the saturating packs and movemask keep.
  static_assert(std::has_single_bit(NODEEND));
  constexpr int NODEEND_TO_SIGN = 31 - std::countr_zero(NODEEND);
  auto ends = [](__m128i words) { return _mm_slli_epi32(words, NODEEND_TO_SIGN); };
  auto bits = [](__m128i signs) { return static_cast<std::uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(signs))); };
  if constexpr (WIDTH == 4) {
    const __m128i words = four(0);
    return {bits(matches(words)), bits(ends(words))};
  } else {
    const __m128i a = four(0), b = four(4), d = four(8), e = four(12);
    auto packed = [](__m128i w, __m128i x, __m128i y, __m128i z) {
      return static_cast<std::uint32_t>(
          _mm_movemask_epi8(_mm_packs_epi16(_mm_packs_epi32(w, x), _mm_packs_epi32(y, z))));
    };
    return {packed(matches(a), matches(b), matches(d), matches(e)), packed(ends(a), ends(b), ends(d), ends(e))};
  }
}
#endif

template <std::uint32_t WIDTH>
WindowBits window(const std::uint32_t* nodes, unsigned char c) {
#if defined(__SSE2__)
  return window_sse2<WIDTH>(nodes, c);
#else
  return window_portable<WIDTH>(nodes, c);
#endif
}

}  // namespace zav
