// The SSSE3 kernel: blocks of 16 input bytes, their units in two 128-bit
// registers. Compiled for SSSE3 and only run where the processor has it.
#include "fastpath/simd/ssse3.h"

#include "fastpath/johap92_ucs2le/lane_ops.h"
#include "fastpath/johap92_ucs2le/vector_blocks.h"

namespace icv::fastpath::johap92_ucs2le {
namespace {

namespace simd = simd::ssse3;

using u16x8 = uint16_t __attribute__((vector_size(16)));
using u8x16 = uint8_t __attribute__((vector_size(16)));

struct v128 : lane_ops<v128, u16x8, u8x16> {
    using reg = simd::reg;
    static constexpr size_t bytes = ssse3_block_bytes;

    static reg load(const unsigned char *p) { return simd::load(p); }
    static void store(unsigned char *p, reg v) { simd::store(p, v); }
    static reg saturating_sub(reg a, reg b) { return simd::sub_saturated_u16(a, b); }
    // In each 16-bit lane, the sum of a's two bytes times the two bytes of
    // the lane of factors.
    static reg zero() { return simd::zero(); }
    static reg multiply_add_bytes(reg a, reg factors) { return simd::multiply_add_u8(a, factors); }
    // The bytes of a and b interleaved, from the first and the second half
    // of each 128 bits.
    static reg widen_low(reg a, reg b) { return simd::interleave_low8(a, b); }
    static reg widen_high(reg a, reg b) { return simd::interleave_high8(a, b); }
    // a where `mask` is all ones, b where it is 0: in the compiler's vector
    // operations, which it writes in fewer instructions where an operand is
    // overwritten.
    static reg select(reg mask, reg a, reg b) { return bit_or(bit_and(mask, a), and_not(mask, b)); }
    static reg add_saturated_bytes(reg a, reg b) { return simd::add_saturated_u8(a, b); }
    // All ones where bit 7 of `mark`'s byte is set.
    static reg marked(reg mark) { return simd::greater8(simd::zero(), mark); }
    // a where bit 7 of `mark`'s byte is set, else b; or else 0.
    static reg select_marked(reg mark, reg a, reg b) {
        const reg mask = marked(mark);
        return simd::bit_or(simd::bit_and(mask, a), simd::and_not(mask, b));
    }
    static reg zero_marked(reg mark, reg a) { return simd::and_not(marked(mark), a); }

    // Each byte's value (a field, below 32) looked up in 32 entries, as two
    // shuffles of 16: values from 16 on reach bit 7 (no entry) in the first,
    // those below 16 go negative (no entry) in the second.
    static reg look_up_field(reg field, const uint8_t (&entries)[2][16]) {
        const reg low = simd::shuffle8(
            load(entries[0]), simd::add_saturated_u8(field, constant(constants.below_sixteen)));
        const reg high =
            simd::shuffle8(load(entries[1]), simd::sub8(field, constant(constants.sixteen)));
        return simd::bit_or(low, high);
    }

    static void store_widened(unsigned char *out, const unsigned char *p) {
        const reg x = load(p), zero = simd::zero();
        store(out, simd::interleave_low8(x, zero));
        store(out + 16, simd::interleave_high8(x, zero));
    }
    // The two-byte codes at the even positions, lead byte high.
    static reg pair_codes(const unsigned char *p) {
        return simd::shuffle8(
            load(p), simd::bytes_in_order(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14));
    }
    static uint64_t byte_mask(reg mask) { return simd::byte_mask(mask); }
    static size_t store_eight(unsigned char *out, reg units, unsigned keep) {
        const reg shuffle = simd::load_aligned(compressing.shuffle[keep]);
        store(out, simd::shuffle8(units, shuffle));
        return 2 * static_cast<size_t>(std::popcount(keep));
    }
    static size_t store_compressed(unsigned char *out, reg low, reg high, uint64_t keep) {
        const size_t n = store_eight(out, low, keep & 0xFF);
        return n + store_eight(out + n, high, (keep >> 8) & 0xFF);
    }
};

}  // namespace

run_result convert_blocks_ssse3(generic_iconv_state *, const run_request &r) {
    return convert_blocks<v128>(r);
}

}  // namespace icv::fastpath::johap92_ucs2le
