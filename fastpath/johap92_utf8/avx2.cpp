// The AVX2 kernel: the JOHAP92 to UCS-2LE blocks of AVX2, their units
// written as UTF-8 sixteen at a time: each unit's bytes made in its 16-bit
// lane of one 256-bit register, spread to 32-bit lanes and packed four at a
// time by one shuffle. Compiled for AVX2 and only run where the processor
// has it.
#include <immintrin.h>

#include "fastpath/johap92_ucs2le/kernels.h"
#include "fastpath/johap92_utf8/encode_tables.h"
#include "fastpath/johap92_utf8/kernels.h"
#include "fastpath/johap92_utf8/vector_blocks.h"

namespace icv::fastpath::johap92_utf8 {
namespace {

struct v256 {
    static constexpr size_t lanes32 = 8;
    static constexpr size_t units_per_group = 16;

    static __m256i splat16(uint16_t x) { return _mm256_set1_epi16(static_cast<short>(x)); }
    // Where a unit is at most `last`.
    static __m256i at_most(__m256i u, uint16_t last) {
        return _mm256_cmpeq_epi16(_mm256_min_epu16(u, splat16(last)), u);
    }
    static __m128i packing(unsigned mask) {
        return _mm_load_si128(
            reinterpret_cast<const __m128i *>(utf8_packing_by_pairs.shuffle[mask & 0xFF]));
    }

    // The sixteen units at `units` as UTF-8 at `out`, which has room for
    // their bytes and 16 more; the bytes written.
    static size_t encode_sixteen_units(const unsigned char *units, unsigned char *out) {
        const __m256i u = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(units));
        const __m256i low6 = _mm256_and_si256(u, splat16(0x3F));
        const __m256i middle6 = _mm256_and_si256(_mm256_srli_epi16(u, 6), splat16(0x3F));
        // The first two bytes of a unit, from its lane's low byte on; the
        // third of three is its own.
        const __m256i first_of_three =
            _mm256_or_si256(_mm256_or_si256(_mm256_srli_epi16(u, 12), splat16(0x80E0)),
                            _mm256_slli_epi16(middle6, 8));
        const __m256i two = _mm256_or_si256(
            _mm256_or_si256(_mm256_srli_epi16(u, 6), splat16(0x80C0)), _mm256_slli_epi16(low6, 8));
        const __m256i third = _mm256_or_si256(low6, splat16(0x80));
        const __m256i one_byte = at_most(u, 0x7F), up_to_two = at_most(u, 0x7FF);
        const __m256i first =
            _mm256_blendv_epi8(_mm256_blendv_epi8(first_of_three, two, up_to_two), u, one_byte);
        // Bit 2k: unit k has two bytes or more; bit 2k + 1: three.
        const unsigned wide = ~static_cast<unsigned>(
            _mm256_movemask_epi8(_mm256_or_si256(_mm256_and_si256(one_byte, splat16(0x00FF)),
                                                 _mm256_and_si256(up_to_two, splat16(0xFF00)))));
        // Units 0-3 and 8-11 in the first, 4-7 and 12-15 in the second.
        const __m256i low = _mm256_unpacklo_epi16(first, third);
        const __m256i high = _mm256_unpackhi_epi16(first, third);
        const __m256i packed_low =
            _mm256_shuffle_epi8(low, _mm256_setr_m128i(packing(wide), packing(wide >> 16)));
        const __m256i packed_high =
            _mm256_shuffle_epi8(high, _mm256_setr_m128i(packing(wide >> 8), packing(wide >> 24)));
        size_t o = 0;
        const auto store = [&](__m128i bytes, unsigned mask) {
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + o), bytes);
            o += utf8_packing_by_pairs.length[mask & 0xFF];
        };
        store(_mm256_castsi256_si128(packed_low), wide);
        store(_mm256_castsi256_si128(packed_high), wide >> 8);
        store(_mm256_extracti128_si256(packed_low, 1), wide >> 16);
        store(_mm256_extracti128_si256(packed_high, 1), wide >> 24);
        return o;
    }
};

}  // namespace

run_result convert_blocks_avx2(generic_iconv_state *st, const run_request &r) {
    return convert_blocks<v256>(st, r, johap92_ucs2le::convert_blocks_avx2);
}

}  // namespace icv::fastpath::johap92_utf8
