// The AVX2 kernel: blocks of sixteen units in 256-bit registers, packed per
// 128-bit half. Compiled for AVX2 and only run where the processor has it.
#include <immintrin.h>

#include "fastpath/ucs2le_johap92/vector_blocks.h"

namespace icv::fastpath::ucs2le_johap92 {
namespace {

struct v256 {
    using reg = __m256i;
    static constexpr size_t lanes = avx2_block_units;

    static reg load(const unsigned char *p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
    }
    static reg load_lanes(const uint16_t *p) {
        return _mm256_load_si256(reinterpret_cast<const __m256i *>(p));
    }
    static reg splat(uint16_t x) { return _mm256_set1_epi16(static_cast<short>(x)); }
    static reg add(reg a, reg b) { return _mm256_add_epi16(a, b); }
    static reg sub(reg a, reg b) { return _mm256_sub_epi16(a, b); }
    static reg saturating_sub(reg a, reg b) { return _mm256_subs_epu16(a, b); }
    static reg mul_low(reg a, reg b) { return _mm256_mullo_epi16(a, b); }
    static reg mul_high(reg a, reg b) { return _mm256_mulhi_epu16(a, b); }
    template <int n>
    static reg shift_left(reg a) {
        return _mm256_slli_epi16(a, n);
    }
    template <int n>
    static reg shift_right(reg a) {
        return _mm256_srli_epi16(a, n);
    }
    static reg bit_or(reg a, reg b) { return _mm256_or_si256(a, b); }
    static reg bit_and(reg a, reg b) { return _mm256_and_si256(a, b); }
    static reg and_not(reg a, reg b) { return _mm256_andnot_si256(a, b); }
    static reg equal(reg a, reg b) { return _mm256_cmpeq_epi16(a, b); }
    static reg greater(reg a, reg b) { return _mm256_cmpgt_epi16(a, b); }
    static bool all(reg mask) { return _mm256_movemask_epi8(mask) == -1; }
    static bool any(reg mask) { return _mm256_movemask_epi8(mask) != 0; }
    static unsigned byte_mask(reg mask) {
        return static_cast<unsigned>(_mm256_movemask_epi8(mask));
    }
    // Set lanes before the first clear one.
    static size_t leading_lanes(reg mask) {
        const unsigned clear = ~byte_mask(mask);
        return clear == 0 ? lanes : static_cast<size_t>(__builtin_ctz(clear)) / 2;
    }
    // Set lanes among the first `used`.
    static size_t count_lanes(reg mask, size_t used) {
        unsigned bits = byte_mask(mask);
        if (used < lanes)
            bits &= (1u << (2 * used)) - 1;
        return static_cast<size_t>(__builtin_popcount(bits)) / 2;
    }

    // The low bytes of the lanes; packing works within each half, the
    // permutation brings the halves' bytes together.
    static void store_ascii(unsigned char *out, reg v) {
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(v, v), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm256_castsi256_si128(bytes));
    }
    static void store_ascii_pair(unsigned char *out, reg v, reg w) {
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(v, w), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out), bytes);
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
        const auto lanes_mask = static_cast<unsigned>(
            _mm256_movemask_epi8(_mm256_packs_epi16(two_bytes, _mm256_setzero_si256())));
        const unsigned low = lanes_mask & 0xFF, high = (lanes_mask >> 16) & 0xFF;
        const __m256i shuffle = _mm256_setr_m128i(
            _mm_load_si128(reinterpret_cast<const __m128i *>(packing.shuffle[low])),
            _mm_load_si128(reinterpret_cast<const __m128i *>(packing.shuffle[high])));
        const __m256i packed = _mm256_shuffle_epi8(codes, shuffle);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm256_castsi256_si128(packed));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + packing.length[low]),
                         _mm256_extracti128_si256(packed, 1));
        return {low, high};
    }
};

}  // namespace

run_result convert_blocks_avx2(generic_iconv_state *st, const run_request &r) {
    return convert_blocks<v256>(st, r);
}

}  // namespace icv::fastpath::ucs2le_johap92
