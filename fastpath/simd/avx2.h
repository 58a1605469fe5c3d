// The AVX2 layer: the one place that names AVX2 intrinsics (and the 128-bit
// ones that AVX2 kernels use on register halves), for what the kernels need
// of 256-bit registers. Included only by sources compiled for AVX2; every
// function is inline and internal to the source, so none is shared with
// code compiled for another instruction set.
#pragma once

#include <immintrin.h>

#include <cstdint>

namespace icv::fastpath::simd::avx2 {
// Internal to each source that includes it.
namespace {

using reg = __m256i;
using half = __m128i;  // one 128-bit half of a register

// Loads and stores of 32 bytes, unaligned unless named aligned.
[[gnu::always_inline]] inline reg load(const void *p) {
    return _mm256_loadu_si256(static_cast<const __m256i *>(p));
}
[[gnu::always_inline]] inline reg load_aligned(const void *p) {
    return _mm256_load_si256(static_cast<const __m256i *>(p));
}
[[gnu::always_inline]] inline void store(void *p, reg v) {
    _mm256_storeu_si256(static_cast<__m256i *>(p), v);
}
// Of 16 bytes.
[[gnu::always_inline]] inline half load_half_aligned(const void *p) {
    return _mm_load_si128(static_cast<const __m128i *>(p));
}
[[gnu::always_inline]] inline void store_half(void *p, half v) {
    _mm_storeu_si128(static_cast<__m128i *>(p), v);
}

[[gnu::always_inline]] inline reg zero() {
    return _mm256_setzero_si256();
}
[[gnu::always_inline]] inline reg splat8(uint8_t x) {
    return _mm256_set1_epi8(static_cast<char>(x));
}
[[gnu::always_inline]] inline reg splat16(uint16_t x) {
    return _mm256_set1_epi16(static_cast<short>(x));
}

// The four 64-bit quarters, the first lowest.
[[gnu::always_inline]] inline reg from_quarters(uint64_t q0, uint64_t q1, uint64_t q2,
                                                uint64_t q3) {
    return _mm256_setr_epi64x(static_cast<long long>(q0), static_cast<long long>(q1),
                              static_cast<long long>(q2), static_cast<long long>(q3));
}

// The halves of a register, and a register of two halves.
[[gnu::always_inline]] inline half low_half(reg v) {
    return _mm256_castsi256_si128(v);
}
[[gnu::always_inline]] inline half high_half(reg v) {
    return _mm256_extracti128_si256(v, 1);
}
[[gnu::always_inline]] inline reg from_halves(half low, half high) {
    return _mm256_setr_m128i(low, high);
}

[[gnu::always_inline]] inline reg bit_and(reg a, reg b) {
    return _mm256_and_si256(a, b);
}
[[gnu::always_inline]] inline reg bit_or(reg a, reg b) {
    return _mm256_or_si256(a, b);
}
// a where the high bit of `mask`'s byte is set, else b; of halves.
[[gnu::always_inline]] inline half select_half8(half mask, half a, half b) {
    return _mm_blendv_epi8(b, a, mask);
}

// Comparisons: all ones in the lanes where they hold.
[[gnu::always_inline]] inline reg equal8(reg a, reg b) {
    return _mm256_cmpeq_epi8(a, b);
}
[[gnu::always_inline]] inline reg equal16(reg a, reg b) {
    return _mm256_cmpeq_epi16(a, b);
}
// The high bit of each byte, byte k as bit k.
[[gnu::always_inline]] inline unsigned byte_mask(reg v) {
    return static_cast<unsigned>(_mm256_movemask_epi8(v));
}

// 8-bit lanes.
[[gnu::always_inline]] inline reg add8(reg a, reg b) {
    return _mm256_add_epi8(a, b);
}
[[gnu::always_inline]] inline reg sub8(reg a, reg b) {
    return _mm256_sub_epi8(a, b);
}
[[gnu::always_inline]] inline reg min_u8(reg a, reg b) {
    return _mm256_min_epu8(a, b);
}
[[gnu::always_inline]] inline reg add_saturated_u8(reg a, reg b) {
    return _mm256_adds_epu8(a, b);
}
// In each 16-bit lane, the sum of a's two unsigned bytes times the two
// signed bytes of b's lane.
[[gnu::always_inline]] inline reg multiply_add_u8(reg a, reg b) {
    return _mm256_maddubs_epi16(a, b);
}
// b where the high bit of `mask`'s byte is set, else a.
[[gnu::always_inline]] inline reg blend8(reg a, reg b, reg mask) {
    return _mm256_blendv_epi8(a, b, mask);
}
[[gnu::always_inline]] inline reg and_not(reg mask, reg b) {
    return _mm256_andnot_si256(mask, b);
}
// Within each half: the bytes or 16-bit lanes of the low or high quarters
// of a and b, a's first of each pair.
[[gnu::always_inline]] inline reg interleave_low8(reg a, reg b) {
    return _mm256_unpacklo_epi8(a, b);
}
[[gnu::always_inline]] inline reg interleave_high8(reg a, reg b) {
    return _mm256_unpackhi_epi8(a, b);
}
[[gnu::always_inline]] inline reg interleave_low16(reg a, reg b) {
    return _mm256_unpacklo_epi16(a, b);
}
[[gnu::always_inline]] inline reg interleave_high16(reg a, reg b) {
    return _mm256_unpackhi_epi16(a, b);
}
// The same half twice.
[[gnu::always_inline]] inline reg both_halves(half v) {
    return _mm256_broadcastsi128_si256(v);
}
// The 32 bytes, the first first.
[[gnu::always_inline]] inline reg bytes_in_order(char b0, char b1, char b2, char b3, char b4,
                                                 char b5, char b6, char b7, char b8, char b9,
                                                 char b10, char b11, char b12, char b13, char b14,
                                                 char b15, char b16, char b17, char b18, char b19,
                                                 char b20, char b21, char b22, char b23, char b24,
                                                 char b25, char b26, char b27, char b28, char b29,
                                                 char b30, char b31) {
    return _mm256_setr_epi8(b0, b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11, b12, b13, b14, b15,
                            b16, b17, b18, b19, b20, b21, b22, b23, b24, b25, b26, b27, b28, b29,
                            b30, b31);
}
// Of halves: an unaligned load, and the bytes of v at the places `index`
// names.
[[gnu::always_inline]] inline half load_half(const void *p) {
    return _mm_loadu_si128(static_cast<const __m128i *>(p));
}
[[gnu::always_inline]] inline half shuffle_half8(half v, half index) {
    return _mm_shuffle_epi8(v, index);
}

// 16-bit lanes.
[[gnu::always_inline]] inline reg add16(reg a, reg b) {
    return _mm256_add_epi16(a, b);
}
[[gnu::always_inline]] inline reg sub16(reg a, reg b) {
    return _mm256_sub_epi16(a, b);
}
// Unsigned, 0 where b is the larger.
[[gnu::always_inline]] inline reg sub_saturated_u16(reg a, reg b) {
    return _mm256_subs_epu16(a, b);
}
[[gnu::always_inline]] inline reg min_u16(reg a, reg b) {
    return _mm256_min_epu16(a, b);
}
// The high or low 16 bits of the product, unsigned for the high ones.
[[gnu::always_inline]] inline reg mul_high_u16(reg a, reg b) {
    return _mm256_mulhi_epu16(a, b);
}
[[gnu::always_inline]] inline reg mul_low16(reg a, reg b) {
    return _mm256_mullo_epi16(a, b);
}
template <int n>
[[gnu::always_inline]] inline reg shift_left16(reg a) {
    return _mm256_slli_epi16(a, n);
}
template <int n>
[[gnu::always_inline]] inline reg shift_right16(reg a) {
    return _mm256_srli_epi16(a, n);
}
// As signed lanes: the sign bit shifted in.
template <int n>
[[gnu::always_inline]] inline reg shift_right_signed16(reg a) {
    return _mm256_srai_epi16(a, n);
}
// The bytes of a half as 16-bit lanes, zero- or sign-extended.
[[gnu::always_inline]] inline reg widen_u8(half bytes) {
    return _mm256_cvtepu8_epi16(bytes);
}
[[gnu::always_inline]] inline reg widen_s8(half bytes) {
    return _mm256_cvtepi8_epi16(bytes);
}

// Within each half: the 16-bit lanes of a then b as bytes, saturated as
// unsigned or signed.
[[gnu::always_inline]] inline reg pack_saturated_u8(reg a, reg b) {
    return _mm256_packus_epi16(a, b);
}
[[gnu::always_inline]] inline reg pack_saturated_s8(reg a, reg b) {
    return _mm256_packs_epi16(a, b);
}
// The 64-bit quarters in the order `order` names, two bits a quarter.
template <int order>
[[gnu::always_inline]] inline reg permute64(reg v) {
    return _mm256_permute4x64_epi64(v, order);
}
// Within each half: the bytes of v at the places `index` names.
[[gnu::always_inline]] inline reg shuffle8(reg v, reg index) {
    return _mm256_shuffle_epi8(v, index);
}

// Signed: all ones in the bytes where a is the greater.
[[gnu::always_inline]] inline reg greater8(reg a, reg b) {
    return _mm256_cmpgt_epi8(a, b);
}
// Within each half: the bytes moved up by n places, zeros below them.
template <int n>
[[gnu::always_inline]] inline reg shift_bytes_up(reg v) {
    return _mm256_slli_si256(v, n);
}
// Within each half: the 16 bytes from byte n of low's half on, then high's.
template <int n>
[[gnu::always_inline]] inline reg align_right(reg high, reg low) {
    return _mm256_alignr_epi8(high, low, n);
}
// Halves chosen from a and b by `order`: four bits a half (0, 1: a's low or
// high; 2, 3: b's; 8: zeros), the low half's first.
template <int order>
[[gnu::always_inline]] inline reg permute128(reg a, reg b) {
    return _mm256_permute2x128_si256(a, b, order);
}
// v with byte n set to x.
template <int n>
[[gnu::always_inline]] inline reg with_byte(reg v, uint8_t x) {
    return _mm256_insert_epi8(v, static_cast<char>(x), n);
}

}  // namespace
}  // namespace icv::fastpath::simd::avx2
