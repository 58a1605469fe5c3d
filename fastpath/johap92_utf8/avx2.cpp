// The AVX2 kernel: the JOHAP92 to UCS-2LE blocks of AVX2, their units
// written as UTF-8 sixteen at a time: each unit's bytes made in its 16-bit
// lane of one 256-bit register, spread to 32-bit lanes and packed four at a
// time by one shuffle. Compiled for AVX2 and only run where the processor
// has it.
#include "fastpath/simd/avx2.h"

#include "fastpath/johap92_ucs2le/kernels.h"
#include "fastpath/johap92_utf8/encode_tables.h"
#include "fastpath/johap92_utf8/kernels.h"
#include "fastpath/johap92_utf8/vector_blocks.h"

namespace icv::fastpath::johap92_utf8 {
namespace {

namespace avx = simd::avx2;

struct v256 {
    static constexpr size_t lanes32 = 8;
    static constexpr size_t units_per_group = 16;

    static avx::reg splat16(uint16_t x) { return avx::splat16(x); }
    // Where a unit is at most `last`.
    static avx::reg at_most(avx::reg u, uint16_t last) {
        return avx::equal16(avx::min_u16(u, splat16(last)), u);
    }
    static avx::half packing(unsigned mask) {
        return avx::load_half_aligned(utf8_packing_by_pairs.shuffle[mask & 0xFF]);
    }

    // The sixteen units at `units` as UTF-8 at `out`, which has room for
    // their bytes and 16 more; the bytes written.
    static size_t encode_sixteen_units(const unsigned char *units, unsigned char *out) {
        const avx::reg u = avx::load(units);
        const avx::reg low6 = avx::bit_and(u, splat16(0x3F));
        const avx::reg middle6 = avx::bit_and(avx::shift_right16<6>(u), splat16(0x3F));
        // The first two bytes of a unit, from its lane's low byte on; the
        // third of three is its own.
        const avx::reg first_of_three = avx::bit_or(
            avx::bit_or(avx::shift_right16<12>(u), splat16(0x80E0)), avx::shift_left16<8>(middle6));
        const avx::reg two = avx::bit_or(avx::bit_or(avx::shift_right16<6>(u), splat16(0x80C0)),
                                         avx::shift_left16<8>(low6));
        const avx::reg third = avx::bit_or(low6, splat16(0x80));
        const avx::reg one_byte = at_most(u, 0x7F), up_to_two = at_most(u, 0x7FF);
        const avx::reg first =
            avx::blend8(avx::blend8(first_of_three, two, up_to_two), u, one_byte);
        // Bit 2k: unit k has two bytes or more; bit 2k + 1: three.
        const unsigned wide = ~avx::byte_mask(avx::bit_or(
            avx::bit_and(one_byte, splat16(0x00FF)), avx::bit_and(up_to_two, splat16(0xFF00))));
        // Units 0-3 and 8-11 in the first, 4-7 and 12-15 in the second.
        const avx::reg low = avx::interleave_low16(first, third);
        const avx::reg high = avx::interleave_high16(first, third);
        const avx::reg packed_low =
            avx::shuffle8(low, avx::from_halves(packing(wide), packing(wide >> 16)));
        const avx::reg packed_high =
            avx::shuffle8(high, avx::from_halves(packing(wide >> 8), packing(wide >> 24)));
        size_t o = 0;
        const auto store = [&](avx::half bytes, unsigned mask) {
            avx::store_half(out + o, bytes);
            o += utf8_packing_by_pairs.length[mask & 0xFF];
        };
        store(avx::low_half(packed_low), wide);
        store(avx::low_half(packed_high), wide >> 8);
        store(avx::high_half(packed_low), wide >> 16);
        store(avx::high_half(packed_high), wide >> 24);
        return o;
    }
};

}  // namespace

run_result convert_blocks_avx2(generic_iconv_state *st, const run_request &r) {
    return convert_blocks<v256>(st, r, johap92_ucs2le::convert_blocks_avx2);
}

}  // namespace icv::fastpath::johap92_utf8
