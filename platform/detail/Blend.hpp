// Blending of glyph coverage onto 32-bit pixels, shared by the text engine
// and its tests and benchmarks.
#pragma once

#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvadel::detail {

// round(X / 255) for X in 0 .. 255 * 255, two channels at a time.
inline std::uint32_t BlendPixel(std::uint32_t Dst, std::uint32_t Src, std::uint32_t A) {
  const std::uint32_t IA = 255 - A;
  std::uint32_t RB = (Src & 0xFF00FFu) * A + (Dst & 0xFF00FFu) * IA + 0x800080u;
  RB = ((RB + ((RB >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
  std::uint32_t G = (Src & 0x00FF00u) * A + (Dst & 0x00FF00u) * IA + 0x008000u;
  G = ((G + ((G >> 8) & 0x00FF00u)) >> 8) & 0x00FF00u;
  return 0xFF000000u | RB | G;
}

// Blends N pixels of Color onto Dst by the coverage in Src, one at a time:
// the reference for BlendRow.
inline void BlendRowPlain(std::uint32_t* Dst, const std::uint8_t* Src, std::int64_t N, std::uint32_t Color) {
  for (std::int64_t I = 0; I < N; ++I) Dst[I] = BlendPixel(Dst[I], Color, Src[I]);
}

// The same, four pixels at a time where SSE2 is there: text is most of a
// chart's blending (bench_text's BlendRow pair measures the gain; the
// differential test in test_text checks it against BlendRowPlain).
// Inlined into the glyph loop: an out-of-line call per glyph row costs a
// third of a short label.
[[gnu::always_inline]] inline void BlendRow(std::uint32_t* Dst, const std::uint8_t* Src, std::int64_t N, std::uint32_t Color) {
  std::int64_t I = 0;
#if defined(__SSE2__)
  // Four pixels at a time in 16-bit lanes: the same exact rounding as BlendPixel.
  const __m128i Zero = _mm_setzero_si128();
  const __m128i S = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(Color)), Zero);
  const __m128i Max = _mm_set1_epi16(255);
  const __m128i Half = _mm_set1_epi16(128);
  const auto Mix = [&](__m128i D, __m128i A) {
    __m128i T = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(S, A), _mm_mullo_epi16(D, _mm_sub_epi16(Max, A))), Half);
    return _mm_srli_epi16(_mm_add_epi16(T, _mm_srli_epi16(T, 8)), 8);
  };
  for (; I + 4 <= N; I += 4) {
    std::int32_t Cover;
    std::memcpy(&Cover, Src + I, sizeof Cover);
    if (Cover == 0) continue;
    const __m128i A16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(Cover), Zero);  // a0 a1 a2 a3 (16-bit)
    const __m128i A2 = _mm_unpacklo_epi16(A16, A16);                          // a0 a0 a1 a1 a2 a2 a3 a3
    const __m128i D = _mm_loadu_si128(static_cast<const __m128i*>(static_cast<const void*>(Dst + I)));
    const __m128i Lo = Mix(_mm_unpacklo_epi8(D, Zero), _mm_unpacklo_epi32(A2, A2));
    const __m128i Hi = Mix(_mm_unpackhi_epi8(D, Zero), _mm_unpackhi_epi32(A2, A2));
    _mm_storeu_si128(static_cast<__m128i*>(static_cast<void*>(Dst + I)), _mm_packus_epi16(Lo, Hi));
  }
#endif
  for (; I < N; ++I) Dst[I] = BlendPixel(Dst[I], Color, Src[I]);
}

}  // namespace quorvadel::detail
