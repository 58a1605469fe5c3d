// The AVX2 kernel: the JOHAP92 to UCS-2LE blocks of AVX2, their units
// written as UTF-8 eight at a time in a 256-bit register. Compiled for AVX2
// and only run where the processor has it.
#include <immintrin.h>

#include "fastpath/johap92_ucs2le/kernels.h"
#include "fastpath/johap92_utf8/encode_tables.h"
#include "fastpath/johap92_utf8/kernels.h"
#include "fastpath/johap92_utf8/vector_blocks.h"

namespace icv::fastpath::johap92_utf8 {
namespace {

struct v256 {
    using reg = __m256i;
    static constexpr size_t lanes32 = 8;

    static reg widen(__m128i u) { return _mm256_cvtepu16_epi32(u); }
    static reg splat32(uint32_t x) { return _mm256_set1_epi32(static_cast<int>(x)); }
    static reg bit_or(reg a, reg b) { return _mm256_or_si256(a, b); }
    static reg bit_and(reg a, reg b) { return _mm256_and_si256(a, b); }
    template <int n>
    static reg shift_left32(reg a) {
        return _mm256_slli_epi32(a, n);
    }
    template <int n>
    static reg shift_right32(reg a) {
        return _mm256_srli_epi32(a, n);
    }
    static reg greater32(reg a, reg b) { return _mm256_cmpgt_epi32(a, b); }
    static reg select(reg mask, reg a, reg b) { return _mm256_blendv_epi8(b, a, mask); }
    // Bit k: 32-bit lane k of `mask` is set.
    static unsigned lane_bits32(reg mask) {
        return static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(mask)));
    }
    // Each half packed by its own shuffle, the second stored after the first.
    static size_t store_packed(unsigned char *out, reg bytes, unsigned two, unsigned three) {
        const unsigned low = (two & 0xF) | (three & 0xF) << 4, high = two >> 4 | (three >> 4) << 4;
        const __m256i shuffle = _mm256_setr_m128i(
            _mm_load_si128(reinterpret_cast<const __m128i *>(utf8_packing.shuffle[low])),
            _mm_load_si128(reinterpret_cast<const __m128i *>(utf8_packing.shuffle[high])));
        const __m256i packed = _mm256_shuffle_epi8(bytes, shuffle);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm256_castsi256_si128(packed));
        const size_t first = utf8_packing.length[low];
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + first),
                         _mm256_extracti128_si256(packed, 1));
        return first + utf8_packing.length[high];
    }
};

}  // namespace

run_result convert_blocks_avx2(generic_iconv_state *st, const run_request &r) {
    return convert_blocks<v256>(st, r, johap92_ucs2le::convert_blocks_avx2);
}

}  // namespace icv::fastpath::johap92_utf8
