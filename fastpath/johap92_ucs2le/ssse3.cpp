// The SSSE3 kernel: blocks of 16 input bytes, their units in two 128-bit
// registers. Compiled for SSSE3 and only run where the processor has it.
#include <tmmintrin.h>

#include "fastpath/johap92_ucs2le/vector_blocks.h"

namespace icv::fastpath::johap92_ucs2le {
namespace {

struct v128 {
    using reg = __m128i;
    static constexpr size_t bytes = ssse3_block_bytes;

    static reg load(const unsigned char *p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    }
    static void store(unsigned char *p, reg v) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(p), v);
    }
    static reg splat(uint16_t x) { return _mm_set1_epi16(static_cast<short>(x)); }
    static reg add(reg a, reg b) { return _mm_add_epi16(a, b); }
    static reg sub(reg a, reg b) { return _mm_sub_epi16(a, b); }
    static reg saturating_sub(reg a, reg b) { return _mm_subs_epu16(a, b); }
    static reg mul_low(reg a, reg b) { return _mm_mullo_epi16(a, b); }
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

    static reg table(const uint8_t (&entries)[16]) {
        return _mm_load_si128(reinterpret_cast<const __m128i *>(entries));
    }
    static reg shuffle(reg table, reg index) { return _mm_shuffle_epi8(table, index); }
    static reg add_saturated_bytes(reg a, uint8_t b) {
        return _mm_adds_epu8(a, _mm_set1_epi8(static_cast<char>(b)));
    }
    static reg sub_bytes(reg a, uint8_t b) {
        return _mm_sub_epi8(a, _mm_set1_epi8(static_cast<char>(b)));
    }

    static uint64_t high_mask(const unsigned char *p) {
        return static_cast<unsigned>(_mm_movemask_epi8(load(p)));
    }
    static uint64_t equal_mask(const unsigned char *p, const uint8_t (&stop)[run_stop_count]) {
        const reg x = load(p);
        reg hit = _mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(stop[0])));
        hit = _mm_or_si128(hit, _mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(stop[1]))));
        hit = _mm_or_si128(hit, _mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(stop[2]))));
        return static_cast<unsigned>(_mm_movemask_epi8(hit));
    }
    static void store_widened(unsigned char *out, const unsigned char *p) {
        const reg x = load(p), zero = _mm_setzero_si128();
        store(out, _mm_unpacklo_epi8(x, zero));
        store(out + 16, _mm_unpackhi_epi8(x, zero));
    }
    // Each position's byte and the next as a 16-bit code, the byte high.
    static void lane_codes(const unsigned char *p, reg &low, reg &high) {
        const reg x = load(p), next = load(p + 1);
        low = _mm_unpacklo_epi8(next, x);
        high = _mm_unpackhi_epi8(next, x);
    }
    // The two-byte codes at the even positions, lead byte high.
    static reg pair_codes(const unsigned char *p) {
        return _mm_shuffle_epi8(
            load(p), _mm_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14));
    }
    static uint64_t byte_mask(reg mask) { return static_cast<unsigned>(_mm_movemask_epi8(mask)); }
    static uint64_t lane_mask(reg low, reg high) {
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
    }
    static size_t store_eight(unsigned char *out, reg units, unsigned keep) {
        const reg shuffle =
            _mm_load_si128(reinterpret_cast<const __m128i *>(compressing.shuffle[keep]));
        store(out, _mm_shuffle_epi8(units, shuffle));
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
