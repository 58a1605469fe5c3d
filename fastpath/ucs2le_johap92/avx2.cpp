// The AVX2 kernel: blocks of sixteen units in 256-bit registers, packed per
// 128-bit half. Compiled for AVX2 and only run where the processor has it.
#include <immintrin.h>

#include "fastpath/ucs2le_johap92/vector_blocks.h"

namespace icv::fastpath::ucs2le_johap92 {
namespace {

using u16x16 = uint16_t __attribute__((vector_size(32)));
using s16x16 = int16_t __attribute__((vector_size(32)));

// Between the compiler's vector type and the intrinsics' own.
__m256i native(u16x16 r) {
    return __builtin_bit_cast(__m256i, r);
}
u16x16 lanes_of(__m256i r) {
    return __builtin_bit_cast(u16x16, r);
}

struct v256 : vector_ops<v256, u16x16, avx2_block_units> {
    static constexpr bool wide_blocks = false;
    using signed_reg = s16x16;
    static reg load(const unsigned char *p) {
        return lanes_of(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(p)));
    }
    static reg load_lanes(const uint16_t *p) {
        return lanes_of(_mm256_load_si256(reinterpret_cast<const __m256i *>(p)));
    }
    static unsigned byte_mask(reg mask) {
        return static_cast<unsigned>(_mm256_movemask_epi8(native(mask)));
    }
    static reg saturating_sub(reg a, reg b) {
        return lanes_of(_mm256_subs_epu16(native(a), native(b)));
    }
    static reg mul_high(reg a, reg b) { return lanes_of(_mm256_mulhi_epu16(native(a), native(b))); }

    // The low bytes of the lanes; packing works within each half, the
    // permutation brings the halves' bytes together.
    static void store_ascii(unsigned char *out, reg v) {
        const __m256i bytes =
            _mm256_permute4x64_epi64(_mm256_packus_epi16(native(v), native(v)), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm256_castsi256_si128(bytes));
    }
    static void store_ascii_pair(unsigned char *out, reg v, reg w) {
        const __m256i bytes =
            _mm256_permute4x64_epi64(_mm256_packus_epi16(native(v), native(w)), 0xD8);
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
            _mm256_movemask_epi8(_mm256_packs_epi16(native(two_bytes), _mm256_setzero_si256())));
        const unsigned low = lanes_mask & 0xFF, high = (lanes_mask >> 16) & 0xFF;
        const __m256i shuffle = _mm256_setr_m128i(
            _mm_load_si128(reinterpret_cast<const __m128i *>(packing.shuffle[low])),
            _mm_load_si128(reinterpret_cast<const __m128i *>(packing.shuffle[high])));
        const __m256i packed = _mm256_shuffle_epi8(native(codes), shuffle);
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
