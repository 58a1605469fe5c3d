// The SSSE3 kernel: blocks of eight units in 128-bit registers. Compiled
// for SSSE3 and only run where the processor has it.
#include "fastpath/simd/ssse3.h"

#include "fastpath/ucs2le_johap92/vector_blocks.h"

namespace icv::fastpath::ucs2le_johap92 {
namespace {

namespace simd = simd::ssse3;

using u16x8 = uint16_t __attribute__((vector_size(16)));
using s16x8 = int16_t __attribute__((vector_size(16)));

// Between the compiler's vector type and the layer's own.
simd::reg native(u16x8 r) {
    return __builtin_bit_cast(simd::reg, r);
}
u16x8 lanes_of(simd::reg r) {
    return __builtin_bit_cast(u16x8, r);
}

struct v128 : vector_ops<v128, u16x8, ssse3_block_units> {
    static constexpr bool wide_blocks = false;
    using signed_reg = s16x8;
    static reg load(const unsigned char *p) { return lanes_of(simd::load(p)); }
    static reg load_lanes(const uint16_t *p) { return lanes_of(simd::load_aligned(p)); }
    static unsigned byte_mask(reg mask) { return simd::byte_mask(native(mask)); }
    static reg saturating_sub(reg a, reg b) {
        return lanes_of(simd::sub_saturated_u16(native(a), native(b)));
    }
    static reg mul_high(reg a, reg b) { return lanes_of(simd::mul_high_u16(native(a), native(b))); }

    // The low bytes of the lanes.
    static void store_ascii(unsigned char *out, reg v) {
        simd::store_low(out, simd::pack_saturated_u8(native(v), native(v)));
    }
    static void store_ascii_pair(unsigned char *out, reg v, reg w) {
        simd::store(out, simd::pack_saturated_u8(native(v), native(w)));
    }
    // Stores 16 bytes, of which the packed codes are the first; returns
    // their number.
    static size_t store_packed(unsigned char *out, reg codes, reg two_bytes) {
        return packing.length[pack(out, codes, two_bytes)];
    }
    // The same, counting the bytes of the first `used` lanes only.
    static size_t store_packed(unsigned char *out, reg codes, reg two_bytes, size_t used) {
        const unsigned mask = pack(out, codes, two_bytes);
        return used + static_cast<size_t>(__builtin_popcount(mask & ((1u << used) - 1)));
    }
    // Stores the packed codes; the set of two-byte lanes.
    static unsigned pack(unsigned char *out, reg codes, reg two_bytes) {
        const unsigned mask =
            simd::byte_mask(simd::pack_saturated_s8(native(two_bytes), simd::zero())) & 0xFF;
        const simd::reg shuffle = simd::load_aligned(packing.shuffle[mask]);
        simd::store(out, simd::shuffle8(native(codes), shuffle));
        return mask;
    }
};

}  // namespace

run_result convert_blocks_ssse3(generic_iconv_state *st, const run_request &r) {
    return convert_blocks<v128>(st, r);
}

}  // namespace icv::fastpath::ucs2le_johap92
