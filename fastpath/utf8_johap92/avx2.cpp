// The AVX2 kernel: windows of 32 bytes of ASCII and three-byte characters,
// the characters gathered into the 16 lanes of one 256-bit register
// (gathered_windows.h). Compiled for AVX2 and only run where the processor
// has it.
#include "fastpath/simd/avx2.h"

#include "fastpath/utf8_johap92/ascii_blocks.h"
#include "fastpath/utf8_johap92/gathered_windows.h"

namespace icv::fastpath::utf8_johap92 {
namespace {

namespace avx = simd::avx2;

// ASCII blocks alone, for runs whose stop incs a window does not check.
struct v256 {
    using reg = avx::reg;
    static constexpr size_t bytes = avx2_block_bytes;

    static reg load(const unsigned char *p) { return avx::load(p); }
    static void store(unsigned char *p, reg v) { avx::store(p, v); }
    static reg splat(uint8_t x) { return avx::splat8(x); }
    static reg equal(reg a, reg b) { return avx::equal8(a, b); }
    static reg bit_or(reg a, reg b) { return avx::bit_or(a, b); }
    static bool any(reg mask) { return avx::byte_mask(mask) != 0; }
    static bool any_high_bit(reg v) { return avx::byte_mask(v) != 0; }
};

// Sixteen 16-bit lanes for the syllable arithmetic, in one register.
struct lanes256 {
    using lanes = avx::reg;

    static lanes splat(uint32_t x) { return avx::splat16(static_cast<uint16_t>(x)); }
    static lanes all_ones() { return avx::splat16(0xFFFF); }
    static lanes hidden(lanes v) {
        asm("" : "+x"(v));
        return v;
    }
    static lanes bit_and(lanes a, lanes b) { return avx::bit_and(a, b); }
    static lanes add(lanes a, lanes b) { return avx::add16(a, b); }
    static lanes sub(lanes a, lanes b) { return avx::sub16(a, b); }
    template <int n>
    static lanes shift_left(lanes a) {
        return avx::shift_left16<n>(a);
    }
    template <int n>
    static lanes shift_right(lanes a) {
        return avx::shift_right16<n>(a);
    }
    static lanes mul_high(lanes a, lanes b) { return avx::mul_high_u16(a, b); }
    static lanes mul_low(lanes a, lanes b) { return avx::mul_low16(a, b); }
    // Lanes of a at most b, unsigned.
    static lanes at_most(lanes a, lanes b) { return avx::equal16(avx::min_u16(a, b), a); }
};

}  // namespace

run_result convert_blocks_avx2(generic_iconv_state *, const run_request &r) {
    if (stop_bytes_of(r).any_wide)
        return convert_ascii_blocks<v256>(r);
    return convert_gathered_windows<lanes256>(r);
}

}  // namespace icv::fastpath::utf8_johap92
