// The AVX-512 layer: the one place that names AVX-512 (F, BW, VL, VBMI,
// VBMI2) and BMI2 intrinsics, for what the kernels need of 512-bit registers
// and their masks. Included only by sources compiled for that level; every
// function is inline, so none is shared with code compiled for another
// instruction set.
#pragma once

#include <immintrin.h>

#include <cstdint>

namespace icv::fastpath::simd::avx512 {

using reg = __m512i;
using mask64 = __mmask64;  // a bit per byte
using mask32 = __mmask32;  // a bit per 16-bit lane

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
// The bytes where `m` is set, packed at the start, the rest zero.
[[gnu::always_inline]] inline reg compress8(mask64 m, reg v) {
    return _mm512_maskz_compress_epi8(m, v);
}

// 16-bit lanes, unsigned.
[[gnu::always_inline]] inline reg sub_saturated_u16(reg a, reg b) {
    return _mm512_subs_epu16(a, b);
}
[[gnu::always_inline]] inline reg mul_high_u16(reg a, reg b) {
    return _mm512_mulhi_epu16(a, b);
}

// The bits of `x` put at the set bits of `places`, lowest first.
[[gnu::always_inline]] inline uint64_t deposit(uint64_t x, uint64_t places) {
    return _pdep_u64(x, places);
}

}  // namespace icv::fastpath::simd::avx512
