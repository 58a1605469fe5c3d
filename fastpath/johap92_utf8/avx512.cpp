// The AVX-512 kernel: the JOHAP92 to UCS-2LE blocks of AVX-512, their units
// written as UTF-8 sixteen at a time in a 512-bit register, packed by one
// compress. Compiled for AVX-512 (F, BW, VL, VBMI, VBMI2 with BMI2 and
// POPCNT) and only run where the processor has it.
#include "fastpath/simd/avx512.h"

#include "fastpath/johap92_ucs2le/kernels.h"
#include "fastpath/johap92_utf8/kernels.h"
#include "fastpath/johap92_utf8/vector_blocks.h"

namespace icv::fastpath::johap92_utf8 {
namespace {

namespace simd = simd::avx512;

// GCC 12 takes the unmasked forms' undefined source for an uninitialized
// value (-Wmaybe-uninitialized): every lane under a mask instead.
constexpr simd::mask16 all = 0xFFFF;

struct v512 {
    static constexpr size_t lanes32 = 16;

    // `n` units (1 to 16) at `units` as UTF-8 at `out`, which has room for
    // one store of 64 bytes; the bytes written.
    static size_t encode_sixteen(const unsigned char *units, size_t n, unsigned char *out) {
        const simd::mask16 lanes =
            static_cast<simd::mask16>(simd::low_bits(0xFFFF, static_cast<unsigned>(n)));
        const simd::reg u = simd::widen_u16_where(all, simd::load16_where(lanes, units));
        const simd::reg low6 = simd::bit_and(u, simd::splat32(0x3F));
        const simd::reg middle6 =
            simd::bit_and(simd::shift_right32_where<6>(all, u), simd::splat32(0x3F));
        // Lead, then each trail byte 0x80 with six bits, from the low byte on.
        const simd::reg three = simd::bit_or(
            simd::bit_or(simd::shift_right32_where<12>(all, u),
                         simd::shift_left32_where<8>(all, middle6)),
            simd::bit_or(simd::shift_left32_where<16>(all, low6), simd::splat32(0x8080E0)));
        const simd::reg two = simd::bit_or(simd::bit_or(simd::shift_right32_where<6>(all, u),
                                                        simd::shift_left32_where<8>(all, low6)),
                                           simd::splat32(0x80C0));
        const simd::mask16 is_two = simd::above_u32(u, simd::splat32(0x7F));
        const simd::mask16 is_three = simd::above_u32(u, simd::splat32(0x7FF));
        const simd::reg bytes = simd::blend32(is_three, simd::blend32(is_two, u, two), three);
        // Byte 4k of every lane, 4k + 1 of two bytes or more, 4k + 2 of three.
        const uint64_t keep =
            (simd::deposit(lanes, 0x1111111111111111) | simd::deposit(is_two, 0x2222222222222222) |
             simd::deposit(is_three, 0x4444444444444444));
        const unsigned count = static_cast<unsigned>(simd::popcount(keep));
        simd::store(out, simd::compress8(keep, bytes));
        return count;
    }
};

}  // namespace

run_result convert_blocks_avx512(generic_iconv_state *st, const run_request &r) {
    return convert_blocks<v512>(st, r, johap92_ucs2le::convert_blocks_avx512);
}

}  // namespace icv::fastpath::johap92_utf8
