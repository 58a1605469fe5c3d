// The SSSE3 kernel: blocks of eight units in 128-bit registers. Compiled
// for SSSE3 and only run where the processor has it.
#include <tmmintrin.h>

#include "fastpath/ucs2le_johap92/vector_blocks.h"

namespace icv::fastpath::ucs2le_johap92 {
namespace {

struct v128 {
    using reg = __m128i;
    static constexpr size_t lanes = ssse3_block_units;

    static reg load(const unsigned char *p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    }
    static reg load_lanes(const uint16_t *p) {
        return _mm_load_si128(reinterpret_cast<const __m128i *>(p));
    }
    static reg splat(uint16_t x) { return _mm_set1_epi16(static_cast<short>(x)); }
    static reg add(reg a, reg b) { return _mm_add_epi16(a, b); }
    static reg sub(reg a, reg b) { return _mm_sub_epi16(a, b); }
    static reg saturating_sub(reg a, reg b) { return _mm_subs_epu16(a, b); }
    static reg mul_low(reg a, reg b) { return _mm_mullo_epi16(a, b); }
    static reg mul_high(reg a, reg b) { return _mm_mulhi_epu16(a, b); }
    template <int n>
    static reg shift_left(reg a) {
        return _mm_slli_epi16(a, n);
    }
    template <int n>
    static reg shift_right(reg a) {
        return _mm_srli_epi16(a, n);
    }
    static reg bit_or(reg a, reg b) { return _mm_or_si128(a, b); }
    static reg bit_and(reg a, reg b) { return _mm_and_si128(a, b); }
    static reg and_not(reg a, reg b) { return _mm_andnot_si128(a, b); }
    static reg equal(reg a, reg b) { return _mm_cmpeq_epi16(a, b); }
    static reg greater(reg a, reg b) { return _mm_cmpgt_epi16(a, b); }
    static bool all(reg mask) { return _mm_movemask_epi8(mask) == 0xFFFF; }
    static bool any(reg mask) { return _mm_movemask_epi8(mask) != 0; }
    static unsigned byte_mask(reg mask) { return static_cast<unsigned>(_mm_movemask_epi8(mask)); }
    // Set lanes before the first clear one.
    static size_t leading_lanes(reg mask) {
        const unsigned clear = ~byte_mask(mask) & 0xFFFF;
        return clear == 0 ? lanes : static_cast<size_t>(__builtin_ctz(clear)) / 2;
    }
    // Set lanes among the first `used`.
    static size_t count_lanes(reg mask, size_t used) {
        const unsigned bits = byte_mask(mask) & ((1u << (2 * used)) - 1);
        return static_cast<size_t>(__builtin_popcount(bits)) / 2;
    }

    // The low bytes of the lanes.
    static void store_ascii(unsigned char *out, reg v) {
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(v, v));
    }
    static void store_ascii_pair(unsigned char *out, reg v, reg w) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(v, w));
    }
    // Stores 16 bytes, of which the packed codes are the first; returns
    // their number.
    static size_t store_packed(unsigned char *out, reg codes, reg two_bytes) {
        return packing.length[pack(out, codes, two_bytes)];
    }
    // The same, counting the bytes of the first `used` lanes only.
    static size_t store_packed(unsigned char *out, reg codes, reg two_bytes, size_t used) {
        const unsigned mask = pack(out, codes, two_bytes);
        return used + static_cast<size_t>(__builtin_popcount(mask & ((1u << used) - 1)));
    }
    // Stores the packed codes; the set of two-byte lanes.
    static unsigned pack(unsigned char *out, reg codes, reg two_bytes) {
        const auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_packs_epi16(two_bytes, _mm_setzero_si128())) & 0xFF);
        const __m128i shuffle =
            _mm_load_si128(reinterpret_cast<const __m128i *>(packing.shuffle[mask]));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_shuffle_epi8(codes, shuffle));
        return mask;
    }
};

}  // namespace

run_result convert_blocks_ssse3(generic_iconv_state *st, const run_request &r) {
    return convert_blocks<v128>(st, r);
}

}  // namespace icv::fastpath::ucs2le_johap92
