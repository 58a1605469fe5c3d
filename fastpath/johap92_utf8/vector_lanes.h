// The operations of the vector kernels on 128-bit registers, as a template
// over a tag of each kernel's own: each instruction set gets its own copy,
// compiled for it, and shares no function with another.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fastpath/johap92_utf8/encode_tables.h"
#include "fastpath/simd/ssse3.h"

namespace icv::fastpath::johap92_utf8 {

namespace sse = simd::ssse3;

template <class instruction_set>
struct vector_lanes {
    using reg = sse::reg;

    static reg load(const void *p) { return sse::load(p); }
    static void store(unsigned char *p, reg v) { sse::store(p, v); }
    static reg splat32(uint32_t x) { return sse::splat32(x); }
    static reg bit_or(reg a, reg b) { return sse::bit_or(a, b); }
    static reg bit_and(reg a, reg b) { return sse::bit_and(a, b); }
    template <int n>
    static reg shift_left32(reg a) {
        return sse::shift_left32<n>(a);
    }
    template <int n>
    static reg shift_right32(reg a) {
        return sse::shift_right32<n>(a);
    }
    static reg greater32(reg a, reg b) { return sse::greater32(a, b); }
    static reg select(reg mask, reg a, reg b) {
        return sse::bit_or(sse::bit_and(mask, a), sse::and_not(mask, b));
    }
    static reg shuffle(reg v, reg index) { return sse::shuffle8(v, index); }
    // Bit k: 32-bit lane k of `mask` is set.
    static unsigned lane_bits32(reg mask) { return sse::lane_mask32(mask); }

    static size_t store_packed(unsigned char *out, reg bytes, unsigned two, unsigned three) {
        const unsigned mask = two | three << 4;
        store(out, shuffle(bytes, load(utf8_packing.shuffle[mask])));
        return utf8_packing.length[mask];
    }

    // Eight 16-bit units as two registers of four.
    static constexpr size_t lanes32 = 4;
    static constexpr size_t units_per_group = 8;
    static reg widen_low(reg u) { return sse::interleave_low16(u, sse::zero()); }
    static reg widen_high(reg u) { return sse::interleave_high16(u, sse::zero()); }
};

}  // namespace icv::fastpath::johap92_utf8
