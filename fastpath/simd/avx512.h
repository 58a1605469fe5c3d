// The AVX-512 layer: the one place that names AVX-512 (F, BW, VL, VBMI,
// VBMI2) and BMI2 intrinsics, for what the kernels need of 512-bit registers
// and their masks. Included only by sources compiled for that level; every
// function is inline and internal to the source, so none is shared with
// code compiled for another instruction set.
#pragma once

#include <immintrin.h>

#include <cstdint>

namespace icv::fastpath::simd::avx512 {
// Internal to each source that includes it.
namespace {

using reg = __m512i;
using mask64 = __mmask64;  // a bit per byte
using mask32 = __mmask32;  // a bit per 16-bit lane
using mask16 = __mmask16;  // a bit per 32-bit lane
using mask8 = __mmask8;
using half = __m256i;     // 256 bits, half a register
using quarter = __m128i;  // 128 bits

// Loads and stores of 64 bytes, unaligned unless named aligned.
[[gnu::always_inline]] inline reg load(const void *p) {
    return _mm512_loadu_si512(p);
}
[[gnu::always_inline]] inline reg load_aligned(const void *p) {
    return _mm512_load_si512(p);
}
[[gnu::always_inline]] inline void store(void *p, reg v) {
    _mm512_storeu_si512(p, v);
}
[[gnu::always_inline]] inline void store_aligned(void *p, reg v) {
    _mm512_store_si512(p, v);
}
// The 64-bit words, the last first.
[[gnu::always_inline]] inline reg set64(uint64_t w7, uint64_t w6, uint64_t w5, uint64_t w4,
                                        uint64_t w3, uint64_t w2, uint64_t w1, uint64_t w0) {
    return _mm512_set_epi64(static_cast<long long>(w7), static_cast<long long>(w6),
                            static_cast<long long>(w5), static_cast<long long>(w4),
                            static_cast<long long>(w3), static_cast<long long>(w2),
                            static_cast<long long>(w1), static_cast<long long>(w0));
}

[[gnu::always_inline]] inline reg zero() {
    return _mm512_setzero_si512();
}
[[gnu::always_inline]] inline reg splat8(uint8_t x) {
    return _mm512_set1_epi8(static_cast<char>(x));
}
[[gnu::always_inline]] inline reg splat16(uint16_t x) {
    return _mm512_set1_epi16(static_cast<short>(x));
}
[[gnu::always_inline]] inline reg bit_and(reg a, reg b) {
    return _mm512_and_si512(a, b);
}

// Byte comparisons, a bit per byte where they hold; signed for less8.
[[gnu::always_inline]] inline mask64 equal8(reg a, reg b) {
    return _mm512_cmpeq_epi8_mask(a, b);
}
[[gnu::always_inline]] inline mask64 less8(reg a, reg b) {
    return _mm512_cmplt_epi8_mask(a, b);
}
// The lanes of `m` where a is at most b, unsigned 16-bit.
[[gnu::always_inline]] inline mask32 at_most_u16(mask32 m, reg a, reg b) {
    return _mm512_mask_cmple_epu16_mask(m, a, b);
}
// The 16-bit lanes of v where `m` is set, the others zero.
[[gnu::always_inline]] inline reg keep16(mask32 m, reg v) {
    return _mm512_maskz_mov_epi16(m, v);
}
// v with its bytes where `m` is set made x.
[[gnu::always_inline]] inline reg with_bytes(reg v, mask64 m, uint8_t x) {
    return _mm512_mask_set1_epi8(v, m, static_cast<char>(x));
}

// The high bit of each byte or 16-bit lane.
[[gnu::always_inline]] inline mask64 byte_mask(reg v) {
    return _mm512_movepi8_mask(v);
}
[[gnu::always_inline]] inline mask32 lane_mask16(reg v) {
    return _mm512_movepi16_mask(v);
}
// The bytes of b where `m` is set, else of a.
[[gnu::always_inline]] inline reg blend8(mask64 m, reg a, reg b) {
    return _mm512_mask_blend_epi8(m, a, b);
}
// The bytes of a then b (128 of them) at the places `index` names.
[[gnu::always_inline]] inline reg permute8(reg a, reg index, reg b) {
    return _mm512_permutex2var_epi8(a, index, b);
}
// The bytes of v at the places `index` names where `m` is set, the
// others zero.
[[gnu::always_inline]] inline reg permute8_where(mask64 m, reg index, reg v) {
    return _mm512_maskz_permutexvar_epi8(m, index, v);
}
// The bytes where `m` is set, packed at the start, the rest zero.
[[gnu::always_inline]] inline reg compress8(mask64 m, reg v) {
    return _mm512_maskz_compress_epi8(m, v);
}

// 32-bit lanes; `m` (all of them where it is set) keeps the lanes shifted,
// the others are zero.
[[gnu::always_inline]] inline reg splat32(uint32_t x) {
    return _mm512_set1_epi32(static_cast<int>(x));
}
[[gnu::always_inline]] inline reg bit_or(reg a, reg b) {
    return _mm512_or_si512(a, b);
}
template <unsigned n>
[[gnu::always_inline]] inline reg shift_left32_where(mask16 m, reg a) {
    return _mm512_maskz_slli_epi32(m, a, n);
}
template <unsigned n>
[[gnu::always_inline]] inline reg shift_right32_where(mask16 m, reg a) {
    return _mm512_maskz_srli_epi32(m, a, n);
}
// Unsigned 32-bit lanes of a above those of b.
[[gnu::always_inline]] inline mask16 above_u32(reg a, reg b) {
    return _mm512_cmpgt_epu32_mask(a, b);
}
// The 32-bit lanes of b where `m` is set, else of a.
[[gnu::always_inline]] inline reg blend32(mask16 m, reg a, reg b) {
    return _mm512_mask_blend_epi32(m, a, b);
}
// The 16-bit lanes of `m` from p (the others zero, none of them read).
[[gnu::always_inline]] inline half load16_where(mask16 m, const void *p) {
    return _mm256_maskz_loadu_epi16(m, p);
}
// The 16-bit lanes of `m` zero-extended to 32 bits, the others zero.
[[gnu::always_inline]] inline reg widen_u16_where(mask16 m, half v) {
    return _mm512_maskz_cvtepu16_epi32(m, v);
}
// The low `n` bits of x.
[[gnu::always_inline]] inline uint32_t low_bits(uint32_t x, unsigned n) {
    return _bzhi_u32(x, n);
}

// 16-bit lanes of a then b (64 of them) at the places `index` names; of v
// alone.
[[gnu::always_inline]] inline reg permute16(reg a, reg index, reg b) {
    return _mm512_permutex2var_epi16(a, index, b);
}
[[gnu::always_inline]] inline reg permute16(reg index, reg v) {
    return _mm512_permutexvar_epi16(index, v);
}
// Each bit of the three by the truth table `table`.
template <int table>
[[gnu::always_inline]] inline reg ternary(reg a, reg b, reg c) {
    return _mm512_ternarylogic_epi32(a, b, c, table);
}
// a + b in the 16-bit lanes of `m`, `source` in the others.
[[gnu::always_inline]] inline reg add16_where(reg source, mask32 m, reg a, reg b) {
    return _mm512_mask_add_epi16(source, m, a, b);
}
// The bytes of the low half of each 128-bit part of a and b, a's first.
[[gnu::always_inline]] inline reg interleave_low8(reg a, reg b) {
    return _mm512_unpacklo_epi8(a, b);
}
// Each 16-bit lane of a then b's shifted left by n, the high half kept.
template <int n>
[[gnu::always_inline]] inline reg funnel_left16(reg a, reg b) {
    return _mm512_shldi_epi16(a, b, n);
}
[[gnu::always_inline]] inline mask64 at_least_u8(reg a, reg b) {
    return _mm512_cmpge_epu8_mask(a, b);
}
// The register's first 64 bits.
[[gnu::always_inline]] inline uint64_t first_word(reg v) {
    return static_cast<uint64_t>(
        _mm_cvtsi128_si64(_mm512_mask_extracti32x4_epi32(_mm_setzero_si128(), 0xF, v, 0)));
}
// 64 bits as the low lanes of a quarter.
[[gnu::always_inline]] inline quarter quarter_of(uint64_t x) {
    return _mm_cvtsi64_si128(static_cast<long long>(x));
}
// The 16-bit lanes of `m` that are zero.
[[gnu::always_inline]] inline mask8 zero16_where(mask8 m, quarter v) {
    return _mm_mask_cmpeq_epi16_mask(m, v, _mm_setzero_si128());
}
// `source` with the lanes of `m` filled by the lanes of v, in order.
[[gnu::always_inline]] inline reg expand16_where(reg source, mask32 m, quarter v) {
    return _mm512_mask_expand_epi16(source, m, _mm512_zextsi128_si512(v));
}
[[gnu::always_inline]] inline half load_half(const void *p) {
    return _mm256_loadu_si256(static_cast<const __m256i *>(p));
}
// The bytes of a half as 16-bit lanes.
[[gnu::always_inline]] inline reg widen_u8(half v) {
    return _mm512_cvtepu8_epi16(v);
}
// The bits of x at the set bits of `places`, packed low.
[[gnu::always_inline]] inline uint64_t extract(uint64_t x, uint64_t places) {
    return _pext_u64(x, places);
}

// 16-bit lanes.
[[gnu::always_inline]] inline reg add16(reg a, reg b) {
    return _mm512_add_epi16(a, b);
}
[[gnu::always_inline]] inline reg sub16(reg a, reg b) {
    return _mm512_sub_epi16(a, b);
}
[[gnu::always_inline]] inline reg mul_low16(reg a, reg b) {
    return _mm512_mullo_epi16(a, b);
}
template <int n>
[[gnu::always_inline]] inline reg shift_left16(reg a) {
    return _mm512_slli_epi16(a, n);
}
template <int n>
[[gnu::always_inline]] inline reg shift_right16(reg a) {
    return _mm512_srli_epi16(a, n);
}
// Unsigned.
[[gnu::always_inline]] inline reg sub_saturated_u16(reg a, reg b) {
    return _mm512_subs_epu16(a, b);
}
[[gnu::always_inline]] inline reg mul_high_u16(reg a, reg b) {
    return _mm512_mulhi_epu16(a, b);
}

[[gnu::always_inline]] inline unsigned popcount(uint64_t x) {
    return static_cast<unsigned>(_mm_popcnt_u64(x));
}
// The bits of `x` put at the set bits of `places`, lowest first.
[[gnu::always_inline]] inline uint64_t deposit(uint64_t x, uint64_t places) {
    return _pdep_u64(x, places);
}

}  // namespace
}  // namespace icv::fastpath::simd::avx512
