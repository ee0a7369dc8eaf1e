// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/line_end.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__ARM_NEON) || defined(__ARM_NEON__)
#include <arm_neon.h>
#endif

namespace common {

namespace {

constexpr char kEndMarkByte = 0x1A;  // Ctrl-Z

template <bool kEndMark>
bool IsEnd(char c) {
  return c == '\n' || c == '\r' || (kEndMark && c == kEndMarkByte);
}

}  // namespace

template <bool kEndMark>
std::size_t LineEndInPortable(const char* p, std::size_t n) {
  if constexpr (std::endian::native == std::endian::little) {
    // Per byte, in its top bit: below 0x0E (0x1B with the end mark), where
    // CR, LF and Ctrl-Z lie with a few other control characters. The
    // lowest mark is always a byte below the bound; a borrow may mark bytes
    // above it, so each is looked at.
    constexpr std::uint64_t kBelow =
        kEndMark ? 0x1B1B1B1B1B1B1B1Bu : 0x0E0E0E0E0E0E0E0Eu;
    constexpr std::uint64_t kTops = 0x8080808080808080u;
    for (std::size_t i = 0; i < n; i += 8) {
      std::uint64_t v;
      std::memcpy(&v, p + i, 8);
      for (std::uint64_t low = (v - kBelow) & ~v & kTops; low != 0;
           low &= low - 1) {
        const std::size_t at = i + std::countr_zero(low) / 8;
        if (at >= n) return n;
        if (IsEnd<kEndMark>(p[at])) return at;
      }
    }
    return n;
  }
  std::size_t i = 0;
  while (i < n && !IsEnd<kEndMark>(p[i])) ++i;
  return i;
}

template <bool kEndMark>
std::size_t LineEndIn(const char* p, std::size_t n) {
#if defined(__SSE2__)
  // Sixty-four bytes a step: most lines end within the first, so the branch
  // out of the loop is one the processor foresees.
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i mark = _mm_set1_epi8(kEndMarkByte);
  auto ends = [&](const char* at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf));
    if constexpr (kEndMark) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, mark));
    return static_cast<std::uint64_t>(
        static_cast<unsigned>(_mm_movemask_epi8(hit)));
  };
  for (std::size_t i = 0; i < n; i += 64) {
    const char* at = p + i;
    const std::uint64_t mask = ends(at) | ends(at + 16) << 16 |
                               ends(at + 32) << 32 | ends(at + 48) << 48;
    if (mask != 0) return std::min(n, i + std::countr_zero(mask));
  }
  return n;
#elif defined(__ARM_NEON) || defined(__ARM_NEON__)
  const uint8x16_t cr = vdupq_n_u8('\r');
  const uint8x16_t lf = vdupq_n_u8('\n');
  const uint8x16_t mark = vdupq_n_u8(kEndMarkByte);
  for (std::size_t i = 0; i < n; i += 16) {
    const uint8x16_t v = vld1q_u8(reinterpret_cast<const std::uint8_t*>(p + i));
    uint8x16_t hit = vorrq_u8(vceqq_u8(v, cr), vceqq_u8(v, lf));
    if constexpr (kEndMark) hit = vorrq_u8(hit, vceqq_u8(v, mark));
    // Four bits per byte: each 16-bit lane shifted right by 4 and narrowed.
    const std::uint64_t mask = vget_lane_u64(
        vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(hit), 4)), 0);
    if (mask != 0) return std::min(n, i + std::countr_zero(mask) / 4);
  }
  return n;
#else
  return LineEndInPortable<kEndMark>(p, n);
#endif
}

template std::size_t LineEndIn<false>(const char*, std::size_t);
template std::size_t LineEndIn<true>(const char*, std::size_t);
template std::size_t LineEndInPortable<false>(const char*, std::size_t);
template std::size_t LineEndInPortable<true>(const char*, std::size_t);

}  // namespace common
