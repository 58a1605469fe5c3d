// The SSSE3 layer: the one place that names SSE2 and SSSE3 intrinsics, for
// what the kernels need of 128-bit registers. Included only by sources
// compiled for SSSE3 (and by AVX2 kernels for their 128-bit windows); every
// function is inline and internal to the source, so none is shared with code
// compiled for another instruction set.
#pragma once

#include <tmmintrin.h>

#include <cstdint>

namespace icv::fastpath::simd::ssse3 {
// Internal to each source that includes it.
namespace {

using reg = __m128i;

// Loads and stores of 16 bytes, unaligned unless named aligned; `low` and
// `high` the register's first or last 8 bytes.
[[gnu::always_inline]] inline reg load(const void *p) {
    return _mm_loadu_si128(static_cast<const __m128i *>(p));
}
[[gnu::always_inline]] inline reg load_aligned(const void *p) {
    return _mm_load_si128(static_cast<const __m128i *>(p));
}
[[gnu::always_inline]] inline void store(void *p, reg v) {
    _mm_storeu_si128(static_cast<__m128i *>(p), v);
}
[[gnu::always_inline]] inline void store_low(void *p, reg v) {
    _mm_storel_epi64(static_cast<__m128i *>(p), v);
}
[[gnu::always_inline]] inline void store_high(void *p, reg v) {
    _mm_storeh_pi(static_cast<__m64 *>(p), _mm_castsi128_ps(v));
}

[[gnu::always_inline]] inline reg zero() {
    return _mm_setzero_si128();
}
[[gnu::always_inline]] inline reg splat8(uint8_t x) {
    return _mm_set1_epi8(static_cast<char>(x));
}
[[gnu::always_inline]] inline reg splat16(uint16_t x) {
    return _mm_set1_epi16(static_cast<short>(x));
}
// The 64-bit halves, the high one first.
[[gnu::always_inline]] inline reg set64(uint64_t high, uint64_t low) {
    return _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
}

[[gnu::always_inline]] inline reg bit_and(reg a, reg b) {
    return _mm_and_si128(a, b);
}
[[gnu::always_inline]] inline reg bit_or(reg a, reg b) {
    return _mm_or_si128(a, b);
}
// b where `mask` is clear.
[[gnu::always_inline]] inline reg and_not(reg mask, reg b) {
    return _mm_andnot_si128(mask, b);
}

// Comparisons: all ones in the lanes where they hold.
[[gnu::always_inline]] inline reg equal8(reg a, reg b) {
    return _mm_cmpeq_epi8(a, b);
}
[[gnu::always_inline]] inline reg equal16(reg a, reg b) {
    return _mm_cmpeq_epi16(a, b);
}
// Signed bytes.
[[gnu::always_inline]] inline reg greater8(reg a, reg b) {
    return _mm_cmpgt_epi8(a, b);
}
// The high bit of each byte, byte k as bit k.
[[gnu::always_inline]] inline unsigned byte_mask(reg v) {
    return static_cast<unsigned>(_mm_movemask_epi8(v));
}

// 8-bit lanes.
[[gnu::always_inline]] inline reg add8(reg a, reg b) {
    return _mm_add_epi8(a, b);
}
[[gnu::always_inline]] inline reg sub8(reg a, reg b) {
    return _mm_sub_epi8(a, b);
}
// Unsigned, at most 255.
[[gnu::always_inline]] inline reg add_saturated_u8(reg a, reg b) {
    return _mm_adds_epu8(a, b);
}
[[gnu::always_inline]] inline reg min_u8(reg a, reg b) {
    return _mm_min_epu8(a, b);
}
// In each 16-bit lane, the sum of a's two unsigned bytes times the two
// signed bytes of b's lane.
[[gnu::always_inline]] inline reg multiply_add_u8(reg a, reg b) {
    return _mm_maddubs_epi16(a, b);
}
// The 16 bytes, the first first.
[[gnu::always_inline]] inline reg bytes_in_order(char b0, char b1, char b2, char b3, char b4,
                                                 char b5, char b6, char b7, char b8, char b9,
                                                 char b10, char b11, char b12, char b13, char b14,
                                                 char b15) {
    return _mm_setr_epi8(b0, b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11, b12, b13, b14, b15);
}

// 32-bit lanes.
[[gnu::always_inline]] inline reg splat32(uint32_t x) {
    return _mm_set1_epi32(static_cast<int>(x));
}
template <int n>
[[gnu::always_inline]] inline reg shift_left32(reg a) {
    return _mm_slli_epi32(a, n);
}
template <int n>
[[gnu::always_inline]] inline reg shift_right32(reg a) {
    return _mm_srli_epi32(a, n);
}
// Signed.
[[gnu::always_inline]] inline reg greater32(reg a, reg b) {
    return _mm_cmpgt_epi32(a, b);
}
// The high bit of each 32-bit lane, lane k as bit k.
[[gnu::always_inline]] inline unsigned lane_mask32(reg v) {
    return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(v)));
}
// The 16-bit lanes of the low or high halves of a and b, a's first of each
// pair.
[[gnu::always_inline]] inline reg interleave_low16(reg a, reg b) {
    return _mm_unpacklo_epi16(a, b);
}
[[gnu::always_inline]] inline reg interleave_high16(reg a, reg b) {
    return _mm_unpackhi_epi16(a, b);
}

// 16-bit lanes.
[[gnu::always_inline]] inline reg add16(reg a, reg b) {
    return _mm_add_epi16(a, b);
}
[[gnu::always_inline]] inline reg sub16(reg a, reg b) {
    return _mm_sub_epi16(a, b);
}
// Unsigned, 0 where b is the larger.
[[gnu::always_inline]] inline reg sub_saturated_u16(reg a, reg b) {
    return _mm_subs_epu16(a, b);
}
// The high or low 16 bits of the product, unsigned for the high ones.
[[gnu::always_inline]] inline reg mul_high_u16(reg a, reg b) {
    return _mm_mulhi_epu16(a, b);
}
[[gnu::always_inline]] inline reg mul_low16(reg a, reg b) {
    return _mm_mullo_epi16(a, b);
}
template <int n>
[[gnu::always_inline]] inline reg shift_left16(reg a) {
    return _mm_slli_epi16(a, n);
}
template <int n>
[[gnu::always_inline]] inline reg shift_right16(reg a) {
    return _mm_srli_epi16(a, n);
}
template <int k>
[[gnu::always_inline]] inline reg insert16(reg v, int x) {
    return _mm_insert_epi16(v, x, k);
}

// The 16-bit lanes of a then b as bytes, saturated as unsigned or signed.
[[gnu::always_inline]] inline reg pack_saturated_u8(reg a, reg b) {
    return _mm_packus_epi16(a, b);
}
[[gnu::always_inline]] inline reg pack_saturated_s8(reg a, reg b) {
    return _mm_packs_epi16(a, b);
}
// The bytes of the low or high halves of a and b, a's first of each pair.
[[gnu::always_inline]] inline reg interleave_low8(reg a, reg b) {
    return _mm_unpacklo_epi8(a, b);
}
[[gnu::always_inline]] inline reg interleave_high8(reg a, reg b) {
    return _mm_unpackhi_epi8(a, b);
}
// The bytes of v at the places `index` names (0 where its high bit is set).
[[gnu::always_inline]] inline reg shuffle8(reg v, reg index) {
    return _mm_shuffle_epi8(v, index);
}
// Bytes n to n + 15 of `low` followed by `high`.
template <int n>
[[gnu::always_inline]] inline reg align_right(reg high, reg low) {
    return _mm_alignr_epi8(high, low, n);
}

}  // namespace
}  // namespace icv::fastpath::simd::ssse3
