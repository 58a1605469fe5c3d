// The AVX2 kernel: blocks of sixteen units in 256-bit registers, packed per
// 128-bit half. Compiled for AVX2 and only run where the processor has it.
#include "fastpath/simd/avx2.h"

#include "fastpath/ucs2le_johap92/vector_blocks.h"

namespace icv::fastpath::ucs2le_johap92 {
namespace {

namespace simd = simd::avx2;

using u16x16 = uint16_t __attribute__((vector_size(32)));
using s16x16 = int16_t __attribute__((vector_size(32)));

// Between the compiler's vector type and the layer's own.
simd::reg native(u16x16 r) {
    return __builtin_bit_cast(simd::reg, r);
}
u16x16 lanes_of(simd::reg r) {
    return __builtin_bit_cast(u16x16, r);
}

struct v256 : vector_ops<v256, u16x16, avx2_block_units> {
    static constexpr bool wide_blocks = false;
    static constexpr bool paired_blocks = true;
    static constexpr bool few_table_lanes = true;
    using signed_reg = s16x16;
    static reg load(const unsigned char *p) { return lanes_of(simd::load(p)); }
    static reg load_lanes(const uint16_t *p) { return lanes_of(simd::load_aligned(p)); }
    static unsigned byte_mask(reg mask) { return simd::byte_mask(native(mask)); }
    static reg saturating_sub(reg a, reg b) {
        return lanes_of(simd::sub_saturated_u16(native(a), native(b)));
    }
    static reg mul_high(reg a, reg b) { return lanes_of(simd::mul_high_u16(native(a), native(b))); }

    // The low bytes of the lanes; packing works within each half, the
    // permutation brings the halves' bytes together.
    static void store_ascii(unsigned char *out, reg v) {
        const simd::reg bytes =
            simd::permute64<0x08>(simd::pack_saturated_u8(native(v), native(v)));
        simd::store_half(out, simd::low_half(bytes));
    }
    static void store_ascii_pair(unsigned char *out, reg v, reg w) {
        simd::store(out, simd::permute64<0xD8>(simd::pack_saturated_u8(native(v), native(w))));
    }
    // Stores 32 bytes, of which the packed codes are the first; returns
    // their number.
    static size_t store_packed(unsigned char *out, reg codes, reg two_bytes) {
        const auto [low, high] = pack(out, codes, two_bytes);
        return packing.length[low] + packing.length[high];
    }
    // The same, counting the bytes of the first `used` lanes only.
    static size_t store_packed(unsigned char *out, reg codes, reg two_bytes, size_t used) {
        const auto [low, high] = pack(out, codes, two_bytes);
        if (used <= 8)
            return used + static_cast<size_t>(__builtin_popcount(low & ((1u << used) - 1)));
        return packing.length[low] + (used - 8) +
               static_cast<size_t>(__builtin_popcount(high & ((1u << (used - 8)) - 1)));
    }
    struct halves {
        unsigned low, high;  // the two-byte lanes of each half
    };
    // Stores the packed codes of each half, one after the other.
    static halves pack(unsigned char *out, reg codes, reg two_bytes) {
        // Bits 0-7 and 16-23: the two-byte lanes of each half.
        const unsigned lanes_mask =
            simd::byte_mask(simd::pack_saturated_s8(native(two_bytes), simd::zero()));
        const unsigned low = lanes_mask & 0xFF, high = (lanes_mask >> 16) & 0xFF;
        const simd::reg shuffle = simd::from_halves(simd::load_half_aligned(packing.shuffle[low]),
                                                    simd::load_half_aligned(packing.shuffle[high]));
        const simd::reg packed = simd::shuffle8(native(codes), shuffle);
        simd::store_half(out, simd::low_half(packed));
        simd::store_half(out + packing.length[low], simd::high_half(packed));
        return {low, high};
    }
};

}  // namespace

run_result convert_blocks_avx2(generic_iconv_state *st, const run_request &r) {
    return convert_blocks<v256>(st, r);
}

}  // namespace icv::fastpath::ucs2le_johap92
