// The SSSE3 kernel: windows of ASCII and three-byte characters with their
// 16 lanes in two 128-bit registers, ASCII 16 bytes at a time. Compiled for
// SSSE3 and only run where the processor has it.
#include "fastpath/simd/ssse3.h"

#include "fastpath/utf8_johap92/ascii_blocks.h"
#include "fastpath/utf8_johap92/syllable_windows.h"

namespace icv::fastpath::utf8_johap92 {
namespace {

// ASCII blocks alone, for runs whose stop incs a window does not check.
struct v128 {
    using reg = sse::reg;
    static constexpr size_t bytes = ssse3_block_bytes;

    static reg load(const unsigned char *p) { return sse::load(p); }
    static void store(unsigned char *p, reg v) { sse::store(p, v); }
    static reg splat(uint8_t x) { return sse::splat8(x); }
    static reg equal(reg a, reg b) { return sse::equal8(a, b); }
    static reg bit_or(reg a, reg b) { return sse::bit_or(a, b); }
    static bool any(reg mask) { return sse::byte_mask(mask) != 0; }
    static bool any_high_bit(reg v) { return sse::byte_mask(v) != 0; }
};

// Sixteen 16-bit lanes for the windows: the first eight, then the rest.
struct lanes128x2 {
    struct lanes {
        sse::reg first, second;
    };
    static constexpr size_t ascii_bytes = 16;

    static lanes widen(sse::reg bytes) {
        return {sse::interleave_low8(bytes, sse::zero()),
                sse::interleave_high8(bytes, sse::zero())};
    }
    static lanes splat(uint32_t x) {
        const sse::reg v = sse::splat16(static_cast<uint16_t>(x));
        return {v, v};
    }
    static lanes all_ones() { return splat(0xFFFF); }
    static lanes hidden(lanes v) {
        asm("" : "+x"(v.first), "+x"(v.second));
        return v;
    }
    static lanes bit_or(lanes a, lanes b) {
        return {sse::bit_or(a.first, b.first), sse::bit_or(a.second, b.second)};
    }
    static lanes bit_and(lanes a, lanes b) {
        return {sse::bit_and(a.first, b.first), sse::bit_and(a.second, b.second)};
    }
    static lanes add(lanes a, lanes b) {
        return {sse::add16(a.first, b.first), sse::add16(a.second, b.second)};
    }
    static lanes sub(lanes a, lanes b) {
        return {sse::sub16(a.first, b.first), sse::sub16(a.second, b.second)};
    }
    template <int n>
    static lanes shift_left(lanes a) {
        return {sse::shift_left16<n>(a.first), sse::shift_left16<n>(a.second)};
    }
    template <int n>
    static lanes shift_right(lanes a) {
        return {sse::shift_right16<n>(a.first), sse::shift_right16<n>(a.second)};
    }
    static lanes mul_high(lanes a, lanes b) {
        return {sse::mul_high_u16(a.first, b.first), sse::mul_high_u16(a.second, b.second)};
    }
    static lanes mul_low(lanes a, lanes b) {
        return {sse::mul_low16(a.first, b.first), sse::mul_low16(a.second, b.second)};
    }
    // Lanes of a at most b, unsigned: where nothing is left of a - b.
    static lanes at_most(lanes a, lanes b) {
        const sse::reg zero = sse::zero();
        return {sse::equal16(sse::sub_saturated_u16(a.first, b.first), zero),
                sse::equal16(sse::sub_saturated_u16(a.second, b.second), zero)};
    }
    // a where mask is set, else b.
    static sse::reg select_bytes(sse::reg mask, sse::reg a, sse::reg b) {
        return sse::bit_or(sse::bit_and(mask, a), sse::and_not(mask, b));
    }
    // Each byte of a byte mask over the lane.
    static lanes widen_mask(sse::reg mask) {
        return {sse::interleave_low8(mask, mask), sse::interleave_high8(mask, mask)};
    }
    // The low bytes of two sets of lanes, each set's sixteen in order.
    static void narrow(lanes high, lanes low, sse::reg &high_bytes, sse::reg &low_bytes) {
        high_bytes = sse::pack_saturated_u8(high.first, high.second);
        low_bytes = sse::pack_saturated_u8(low.first, low.second);
    }
    static bool copy_if_ascii(const unsigned char *in, unsigned char *out) {
        const sse::reg v = sse::load(in);
        if (sse::byte_mask(v) != 0)
            return false;
        sse::store(out, v);
        return true;
    }
};

}  // namespace

run_result convert_blocks_ssse3(generic_iconv_state *, const run_request &r) {
    if (stop_bytes_of(r).any_wide)
        return convert_ascii_blocks<v128>(r);
    return convert_syllable_windows<lanes128x2>(r);
}

}  // namespace icv::fastpath::utf8_johap92
