// The operations of the vector kernels on 128-bit registers, as a template
// over a tag of each kernel's own: each instruction set gets its own copy,
// compiled for it, and shares no function with another.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "fastpath/johap92_utf8/encode_tables.h"

namespace icv::fastpath::johap92_utf8 {

template <class instruction_set>
struct vector_lanes {
    using reg = __m128i;

    static reg load(const void *p) { return _mm_loadu_si128(static_cast<const __m128i *>(p)); }
    static void store(unsigned char *p, reg v) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(p), v);
    }
    static reg splat32(uint32_t x) { return _mm_set1_epi32(static_cast<int>(x)); }
    static reg bit_or(reg a, reg b) { return _mm_or_si128(a, b); }
    static reg bit_and(reg a, reg b) { return _mm_and_si128(a, b); }
    template <int n>
    static reg shift_left32(reg a) {
        return _mm_slli_epi32(a, n);
    }
    template <int n>
    static reg shift_right32(reg a) {
        return _mm_srli_epi32(a, n);
    }
    static reg greater32(reg a, reg b) { return _mm_cmpgt_epi32(a, b); }
    static reg select(reg mask, reg a, reg b) {
        return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
    }
    static reg shuffle(reg v, reg index) { return _mm_shuffle_epi8(v, index); }
    // Bit k: 32-bit lane k of `mask` is set.
    static unsigned lane_bits32(reg mask) {
        return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(mask)));
    }

    static size_t store_packed(unsigned char *out, reg bytes, unsigned two, unsigned three) {
        const unsigned mask = two | three << 4;
        store(out, shuffle(bytes, load(utf8_packing.shuffle[mask])));
        return utf8_packing.length[mask];
    }

    // Eight 16-bit units as two registers of four.
    static constexpr size_t lanes32 = 4;
    static constexpr size_t units_per_group = 8;
    static reg widen_low(reg u) { return _mm_unpacklo_epi16(u, _mm_setzero_si128()); }
    static reg widen_high(reg u) { return _mm_unpackhi_epi16(u, _mm_setzero_si128()); }
};

}  // namespace icv::fastpath::johap92_utf8
